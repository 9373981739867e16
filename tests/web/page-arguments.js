// The test programs' start in a page (their --pre-js): the program's arguments and environment
// come from the page's address, as tests/web/run-page.mjs writes it (?arg=...&env=NAME=VALUE), and
// the program's end goes back to the runner with its exit status.
(function () {
  if (typeof location === 'undefined' || typeof window === 'undefined') return;
  // The back end's hooks for the tests' driver (Module.kv), which the product page goes without.
  Module['kvTestHooks'] = true;
  var query = new URLSearchParams(location.search);
  Module['arguments'] = query.getAll('arg');
  var environment = query.getAll('env');
  Module['preRun'] = [].concat(Module['preRun'] || [], [function () {
    for (var i = 0; i < environment.length; ++i) {
      var at = environment[i].indexOf('=');
      // The runtime copies the environment byte by byte from each character's code: the value
      // goes in as its UTF-8 bytes.
      if (at > 0)
        ENV[environment[i].slice(0, at)] = unescape(encodeURIComponent(environment[i].slice(at + 1)));
    }
  }]);
  // Called at the program's true end only: not when main's stack merely unwinds to wait
  // (Asyncify), which is why a page program ends with emscripten_force_exit.
  Module['onExit'] = function (status) {
    if (window.kvPageExit) window.kvPageExit(status);
  };
  Module['onAbort'] = function (what) {
    if (window.kvPageAbort) window.kvPageAbort(String(what));
  };
})();
