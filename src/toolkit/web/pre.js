// Runs before the program starts (an Emscripten --pre-js file).
//
// The program measures its labels as its windows are made: it starts once the page's own fonts
// are loaded, never with a fallback face's metrics.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  if (typeof document === 'undefined' || !document.fonts) return;
  addRunDependency('kalvorn-fonts');
  var faces = ['11px "Kalvorn Sans"', 'bold 11px "Kalvorn Sans"', 'bold 11px "Kalvorn Mono"'];
  var loads = [];
  for (var i = 0; i < faces.length; i++) loads.push(document.fonts.load(faces[i], 'Kalvorn'));
  function go() { removeRunDependency('kalvorn-fonts'); }
  Promise.all(loads).then(go, go);
});
// The WebAssembly module is inside the page: it is decoded from there, never fetched, so that
// the page makes no request at all (its policy allows none).
if (typeof tryParseAsDataURI === 'function') {
  Module['instantiateWasm'] = function(imports, receive) {
    var bytes = tryParseAsDataURI(wasmBinaryFile);
    WebAssembly.instantiate(bytes, imports).then(function(result) {
      receive(result.instance, result.module);
    }, function(error) {
      console.error('Kalvorn could not start: ' + error);
    });
    return {};
  };
}
