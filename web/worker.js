// The worker around the core (linked after the module's own script). The page posts one message per press of
// 制作: {title, author, maker, file, size, chineseFileNames}, `file` a File or null. The worker mounts the file
// where the core can read it without copying it into memory, runs the core's Make, and posts back the progress,
// the outcome and the volumes' bytes under the names the core gave them. Messages to the page:
//   {type: 'ready'}                       the core is loaded
//   {type: 'progress', done, total}       volumes finished so far
//   {type: 'outcome', outcome, volumes}   outcome: {made, warning, message, zh, en}; volumes: [{name, bytes}]
//   {type: 'failed', reason}              the module itself failed; this worker is of no further use

var shuxiaReady = false;

function shuxiaAnnounceReady() {
  if (shuxiaReady) return;
  shuxiaReady = true;
  postMessage({type: 'ready'});
}

// A JavaScript string as a NUL-terminated UTF-16 string in the module's memory; free it with _free.
function shuxiaUtf16(text) {
  var size = (text.length + 1) * 2;
  var at = _malloc(size);
  stringToUTF16(text, at, size);
  return at;
}

function shuxiaUtf8(text) {
  var size = lengthBytesUTF8(text) + 1;
  var at = _malloc(size);
  stringToUTF8(text, at, size);
  return at;
}

// Removes `path` and all below it from the module's file system.
function shuxiaRemoveTree(path) {
  var node = FS.lookupPath(path).node;
  if (FS.isDir(node.mode)) {
    FS.readdir(path).forEach(function(name) {
      if (name !== '.' && name !== '..') shuxiaRemoveTree(path + '/' + name);
    });
    FS.rmdir(path);
  } else {
    FS.unlink(path);
  }
}

function shuxiaMake(request) {
  var volumes = [];
  var outcome = null;
  Module.shuxiaProgress = function(done, total) {
    postMessage({type: 'progress', done: done, total: total});
  };
  Module.shuxiaVolume = function(path, name) {
    volumes.push({path: path, name: name});
  };
  Module.shuxiaOutcome = function(made, warning, message, zh, en, workDirectory) {
    outcome = {made: made, warning: warning, message: message, zh: zh, en: en, workDirectory: workDirectory};
  };

  var mounted = false;
  var bookPath = '';
  if (request.file) {
    // WORKERFS reads the file's bytes from the browser as the core reads them: nothing is copied beforehand.
    try { FS.mkdir('/book'); } catch (e) { /* there from an earlier Make */ }
    FS.mount(WORKERFS, {files: [request.file]}, '/book');
    mounted = true;
    bookPath = '/book/' + request.file.name;
  }
  var strings = [shuxiaUtf16(request.title), shuxiaUtf16(request.author), shuxiaUtf16(request.maker),
                 shuxiaUtf8(bookPath)];
  try {
    _ShuxiaMake(strings[0], strings[1], strings[2], strings[3], request.size, request.chineseFileNames ? 1 : 0);
  } finally {
    strings.forEach(function(at) { _free(at); });
    if (mounted) FS.unmount('/book');
  }

  var files = volumes.map(function(volume) {
    return {name: volume.name, bytes: FS.readFile(volume.path)};
  });
  // The volumes now live in the page: the module's file system keeps nothing from one Make to the next.
  if (outcome.workDirectory) shuxiaRemoveTree(outcome.workDirectory);
  delete outcome.workDirectory;
  postMessage({type: 'outcome', outcome: outcome, volumes: files},
              files.map(function(file) { return file.bytes.buffer; }));
}

onmessage = function(event) {
  try {
    shuxiaMake(event.data);
  } catch (e) {
    postMessage({type: 'failed', reason: String(e && e.message || e)});
  }
};

Module.onAbort = function(what) {
  postMessage({type: 'failed', reason: String(what)});
};

if (runtimeInitialized) {
  shuxiaAnnounceReady();
} else {
  Module.onRuntimeInitialized = shuxiaAnnounceReady;
}
