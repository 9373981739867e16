// The page's first script, right after the module's data block: it sets going what the program
// waits for, before the browser has even parsed the program's own script. The module compiles
// (on the browser's other threads) and the fonts load while that script is parsed and run; pre.js
// takes both up. A browser without a base64 decoder of its own leaves the module to pre.js.
var kvStart = { module: null, fonts: null };
(function() {
  if (document.fonts) {
    var faces = ['11px "Kalvorn Sans"', 'bold 11px "Kalvorn Sans"', 'bold 11px "Kalvorn Mono"'];
    var loads = [];
    for (var i = 0; i < faces.length; i++) loads.push(document.fonts.load(faces[i], 'Kalvorn'));
    kvStart.fonts = Promise.all(loads);
  }
  var block = document.getElementById('kalvorn-module');
  if (block && typeof Uint8Array.fromBase64 === 'function' && typeof WebAssembly === 'object') {
    try {
      kvStart.module = WebAssembly.compile(Uint8Array.fromBase64(block.textContent));
    } catch (e) {
      kvStart.module = null;
    }
  }
})();
