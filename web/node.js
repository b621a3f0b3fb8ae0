// Runs the web build under node as a program of its own, over standard
// input and output and the files of the working directory:
//   node web/node.js build-web/seryuka.js [arguments...]
// The transcripts play it this way, as they play the desktop programs.
"use strict";

const fs = require("fs");
const path = require("path");
const { HostFiles } = require("./host_files.js");
const { runSeryuka } = require("./run.js");

// The working directory's files; locks are only this process's own, the one
// program that runs here.
function folderStorage() {
  const held = new Map(); // name -> count of shared holders, or -1 when exclusive
  return {
    async exists(name) {
      try {
        return (await fs.promises.stat(name)).isFile();
      } catch (error) {
        if (error.code === "ENOENT") return false;
        throw error;
      }
    },
    async load(name) {
      return new Uint8Array(await fs.promises.readFile(name));
    },
    async store(name, bytes) {
      const file = await fs.promises.open(name, "w");
      try {
        await file.writeFile(bytes);
        await file.sync();
      } finally {
        await file.close();
      }
    },
    async remove(name) {
      try {
        await fs.promises.unlink(name);
        return true;
      } catch (error) {
        if (error.code === "ENOENT") return false;
        throw error;
      }
    },
    async lock(name, exclusive) {
      const count = held.get(name) || 0;
      if (count < 0 || (exclusive && count > 0)) return null;
      held.set(name, exclusive ? -1 : count + 1);
      return () => {
        const now = held.get(name);
        if (now < 0 || now === 1) held.delete(name);
        else held.set(name, now - 1);
      };
    },
  };
}

// Standard input as a queue of bytes, taken as the program asks for them.
function standardInput() {
  const queue = [];
  let ended = false;
  let waiting = null;
  const wake = () => {
    if (waiting) waiting();
    waiting = null;
  };
  process.stdin.on("data", (chunk) => {
    queue.push(new Uint8Array(chunk));
    wake();
  });
  process.stdin.on("end", () => {
    ended = true;
    wake();
  });
  process.stdin.on("error", () => {
    ended = true;
    wake();
  });
  return async (size) => {
    while (queue.length === 0 && !ended) await new Promise((resolve) => (waiting = resolve));
    if (queue.length === 0) return null;
    const bytes = queue[0].subarray(0, size);
    queue[0] = queue[0].subarray(bytes.length);
    if (queue[0].length === 0) queue.shift();
    return bytes;
  };
}

// Every byte to the descriptor: true once written, false when the output
// is gone. A descriptor that is non-blocking (as another program may have
// left a shared pipe) and full takes the rest through node's stream of it,
// which waits until it can be written: the answer is then a promise.
function writeAll(fd, stream, bytes) {
  let at = 0;
  while (at < bytes.length) {
    try {
      at += fs.writeSync(fd, bytes, at);
    } catch (error) {
      if (error.code !== "EAGAIN") return false;
      const rest = bytes.subarray(at);
      return new Promise((resolve) => stream().write(rest, (failed) => resolve(!failed)));
    }
  }
  return true;
}

// Node's stream of standard output or error, made when it is first needed;
// its failure is the write's answer, not an error of the process.
function lazyStream(name) {
  let stream = null;
  return () => {
    if (!stream) {
      stream = process[name];
      stream.on("error", () => {});
    }
    return stream;
  };
}

async function main() {
  const [script, ...args] = process.argv.slice(2);
  const createSeryuka = require(path.resolve(script));
  const wasm = script.replace(/\.js$/, ".wasm");
  const compiled = await WebAssembly.compile(await fs.promises.readFile(wasm));
  const streams = { 1: lazyStream("stdout"), 2: lazyStream("stderr") };
  const host = {
    interactive: false,
    read: standardInput(),
    dropTypedAhead() {},
    write: (stream, bytes) => writeAll(stream, streams[stream], bytes),
    environment: process.env,
    files: new HostFiles(folderStorage()),
    failed: (error) => process.stderr.write(`seryuka under node: ${error}\n`),
  };
  const status = await runSeryuka(createSeryuka, compiled, host, args);
  process.exit(status);
}

main().catch((error) => {
  process.stderr.write(`seryuka under node: ${error}\n`);
  process.exit(1);
});
