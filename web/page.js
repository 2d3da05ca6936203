// The page: it copies its fields into a request for the worker (shuxia-worker.js, the core as WebAssembly),
// shows the outcome the core reports, and offers the volumes the core made under the names it gave them. It reads
// no book and makes no file itself, and it asks the network for nothing.
'use strict';

(function() {
  const $ = (id) => document.getElementById(id);
  const form = $('form');
  const title = $('Text1');
  const author = $('Text2');
  const maker = $('Text3');
  const bookInput = $('book');
  const drop = $('drop');
  const bookName = $('book-name');
  const chinese = $('Check1');
  const make = $('Command2');
  const clear = $('Command3');
  const loading = $('loading');
  const progress = $('progress');
  const message = $('message');
  const downloads = $('downloads');
  const volumesList = $('volumes');

  let book = null;  // the chosen File
  let worker = null;
  let busy = false;
  let links = [];  // object URLs of the volumes on offer
  const emptyBookName = bookName.innerHTML;

  // The page's state for people and for the browser tests: loading, ready, making, failed.
  function setState(state) {
    document.body.dataset.state = state;
    make.disabled = state !== 'ready';
    loading.hidden = state !== 'loading';
  }

  // A worker made from the function that shuxia-worker.js defines: a page opened from file:// may not start a
  // worker from a file, but it may from a blob of its own.
  function startWorker() {
    const source = '(' + shuxiaWorker.toString() + ')();';
    const url = URL.createObjectURL(new Blob([source], {type: 'text/javascript'}));
    worker = new Worker(url);
    URL.revokeObjectURL(url);
    worker.onmessage = (event) => onWorkerMessage(event.data);
    worker.onerror = (event) => {
      event.preventDefault();
      failed(event.message || 'the worker stopped');
    };
    setState('loading');
  }

  function onWorkerMessage(data) {
    switch (data.type) {
      case 'ready':
        if (!window.shuxiaReadyAt) window.shuxiaReadyAt = performance.now();
        setState('ready');
        break;
      case 'progress':
        progress.max = data.total;
        progress.value = data.done;
        break;
      case 'outcome':
        busy = false;
        progress.hidden = true;
        showOutcome(data.outcome, data.volumes);
        setState('ready');
        break;
      case 'failed':
        failed(data.reason);
        break;
    }
  }

  // The module itself failed (it ran out of memory, or could not load): say so, and start a fresh one.
  function failed(reason) {
    busy = false;
    progress.hidden = true;
    showMessage(true, '制作失败（' + reason + '）', 'the Make failed (' + reason + ')');
    if (worker) worker.terminate();
    startWorker();
  }

  function showMessage(warning, zh, en) {
    $('message-zh').textContent = zh;
    $('message-en').textContent = en;
    $('message-icon').textContent = warning ? '!' : 'i';
    message.className = 'message ' + (warning ? 'warning' : 'information');
    message.hidden = false;
  }

  function withdrawVolumes() {
    links.forEach((url) => URL.revokeObjectURL(url));
    links = [];
    volumesList.replaceChildren();
    downloads.hidden = true;
  }

  function sizeText(bytes) {
    return bytes < 1024 ? bytes + ' B' : (bytes / 1024).toFixed(bytes < 10240 ? 1 : 0) + ' KB';
  }

  function showOutcome(outcome, volumes) {
    withdrawVolumes();
    showMessage(outcome.warning, outcome.message, outcome.en);
    if (!outcome.made) return;
    for (const volume of volumes) {
      const url = URL.createObjectURL(new Blob([volume.bytes], {type: 'application/java-archive'}));
      links.push(url);
      const a = document.createElement('a');
      a.href = url;
      a.download = volume.name;
      a.textContent = volume.name;
      const li = document.createElement('li');
      const size = document.createElement('span');
      size.className = 'size';
      size.textContent = sizeText(volume.bytes.byteLength);
      li.append(a, size);
      volumesList.append(li);
    }
    $('download-all').hidden = volumes.length < 2;
    downloads.hidden = false;
  }

  function chooseBook(file) {
    book = file || null;
    if (!book) {
      bookName.innerHTML = emptyBookName;
      return;
    }
    bookName.textContent = book.name + ' (' + sizeText(book.size) + ')';
    // As the command line does: a plain-text book's title is its file name, unless one was typed; an EPUB or a
    // page names its own (the core takes it, or the file name, when the title is left empty).
    if (!title.value && !/\.(epub|html?|xhtml)$/i.test(book.name)) title.value = book.name.replace(/\.txt$/i, '');
  }

  bookInput.addEventListener('change', () => chooseBook(bookInput.files[0]));
  for (const type of ['dragenter', 'dragover']) {
    document.addEventListener(type, (event) => {
      event.preventDefault();
      drop.classList.add('over');
    });
  }
  document.addEventListener('dragleave', (event) => {
    if (!event.relatedTarget) drop.classList.remove('over');
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    const file = event.dataTransfer.files[0];
    if (file) chooseBook(file);
  });

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    if (busy || !worker) return;
    busy = true;
    withdrawVolumes();
    message.hidden = true;
    progress.removeAttribute('value');
    progress.hidden = false;
    setState('making');
    worker.postMessage({
      title: title.value,
      author: author.value,
      maker: maker.value,
      file: book,
      size: Number(form.elements.size.value),
      chineseFileNames: chinese.checked,
    });
  });

  clear.addEventListener('click', () => {
    title.value = '';
    author.value = '';
    maker.value = '';
    bookInput.value = '';
    chooseBook(null);
    withdrawVolumes();
    message.hidden = true;
    title.focus();
  });

  // One after another: browsers may refuse several downloads started at the same instant.
  $('download-all').addEventListener('click', () => {
    const anchors = Array.from(volumesList.querySelectorAll('a'));
    anchors.forEach((a, i) => setTimeout(() => a.click(), i * 300));
  });

  startWorker();
  title.focus();
})();
