// Prepended to the node-run programs' glue: the program's getenv() sees
// node's environment (emscripten gives it only a few defaults of its own).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  if (typeof process === 'object') Object.assign(ENV, process.env);
});
