// Runs the built program once on a host: its console, its environment and
// its file store. Each run is a fresh instance of the one compiled module.
// Shared by the page (web/page.js) and node (web/node.js).
"use strict";

const kPointerSize = 4;
// web/host_files.js's numbers: a script before this one in the page.
// (The page has an element named "module", so module is no sign of node.)
const hostAnswers =
  typeof require === "function" ? require("./host_files.js") : { LockResult, Removal };

// The host, the one object the program calls (src/console/console_web.cc,
// src/files/file_web.cc), built from these parts:
//   interactive     whether the console is a terminal that a player types at
//   read(size)      a promise of the next bytes typed, at most `size`; null at
//                   the end of the input, undefined when reading failed
//   dropTypedAhead()  forgets what was typed and not yet read
//   write(stream, bytes)  1 the output, 2 the errors: whether it was written,
//                   or a promise of that while the output drains
//   environment     the variables, name -> value
//   files           a HostFiles (web/host_files.js)
//   failed(error)   told of a failure of the host itself (a call that threw
//                   or whose promise was rejected); the program meets it as
//                   that call's failure and goes on
function seryukaHost(parts) {
  const guarded = (call, failure) =>
    function (...args) {
      const answered = (error) => {
        parts.failed(error);
        return failure;
      };
      try {
        const answer = call.apply(this, args);
        return answer instanceof Promise ? answer.catch(answered) : answer;
      } catch (error) {
        return answered(error);
      }
    };
  const { files } = parts;
  const file = (name, failure) => guarded(files[name].bind(files), failure);
  return {
    interactive: Boolean(parts.interactive),
    read: guarded(parts.read, undefined),
    dropTypedAhead: guarded(parts.dropTypedAhead, undefined),
    write: guarded(parts.write, false),
    environment: { ...parts.environment },
    files: {
      open: file("open", -1),
      read: file("read", undefined),
      write: file("write", false),
      cut: file("cut", false),
      sync: file("sync", false),
      close: file("close", false),
      size: file("size", -1),
      rewind: file("rewind", false),
      sameFile: file("sameFile", true), // when it cannot be told, they may be
      tryLock: file("tryLock", hostAnswers.LockResult.failed),
      unlock: file("unlock", undefined),
      lockKept: file("lockKept", true), // when it cannot be told, the failure is what it was
      remove: file("remove", hostAnswers.Removal.failed),
    },
  };
}

// Runs main with the arguments (after the program's name) on a host built
// from `parts` (see seryukaHost), and resolves to its exit status; rejects
// when the module cannot be made or the program stops short (a trap).
async function runSeryuka(createSeryuka, compiled, parts, args) {
  let stopped;
  const stopping = new Promise((resolve, reject) => (stopped = reject));
  const module = await Promise.race([
    createSeryuka({
      host: seryukaHost(parts),
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance), stopped);
        return {};
      },
      onAbort: (what) => stopped(new Error(`the program stopped: ${what}`)),
    }),
    stopping,
  ]);
  const argv = ["seryuka", ...args];
  const table = module._malloc(kPointerSize * (argv.length + 1));
  argv.forEach((arg, index) => {
    const size = module.lengthBytesUTF8(arg) + 1;
    const text = module._malloc(size);
    module.stringToUTF8(arg, text, size);
    module.HEAPU32[table / kPointerSize + index] = text;
  });
  module.HEAPU32[table / kPointerSize + argv.length] = 0;
  return Promise.race([
    module.ccall("main", "number", ["number", "number"], [argv.length, table], { async: true }),
    stopping,
  ]);
}

if (typeof module !== "undefined") module.exports = { runSeryuka, seryukaHost };
