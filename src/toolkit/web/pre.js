// Runs before the program starts (an Emscripten --pre-js file).
//
// The program measures its labels as its windows are made: it starts once the page's own fonts
// are loaded, never with a fallback face's metrics. They are asked for at once, to load while
// the module compiles: the run's first step waits for the module.
var kvFontsLoaded = null;
if (typeof document !== 'undefined' && document.fonts) {
  var kvFaces = ['11px "Kalvorn Sans"', 'bold 11px "Kalvorn Sans"', 'bold 11px "Kalvorn Mono"'];
  var kvFontLoads = [];
  for (var kvFace = 0; kvFace < kvFaces.length; kvFace++) kvFontLoads.push(document.fonts.load(kvFaces[kvFace], 'Kalvorn'));
  kvFontsLoaded = Promise.all(kvFontLoads);
}
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  if (!kvFontsLoaded) return;
  addRunDependency('kalvorn-fonts');
  function go() { removeRunDependency('kalvorn-fonts'); }
  kvFontsLoaded.then(go, go);
});

// The decimal separator of the user's first language. Its first use costs the page the number
// formats' data, tens of milliseconds: the program asks for it only when it first shows a number,
// and the data is loaded once the first frame is out (see postRun below), before anyone can
// press a key.
function kvDecimalSeparator() {
  var separator = '.';
  try {
    // The user's first language; headless browsers keep Intl's own default at en-US.
    var languages = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language];
    var parts = new Intl.NumberFormat(languages[0]).formatToParts(1.5);
    for (var i = 0; i < parts.length; i++)
      if (parts[i].type === 'decimal') separator = parts[i].value;
  } catch (e) {
    separator = '.';
  }
  return separator;
}
Module['postRun'] = Module['postRun'] || [];
Module['postRun'].push(function() {
  if (typeof requestAnimationFrame === 'function')
    requestAnimationFrame(function() { setTimeout(kvDecimalSeparator, 0); });
});

// The WebAssembly module is inside the page: it is decoded from there, never fetched, so that
// the page makes no request at all (its policy allows none).
if (typeof tryParseAsDataURI === 'function') {
  Module['instantiateWasm'] = function(imports, receive) {
    var prefix = 'data:application/octet-stream;base64,';
    var bytes = null;
    // page.py moves the module's base64 out of the script into a data block of its own. It is
    // decoded from the block's text as it stands: no copy of a few hundred kilobytes is made on
    // the way, for the garbage collector to take in the middle of the start.
    var block = document.getElementById('kalvorn-module');
    var base64 = block && wasmBinaryFile === prefix ? block.textContent : null;
    // The browser's own decoder where it has one: many times faster than decoding in script.
    if (base64 !== null && typeof Uint8Array.fromBase64 === 'function') {
      try {
        bytes = Uint8Array.fromBase64(base64);
      } catch (e) {
        bytes = null;
      }
    }
    if (!bytes && base64 !== null) wasmBinaryFile = prefix + base64;
    if (!bytes) bytes = tryParseAsDataURI(wasmBinaryFile);
    WebAssembly.instantiate(bytes, imports).then(function(result) {
      receive(result.instance, result.module);
    }, function(error) {
      console.error('Kalvorn could not start: ' + error);
    });
    return {};
  };
}
