// Runs before the program starts (an Emscripten --pre-js file).
//
// The program measures its labels as its windows are made: it starts once the page's own fonts
// are loaded, never with a fallback face's metrics. start.js asked for them before this script.
var kvFontsLoaded = typeof kvStart !== 'undefined' ? kvStart.fonts : null;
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
    function failed(error) {
      console.error('Kalvorn could not start: ' + error);
    }
    // Compiling since start.js ran, in browsers that decode base64 themselves.
    if (typeof kvStart !== 'undefined' && kvStart.module) {
      kvStart.module.then(function(module) {
        return WebAssembly.instantiate(module, imports).then(function(instance) {
          receive(instance, module);
        });
      }).then(null, failed);
      return {};
    }
    // Elsewhere decoded here, in script, from the data block that page.py moved the module to.
    var prefix = 'data:application/octet-stream;base64,';
    var block = document.getElementById('kalvorn-module');
    if (block && wasmBinaryFile === prefix) wasmBinaryFile = prefix + block.textContent;
    WebAssembly.instantiate(tryParseAsDataURI(wasmBinaryFile), imports).then(function(result) {
      receive(result.instance, result.module);
    }, failed);
    return {};
  };
}
