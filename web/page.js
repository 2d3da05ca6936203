// The page: it copies its fields into a request for the worker (shuxia-worker.js, the core as WebAssembly; for
// EPUB books and web pages books/shuxia-books-worker.js, loaded only when such a book is chosen),
// shows the outcome the core reports, and offers the volumes the core made under the names it gave them. It reads
// no book and makes no file itself, and it asks the network for nothing. Its book options (更多选项) are judged by
// the core as they are chosen, and remembered in the browser; the files a conversion needs, and the fonts of the
// sizes chosen for 内置字库, are loaded from the page's own folder when they are chosen, and handed to the worker.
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
  const report = $('report');
  const more = $('more');
  const moreSummary = $('more-summary');
  const characters = $('characters');
  const maxJar = $('max-jar');
  const ownJar = $('own-jar');
  const maxJarKb = $('max-jar-kb');
  const convert = $('convert');
  const font = $('font');
  const fontExtras = $('font-extras');
  const extraBoxes = new Map();  // px -> the check box that carries that size besides
  const optionsNote = $('options-note');
  const sizeOptions = $('size-options');
  const sizeByCharacters = $('size-by-characters');
  const flags = {chapterCuts: $('chapter-cuts'), reflow: $('reflow'), tidy: $('tidy'), jad: $('jad')};

  let book = null;  // the chosen File
  let worker = null;
  // The worker the page starts with reads plain-text books; the one that reads EPUB books and web pages as well
  // (libxml2 and the core's readers of them, a third of the core) is loaded only when such a book is chosen, and
  // from then on reads every book.
  const formattedBook = /\.(epub|html?|xhtml)$/i;  // the extensions the core reads as an EPUB or a web page
  let wantedWorker = 'text';                       // 'text' or 'books'
  let runningWorker = '';
  let booksScript = null;  // once asked for, a Promise: true when books/shuxia-books-worker.js has loaded
  let busy = false;
  let links = [];  // object URLs of the volumes on offer
  const emptyBookName = bookName.innerHTML;

  // The page's state for people and for the browser tests: loading, ready, making, failed.
  function setState(state) {
    document.body.dataset.state = state;
    make.disabled = state !== 'ready';
    loading.hidden = state !== 'loading';
  }

  // ---- Files the core reads that the page loads only when they are needed (a conversion's tables, a size's
  // font). Each is a script of the page's own folder, PATH.js, which calls shuxiaPageFile(PATH, TEXT, NEEDS,
  // BASE64): a page opened from file:// may add a script of its folder, but may not fetch a file. A font's bytes
  // come in base64. The worker gets each file once, as bytes.
  const pageFiles = new Map();  // path -> {text, needs, base64}
  const scriptLoads = new Map();  // path -> Promise: true once its script has handed the file over
  let sentToWorker = new Set();  // paths the current worker has in its file system

  window.shuxiaPageFile = (path, text, needs, base64 = false) => pageFiles.set(path, {text, needs, base64});

  function fileBytes({text, base64}) {
    if (!base64) return new TextEncoder().encode(text).buffer;
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes.buffer;
  }

  // Where the core reads a file of the page: a conversion's tables at /conversion, the fonts in fonts/ beside the
  // template (/app), where the command line finds them beside its y.dat.
  function workerPath(path) {
    return (path.startsWith('fonts/') ? '/app/' : '/') + path;
  }

  function addScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error(src));
      document.head.append(script);
    });
  }

  function loadScript(path) {
    return addScript(path + '.js').then(() => {
      if (!pageFiles.has(path)) throw new Error(path);
    });
  }

  function loadOnce(path) {
    if (!scriptLoads.has(path)) {
      scriptLoads.set(path, loadScript(path).then(() => true, () => {
        scriptLoads.delete(path);  // another try later
        return false;
      }));
    }
    return scriptLoads.get(path);
  }

  // Loads the file at `path` and, in turn, the files it needs; resolves to the paths of those that loaded.
  async function loadPageFile(path) {
    if (!(await loadOnce(path))) return [];
    const needed = await Promise.all(pageFiles.get(path).needs.map(loadPageFile));
    return [path].concat(...needed);
  }

  // Hands the worker those of `paths` it does not have yet, to be written at /PATH in its file system.
  function sendToWorker(paths) {
    const files = [];
    for (const path of new Set(paths)) {
      if (sentToWorker.has(path)) continue;
      sentToWorker.add(path);
      files.push({path: workerPath(path), bytes: fileBytes(pageFiles.get(path))});
    }
    if (files.length) worker.postMessage({type: 'files', files}, files.map((file) => file.bytes));
  }

  // The files of the conversion `name`, loaded and handed to the worker. A file that cannot be loaded is left
  // out: the core then says which file of the conversion it could not read.
  async function prepareConversion(name) {
    if (name) sendToWorker(await loadPageFile('conversion/' + name + '.conversion'));
  }

  // The fonts of the sizes chosen ("12,24"), loaded and handed to the worker. A font that cannot be loaded is left
  // out: the core then says it cannot use that font file.
  async function prepareFonts(sizes) {
    const paths = await Promise.all(sizes.split(',').filter(Boolean).map((px) => loadPageFile(`fonts/${px}px.font`)));
    sendToWorker(paths.flat());
  }

  // ---- The book options: read from the section, judged by the core, summed up, remembered.
  const optionsKey = 'shuxia.options';

  // Digits as a person may type them: full-width, or grouped by commas or blanks.
  function digits(text) {
    return text.replace(/[０-９]/g, (c) => String.fromCharCode(c.charCodeAt(0) - 0xFEE0)).replace(/[\s,，]/g, '');
  }

  // The options as the worker takes them, and what is wrong with the way a number was typed (the core judges
  // the values; the page only that they are numbers).
  function readOptions() {
    // No number of characters, or 0, is none: volumes by the size row.
    const chars = digits(characters.value).replace(/^0+/, '');
    const kb = maxJar.value === 'own' ? digits(maxJarKb.value).replace(/^0+/, '') : maxJar.value;
    let typo = null;
    // In the words of the core's own refusals, with what was typed.
    const typed = (text) => text.trim() ? '：' + text.trim() : '';
    if (chars && !/^\d+$/.test(chars)) {
      typo = {message: '每卷字数须为整数' + typed(characters.value),
              en: 'characters per volume take a whole number' + typed(characters.value).replace('：', ': ')};
    } else if (maxJar.value === 'own' && !/^\d+$/.test(kb)) {
      typo = {message: 'JAR 大小的限制须为 KB 数' + typed(maxJarKb.value),
              en: 'the jar size limit takes a number of KB' + typed(maxJarKb.value).replace('：', ': ')};
    }
    return {
      options: {
        characters: chars, maxJarKb: kb, convert: convert.value, fonts: fontSizes().join(','),
        chapterCuts: flags.chapterCuts.checked, reflow: flags.reflow.checked, tidy: flags.tidy.checked,
        jad: flags.jad.checked,
      },
      typo,
    };
  }

  // The conversions the core offers: the choices of 简繁转换, each with its word in the summary.
  const conversionBrief = new Map();
  let savedConvert = '';  // remembered, set once the core has named its conversions
  function offerConversions(conversions) {
    if (conversionBrief.size) return;
    for (const c of conversions) {
      conversionBrief.set(c.name, c.brief);
      convert.append(new Option(c.zh + ' · ' + c.en + ' (' + c.name + ')', c.name));
    }
    if (conversionBrief.has(savedConvert)) convert.value = savedConvert;
    summarize(readOptions());
  }

  // The sizes of 内置字库, as the window's dialog offers them: the first chosen is the size a volume opens in,
  // each size checked under 另带 is carried besides.
  let savedFont = {first: '', extras: []};  // remembered, set once the core has named its sizes
  function offerFontSizes(sizes) {
    if (extraBoxes.size) return;
    for (const px of sizes) {
      font.append(new Option(`${px} 像素 · ${px} px`, String(px)));
      const box = document.createElement('input');
      box.type = 'checkbox';
      box.id = `font-extra-${px}`;
      box.value = String(px);
      box.addEventListener('change', onOptionsChanged);
      const label = document.createElement('label');
      label.className = 'check';
      label.append(box, ' ' + px);
      fontExtras.append(label);
      extraBoxes.set(px, box);
    }
    if (Array.from(font.options).some((option) => option.value === savedFont.first)) font.value = savedFont.first;
    for (const [px, box] of extraBoxes) box.checked = savedFont.extras.includes(px);
    enableFontExtras();
    summarize(readOptions());
  }

  // Other sizes go with a first one, and the first is not another.
  function enableFontExtras() {
    for (const [px, box] of extraBoxes) box.disabled = !font.value || String(px) === font.value;
  }

  // The sizes chosen, in order: the first, then those carried besides.
  function fontSizes() {
    if (!font.value) return [];
    const sizes = [Number(font.value)];
    for (const [px, box] of extraBoxes) {
      if (box.checked && !box.disabled) sizes.push(px);
    }
    return sizes;
  }

  // "≤ 64K · 繁体": what is set, in short, in the words and order of the window's summary.
  function grouped(n) {
    return String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ',');
  }
  function summarize({options}) {
    const parts = [];
    if (/^\d+$/.test(options.maxJarKb)) {
      const kb = Number(options.maxJarKb);
      parts.push('≤ ' + (kb % 1024 === 0 ? kb / 1024 + 'M' : kb + 'K'));
    }
    if (options.convert) parts.push(conversionBrief.get(options.convert));
    if (/^\d+$/.test(options.characters)) parts.push('每卷 ' + grouped(Number(options.characters)) + ' 字');
    if (options.chapterCuts) parts.push('分章');
    if (options.reflow) parts.push('合并断行');
    if (options.tidy) parts.push('整理');
    if (options.jad) parts.push('JAD');
    if (options.fonts) parts.push('字库 ' + options.fonts.replaceAll(',', '+'));
    moreSummary.textContent = parts.join(' · ');
    // Characters a volume take the place of the size row, which says so.
    const byCharacters = /^\d+$/.test(options.characters);
    sizeOptions.hidden = byCharacters;
    sizeByCharacters.hidden = !byCharacters;
    if (byCharacters) {
      const n = grouped(Number(options.characters));
      sizeByCharacters.replaceChildren('每卷 ' + n + ' 字（更多选项） ');
      const en = document.createElement('span');
      en.lang = 'en';
      en.textContent = n + ' characters a volume (More options)';
      sizeByCharacters.append(en);
    }
  }

  // The section as it stands, as typed: kept in the browser, and set again when the page opens.
  function remember() {
    const carried = [...extraBoxes].filter(([, box]) => box.checked).map(([px]) => px);
    const saved = {characters: characters.value, maxJar: maxJar.value, ownJarKb: maxJarKb.value,
                   convert: conversionBrief.size ? convert.value : savedConvert,
                   font: extraBoxes.size ? {first: font.value, extras: carried} : savedFont};
    for (const [name, box] of Object.entries(flags)) saved[name] = box.checked;
    try {
      localStorage.setItem(optionsKey, JSON.stringify(saved));
    } catch (e) {
      /* a browser that keeps nothing for this page: the options last until it is closed */
    }
  }

  function recall() {
    let saved = null;
    try {
      saved = JSON.parse(localStorage.getItem(optionsKey));
    } catch (e) {
      return;
    }
    if (!saved || typeof saved !== 'object') return;
    const text = (value) => typeof value === 'string' ? value : '';
    const offered = (select, value) => Array.from(select.options).some((option) => option.value === value);
    characters.value = text(saved.characters);
    maxJarKb.value = text(saved.ownJarKb);
    if (offered(maxJar, saved.maxJar)) maxJar.value = saved.maxJar;
    savedConvert = text(saved.convert);
    if (saved.font && typeof saved.font === 'object') {
      savedFont = {first: text(saved.font.first),
                   extras: Array.isArray(saved.font.extras) ? saved.font.extras.filter(Number.isInteger) : []};
    }
    for (const [name, box] of Object.entries(flags)) box.checked = saved[name] === true;
  }

  // A refusal of the options, shown in the section, which opens so that it is seen (options remembered from an
  // earlier visit may be refused now).
  function showNote(kind, message, en) {
    more.open = true;
    optionsNote.className = 'options-note ' + kind;
    optionsNote.replaceChildren(message + ' ');
    const english = document.createElement('span');
    english.lang = 'en';
    english.textContent = en;
    optionsNote.append(english);
    optionsNote.hidden = false;
  }

  // The core's judgement of the options (and of the names, which a jar limit must hold), the latest asked for.
  let checkId = 0;
  let checkTimer = 0;
  function checkOptions() {
    clearTimeout(checkTimer);
    const id = ++checkId;  // an answer to an earlier question no longer counts
    const read = readOptions();
    optionsNote.hidden = true;
    if (read.typo) {
      showNote('warning', read.typo.message, read.typo.en);
      return;
    }
    if (!worker || document.body.dataset.state === 'loading') return;  // checked once the core is ready
    checkTimer = setTimeout(() => {
      worker.postMessage({type: 'check', id, title: title.value, author: author.value, maker: maker.value,
                          options: read.options});
    }, 150);
  }

  function onOptionsChanged() {
    ownJar.hidden = maxJar.value !== 'own';
    enableFontExtras();
    const read = readOptions();
    summarize(read);
    remember();
    checkOptions();
    prepareConversion(read.options.convert);
    prepareFonts(read.options.fonts);
  }

  // A worker made from the function that shuxia-worker.js (or books/shuxia-books-worker.js) defines: a page opened
  // from file:// may not start a worker from a file, but it may from a blob of its own.
  function startWorker() {
    if (worker) worker.terminate();
    runningWorker = wantedWorker;
    const source = '(' + (runningWorker === 'books' ? window.shuxiaBooksWorker : shuxiaWorker).toString() + ')();';
    const url = URL.createObjectURL(new Blob([source], {type: 'text/javascript'}));
    worker = new Worker(url);
    URL.revokeObjectURL(url);
    sentToWorker = new Set();
    worker.onmessage = (event) => onWorkerMessage(event.data);
    worker.onerror = (event) => {
      event.preventDefault();
      failed(event.message || 'the worker stopped');
    };
    setState('loading');
  }

  function onWorkerMessage(data) {
    switch (data.type) {
      case 'ready': {
        if (!window.shuxiaReadyAt) window.shuxiaReadyAt = performance.now();
        offerConversions(data.conversions);
        offerFontSizes(data.fontSizes);
        readyOrWaiting();
        checkOptions();
        const {options} = readOptions();
        prepareConversion(options.convert);
        prepareFonts(options.fonts);
        break;
      }
      case 'check':
        if (data.id === checkId && data.refusal) showNote('warning', data.refusal.message, data.refusal.en);
        break;
      case 'progress':
        progress.max = data.total;
        progress.value = data.done;
        break;
      case 'outcome':
        busy = false;
        progress.hidden = true;
        showOutcome(data.outcome, data.volumes, data.lines);
        readyOrWaiting();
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
    startWorker();
  }

  // Ready for 制作, unless an EPUB book or a web page was chosen and the worker that reads it is yet to come: its
  // script still loading, or loaded during a Make.
  function readyOrWaiting() {
    if (runningWorker !== wantedWorker) startWorker();
    else setState(booksScript && runningWorker !== 'books' ? 'loading' : 'ready');
  }

  // Loads the worker that reads EPUB books and web pages, and starts it in place of the plain-text one (after the
  // Make under way, if any). Until it is ready, 制作 waits.
  function useBooksWorker() {
    if (booksScript) return;
    if (!busy) setState('loading');
    booksScript = addScript('books/shuxia-books-worker.js')
                      .then(
                          () => {
                            wantedWorker = 'books';
                            if (!busy) startWorker();
                            return true;
                          },
                          () => {
                            booksScript = null;  // another try with the next such book
                            if (!busy) setState('ready');
                            return false;
                          });
  }

  function showMessage(warning, zh, en, lines = []) {
    $('message-zh').textContent = zh;
    $('message-en').textContent = en;
    report.replaceChildren(...lines.map((line) => {
      const li = document.createElement('li');
      const english = document.createElement('span');
      english.lang = 'en';
      english.textContent = line.en;
      li.append(line.zh + ' ', english);
      return li;
    }));
    report.hidden = lines.length === 0;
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

  // A link that downloads `bytes` as `name`.
  function downloadLink(name, bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], {type}));
    links.push(url);
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    a.textContent = name;
    return a;
  }

  function showOutcome(outcome, volumes, lines) {
    withdrawVolumes();
    showMessage(outcome.warning, outcome.message, outcome.en, lines);
    if (!outcome.made) return;
    for (const volume of volumes) {
      const li = document.createElement('li');
      const names = document.createElement('span');
      names.className = 'names';
      names.append(downloadLink(volume.name, volume.bytes, 'application/java-archive'));
      if (volume.jad) {
        names.append(downloadLink(volume.jad.name, volume.jad.bytes, 'text/vnd.sun.j2me.app-descriptor'));
      }
      const size = document.createElement('span');
      size.className = 'size';
      size.textContent = sizeText(volume.bytes.byteLength);
      li.append(names, size);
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
    if (formattedBook.test(book.name)) useBooksWorker();
    // As the command line does: a plain-text book's title is its file name, unless one was typed; an EPUB or a
    // page names its own (the core takes it, or the file name, when the title is left empty).
    if (!title.value && !formattedBook.test(book.name)) title.value = book.name.replace(/\.txt$/i, '');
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

  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    if (busy || !worker) return;
    const read = readOptions();
    withdrawVolumes();
    if (read.typo) {
      showMessage(true, read.typo.message, read.typo.en);
      more.open = true;
      return;
    }
    if (book && formattedBook.test(book.name) && runningWorker !== 'books') {
      // Its script could not be loaded (a copy of the page without books/): the plain-text worker cannot read it.
      showMessage(
          true, '无法载入读取 EPUB 与网页的部分（books/shuxia-books-worker.js）',
          'the part of the page that reads EPUB books and web pages could not be loaded ' +
              '(books/shuxia-books-worker.js)');
      useBooksWorker();  // another try
      return;
    }
    busy = true;
    message.hidden = true;
    progress.removeAttribute('value');
    progress.hidden = false;
    setState('making');
    await Promise.all([prepareConversion(read.options.convert), prepareFonts(read.options.fonts)]);
    worker.postMessage({
      type: 'make',
      title: title.value,
      author: author.value,
      maker: maker.value,
      file: book,
      // Characters a volume take the place of the size: the size is not asked for then.
      size: read.options.characters ? 0 : Number(form.elements.size.value),
      chineseFileNames: chinese.checked,
      options: read.options,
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

  for (const field of [characters, maxJarKb]) field.addEventListener('input', onOptionsChanged);
  for (const field of [maxJar, convert, font, ...Object.values(flags)]) {
    field.addEventListener('change', onOptionsChanged);
  }
  // A jar limit must hold the names too: they are judged again as they change.
  for (const field of [title, author, maker]) field.addEventListener('change', checkOptions);

  recall();
  ownJar.hidden = maxJar.value !== 'own';
  summarize(readOptions());
  startWorker();
  title.focus();
})();
