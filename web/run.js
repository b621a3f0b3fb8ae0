// Runs the built program once on a host: its console, its environment and
// its file store (see src/console/console_web.cc and
// src/files/slot_file_web.cc for what a host answers). Each run is a
// fresh instance of the one compiled module. Shared by the page and node.
"use strict";

const kPointerSize = 4;

// Runs main with the arguments (after the program's name) and resolves to
// its exit status.
async function runSeryuka(createSeryuka, compiled, host, args) {
  const module = await createSeryuka({
    host,
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance));
      return {};
    },
  });
  const argv = ["seryuka", ...args];
  const table = module._malloc(kPointerSize * (argv.length + 1));
  argv.forEach((arg, index) => {
    const size = module.lengthBytesUTF8(arg) + 1;
    const text = module._malloc(size);
    module.stringToUTF8(arg, text, size);
    module.HEAPU32[table / kPointerSize + index] = text;
  });
  module.HEAPU32[table / kPointerSize + argv.length] = 0;
  return module.ccall("main", "number", ["number", "number"], [argv.length, table], {
    async: true,
  });
}

if (typeof module !== "undefined") module.exports = { runSeryuka };
