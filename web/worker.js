// The worker around the core (linked after the module's own script). Messages from the page:
//   {type: 'make', title, author, maker, file, size, chineseFileNames, options}
//       one press of 制作; `file` a File or null; `options` as for 'check', with chapterCuts, reflow, tidy, jad
//   {type: 'check', id, title, author, maker, options: {characters, maxJarKb, convert, fonts}}
//       the options judged as 制作 would judge them (digits as text, "" when not set; fonts: the font sizes in
//       the order chosen, "12,24", "" for none)
//   {type: 'files', files: [{path, bytes}]}
//       files the core reads (a conversion's tables, the chosen sizes' fonts), written into the module's file
//       system at their paths
// For a Make the worker mounts the book where the core can read it without copying it into memory, runs the
// core's Make, and posts back the progress, the outcome and the volumes' bytes under the names the core gave them.
// Messages to the page:
//   {type: 'ready', conversions, fontSizes}   the core is loaded; conversions: [{name, zh, en, brief}], the
//                                              conversions it offers, in its words; fontSizes: the sizes of
//                                              the pixel fonts a volume can carry, [12, …]
//   {type: 'progress', done, total}            volumes finished so far
//   {type: 'outcome', outcome, volumes, lines} outcome: {made, warning, message, en}; volumes: [{name, bytes,
//                                              jad: {name, bytes} or null}]; lines: the report, [{zh, en}]
//   {type: 'check', id, refusal}               refusal: {message, en}, or null when the options are fine
//   {type: 'failed', reason}                   the module itself failed; this worker is of no further use

var shuxiaReady = false;

function shuxiaAnnounceReady() {
  if (shuxiaReady) return;
  shuxiaReady = true;
  var conversions = [];
  Module.shuxiaConversion = function(name, zh, en, brief) {
    conversions.push({name: name, zh: zh, en: en, brief: brief});
  };
  _ShuxiaConversions();
  var fontSizes = [];
  Module.shuxiaFontSize = function(px) { fontSizes.push(px); };
  _ShuxiaFontSizes();
  postMessage({type: 'ready', conversions: conversions, fontSizes: fontSizes});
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

// Runs `call` with the strings placed in the module's memory (UTF-16 for texts of people, UTF-8 for the rest),
// and frees them after.
function shuxiaWithStrings(utf16, utf8, call) {
  var strings = utf16.map(shuxiaUtf16).concat(utf8.map(shuxiaUtf8));
  try {
    return call(strings);
  } finally {
    strings.forEach(function(at) { _free(at); });
  }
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

function shuxiaOutcomeCatcher() {
  var caught = {outcome: null};
  Module.shuxiaOutcome = function(made, warning, message, en, workDirectory) {
    caught.outcome = {made: made, warning: warning, message: message, en: en, workDirectory: workDirectory};
  };
  return caught;
}

function shuxiaCheck(request) {
  var caught = shuxiaOutcomeCatcher();
  var options = request.options;
  shuxiaWithStrings([request.title, request.author, request.maker],
                    [options.characters, options.maxJarKb, options.convert, options.fonts], function(s) {
    _ShuxiaCheck(s[0], s[1], s[2], s[3], s[4], s[5], s[6]);
  });
  var refusal = caught.outcome && {message: caught.outcome.message, en: caught.outcome.en};
  postMessage({type: 'check', id: request.id, refusal: refusal});
}

function shuxiaWriteFiles(files) {
  files.forEach(function(file) {
    var parts = file.path.split('/');
    for (var i = 2; i < parts.length; ++i) {
      var folder = parts.slice(0, i).join('/');
      try { FS.mkdir(folder); } catch (e) { /* there already */ }
    }
    FS.writeFile(file.path, new Uint8Array(file.bytes));
  });
}

function shuxiaMake(request) {
  var volumes = [];
  var lines = [];
  var caught = shuxiaOutcomeCatcher();
  Module.shuxiaProgress = function(done, total) {
    postMessage({type: 'progress', done: done, total: total});
  };
  Module.shuxiaVolume = function(path, name, jadPath, jadName) {
    volumes.push({path: path, name: name, jadPath: jadPath, jadName: jadName});
  };
  Module.shuxiaLine = function(zh, en) {
    lines.push({zh: zh, en: en});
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
  var options = request.options;
  try {
    shuxiaWithStrings([request.title, request.author, request.maker],
                      [bookPath, options.characters, options.maxJarKb, options.convert, options.fonts],
                      function(s) {
      _ShuxiaMake(s[0], s[1], s[2], s[3], request.size, request.chineseFileNames ? 1 : 0, s[4], s[5], s[6], s[7],
                  options.chapterCuts ? 1 : 0, options.reflow ? 1 : 0, options.tidy ? 1 : 0, options.jad ? 1 : 0);
    });
  } finally {
    if (mounted) FS.unmount('/book');
  }

  var buffers = [];
  var files = volumes.map(function(volume) {
    var file = {name: volume.name, bytes: FS.readFile(volume.path), jad: null};
    buffers.push(file.bytes.buffer);
    if (volume.jadPath) {
      file.jad = {name: volume.jadName, bytes: FS.readFile(volume.jadPath)};
      buffers.push(file.jad.bytes.buffer);
    }
    return file;
  });
  var outcome = caught.outcome;
  // The volumes now live in the page: the module's file system keeps nothing from one Make to the next.
  if (outcome.workDirectory) shuxiaRemoveTree(outcome.workDirectory);
  delete outcome.workDirectory;
  postMessage({type: 'outcome', outcome: outcome, volumes: files, lines: lines}, buffers);
}

onmessage = function(event) {
  var message = event.data;
  try {
    if (message.type === 'check') shuxiaCheck(message);
    else if (message.type === 'files') shuxiaWriteFiles(message.files);
    else shuxiaMake(message);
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
