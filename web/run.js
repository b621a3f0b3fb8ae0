// Starts the built module once on a host: its console, its environment
// and its file store. Shared by the page and by node.
"use strict";

// Runs main with the arguments (after the program's name) and resolves to
// its exit status.
async function runSeryuka(createSeryuka, host, args, moduleOptions = {}) {
  const module = await createSeryuka({ host, ...moduleOptions });
  const argv = ["seryuka", ...args];
  const pointerSize = 4;
  const table = module._malloc(pointerSize * (argv.length + 1));
  argv.forEach((arg, index) => {
    const size = module.lengthBytesUTF8(arg) + 1;
    const text = module._malloc(size);
    module.stringToUTF8(arg, text, size);
    module.HEAPU32[(table >> 2) + index] = text;
  });
  module.HEAPU32[(table >> 2) + argv.length] = 0;
  return module.ccall("main", "number", ["number", "number"], [argv.length, table], {
    async: true,
  });
}

if (typeof module !== "undefined") module.exports = { runSeryuka };
