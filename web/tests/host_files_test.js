// The host's file store and the host the program calls, without a browser: what a
// storage's answers become for the program, when the page hears that a
// file was stored or found, a host's failure told and met as the call's
// failure, and the numbers that cross to the program the same on both sides.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { describe, it } = require("node:test");
const { HostFiles, Opening, LockResult, Removal } = require("../host_files.js");
const { runSeryuka, seryukaHost } = require("../run.js");

// A storage in memory; `fail` names the calls that reject, `lock` answers
// every try.
function memoryStorage({ fail = [], lock = null } = {}) {
  const files = new Map();
  const log = [];
  lock = lock || (() => () => log.push("unlock"));
  const call = (name, work) => {
    log.push(name);
    return fail.includes(name)
      ? Promise.reject(new Error(`${name} failed`))
      : Promise.resolve(work());
  };
  return {
    files,
    log,
    exists: (name) => call("exists", () => files.has(name)),
    load: (name) => call("load", () => files.get(name)),
    store: (name, bytes) => call("store", () => files.set(name, bytes)),
    remove: (name) => call("remove", () => files.delete(name)),
    lock: (name, exclusive) => call("lock", () => lock(name, exclusive)),
  };
}

const bytes = (text) => new TextEncoder().encode(text);
const text = (data) => new TextDecoder().decode(data);

describe("the host's file store", () => {
  it("stores a written file whole at its sync, and tells the page once it is closed and let go", async () => {
    const storage = memoryStorage();
    const heard = [];
    const found = [];
    const store = new HostFiles(storage, {
      stored: (name) => heard.push([name, storage.log.at(-1)]),
      found: (name) => found.push(name),
    });
    assert.equal(await store.open("magicfield.dat", Opening.read), -1);
    const id = await store.open("magicfield.dat", Opening.create);
    assert.equal(store.write(id, bytes("one ")), true);
    store.write(id, bytes("two\n"));
    assert.equal(storage.files.has("magicfield.dat"), false, "nothing stored before the sync");
    assert.equal(await store.sync(id), true);
    assert.equal(text(storage.files.get("magicfield.dat")), "one two\n");
    assert.equal(await store.tryLock(id, true), LockResult.locked);
    assert.deepEqual(heard, []);
    assert.equal(await store.close(id), true);
    assert.deepEqual(heard, [["magicfield.dat", "unlock"]]);

    // A file only read is never told as stored, but told as found.
    assert.deepEqual(found, []);
    const reading = await store.open("magicfield.dat", Opening.read);
    assert.deepEqual(found, ["magicfield.dat"]);
    assert.equal(text(await store.read(reading, 3)), "one");
    await store.close(reading);
    assert.equal(heard.length, 1);
  });

  it("gives the program the answer of each lock try and removal", async () => {
    const cases = [
      ["a function: locked", { lock: () => () => {} }, LockResult.locked],
      ["null: another holds it", { lock: () => null }, LockResult.busy],
      ["undefined: no locks here", { lock: () => undefined }, LockResult.unsupported],
      ["a rejection", { fail: ["lock"] }, LockResult.failed],
    ];
    for (const [what, options, expected] of cases) {
      const store = new HostFiles(memoryStorage(options));
      const id = await store.open("magicfield.dat", Opening.create);
      assert.equal(await store.tryLock(id, true), expected, what);
    }
    const storage = memoryStorage();
    storage.files.set("tempfiled.tmp", bytes(""));
    const store = new HostFiles(storage);
    assert.equal(await store.remove("tempfiled.tmp"), Removal.removed);
    assert.equal(await store.remove("tempfiled.tmp"), Removal.missing);
    assert.equal(
      await new HostFiles(memoryStorage({ fail: ["remove"] })).remove("x"),
      Removal.failed,
    );
  });
});

describe("the host's file store over a storage that did not answer", () => {
  const timedOut = () => Object.assign(new Error("late"), { name: "TimeoutError" });

  it("opens a file it could not look for, and reads it then; another failure is no file", async () => {
    const cases = [
      ["a time-out", timedOut, true],
      ["another failure", () => new Error("broken"), false],
    ];
    for (const [what, failure, opens] of cases) {
      const storage = memoryStorage();
      storage.files.set("tempfiled.tmp", bytes("copy\n"));
      storage.exists = () => Promise.reject(failure());
      const found = [];
      const store = new HostFiles(storage, { found: (name) => found.push(name) });
      const id = await store.open("tempfiled.tmp", Opening.read);
      assert.equal(id >= 0, opens, what);
      if (opens) assert.equal(text(await store.read(id, 10)), "copy\n", what);
      assert.deepEqual(found, [], `${what}: not told as found`);
    }
  });

  it("writes no file whose read failed under a lock, until the lock is let go", async () => {
    const storage = memoryStorage();
    storage.files.set("tempfiled.tmp", bytes("a save's copy\n"));
    const store = new HostFiles(storage);
    const locked = await store.open("magicfield.dat", Opening.save);
    assert.equal(await store.tryLock(locked, true), LockResult.locked);
    const exists = storage.exists;
    storage.exists = () => Promise.reject(timedOut());
    const reading = await store.open("tempfiled.tmp", Opening.read);
    storage.exists = exists;
    const load = storage.load;
    storage.load = () => Promise.reject(timedOut());
    assert.equal(await store.read(reading, 10), undefined);
    storage.load = load;
    // The storage answers again: still the copy stays as it was.
    const writing = await store.open("tempfiled.tmp", Opening.create);
    store.write(writing, bytes("this save's\n"));
    assert.equal(await store.sync(writing), false);
    assert.equal(await store.remove("tempfiled.tmp"), Removal.failed);
    assert.equal(text(storage.files.get("tempfiled.tmp")), "a save's copy\n");
    await store.close(writing);
    await store.close(reading);
    await store.close(locked);
    assert.equal(await store.remove("tempfiled.tmp"), Removal.removed, "once let go");
  });
});

describe("the host the program calls", () => {
  it("tells a call that threw or was rejected, and answers the program with its failure", async () => {
    const told = [];
    const files = new HostFiles(memoryStorage());
    files.open = async () => {
      throw new Error("open broke");
    };
    files.tryLock = () => {
      throw new Error("lock broke");
    };
    const host = seryukaHost({
      interactive: true,
      read: () => Promise.reject(new Error("read broke")),
      dropTypedAhead() {},
      write: () => {
        throw new Error("write broke");
      },
      environment: { LANG: "ja_JP.UTF-8" },
      files,
      failed: (error) => told.push(error.message),
    });
    assert.equal(await host.read(10), undefined);
    assert.equal(host.write(1, bytes("x")), false);
    assert.equal(await host.files.open("magicfield.dat", Opening.read), -1);
    assert.equal(host.files.tryLock(1, true), LockResult.failed);
    assert.deepEqual(told, ["read broke", "write broke", "open broke", "lock broke"]);
    assert.equal(host.interactive, true);
    assert.equal(host.environment.LANG, "ja_JP.UTF-8");
  });

  it("crosses with the numbers that src/files/file_web.cc gives", () => {
    const source = fs.readFileSync(
      path.join(__dirname, "..", "..", "src", "files", "file_web.cc"),
      "utf8",
    );
    // enum class Name { kFirst = 0, kSecond = 1 }; as { first: 0, second: 1 }
    const cEnum = (name) => {
      const body = source.match(new RegExp(`enum class ${name} \\{([^}]*)\\}`))[1];
      return Object.fromEntries(
        [...body.matchAll(/k(\w+) = (\d+)/g)].map(([, key, value]) => [
          key[0].toLowerCase() + key.slice(1),
          Number(value),
        ]),
      );
    };
    assert.deepEqual(cEnum("Opening"), { ...Opening });
    assert.deepEqual(cEnum("HostLockResult"), { ...LockResult });
    assert.deepEqual(cEnum("HostRemoval"), { ...Removal });
  });
});

// The web build itself, under node, over a storage whose lock another tab
// takes (its lease ran out) as soon as it is granted: the program says the
// lock failed, not the read or write that failed for it, and nothing is
// written. Needs the build (scripts/build-web.sh).
describe("the program over a lock that is taken from it", () => {
  const built = path.join(
    path.dirname(path.resolve(process.env.SERYUKA_PAGE || "build-web/seryuka.html")),
    "seryuka.js",
  );
  const lacking = !fs.existsSync(built) && `${built} is not built (scripts/build-web.sh)`;
  const requireAll = process.env.SERYUKA_REQUIRE_ALL_TESTS === "1";
  const kLockFailed = "magicfield.datがロックできません Error10";
  const starter = fs.readFileSync(path.join(__dirname, "..", "..", "data", "magicfield.dat"));

  // A storage in memory whose lock is lost once it is taken: every use
  // after that fails as the page's lock records fail.
  function losingStorage() {
    const storage = memoryStorage();
    storage.files.set("magicfield.dat", new Uint8Array(starter));
    let lost = false;
    const lostLock = () => Object.assign(new Error("lost"), { name: "LockLostError" });
    for (const name of ["exists", "load", "store", "remove"]) {
      const own = storage[name];
      storage[name] = (...args) => (lost ? Promise.reject(lostLock()) : own(...args));
    }
    storage.lock = async () => {
      lost = true;
      return Object.assign(() => {}, { lost: () => lost });
    };
    return storage;
  }

  async function play(storage, answers) {
    const createSeryuka = require(built);
    const compiled = await WebAssembly.compile(fs.readFileSync(built.replace(/\.js$/, ".wasm")));
    const input = [new TextEncoder().encode(answers)];
    let output = "";
    const decoder = new TextDecoder();
    await runSeryuka(
      createSeryuka,
      compiled,
      {
        interactive: false,
        read: async (size) => {
          if (input[0].length === 0) return null;
          const bytes = input[0].subarray(0, size);
          input[0] = input[0].subarray(bytes.length);
          return bytes;
        },
        dropTypedAhead() {},
        write(stream, bytes) {
          if (stream === 1) output += decoder.decode(bytes, { stream: true });
          return true;
        },
        environment: { LANG: "ja_JP.UTF-8" },
        files: new HostFiles(storage),
        failed: (error) => assert.fail(`the host failed: ${error}`),
      },
      [],
    );
    return output;
  }

  it(
    "says Error10 for a save and a load whose lock was taken, and writes nothing",
    { skip: !requireAll && lacking },
    async () => {
      if (lacking) assert.fail(lacking);
      const cases = [
        ["a save", "S\nM\n1\n10\ny\nE\n.\nI\nO\n2\nY\n"],
        ["a load", "I\nI\n2\nY\n"],
      ];
      for (const [what, answers] of cases) {
        const storage = losingStorage();
        const output = await play(storage, answers);
        assert.ok(output.includes(kLockFailed), `${what}:\n${output}`);
        assert.ok(!output.includes("Error06"), `${what}:\n${output}`);
        assert.deepEqual([...storage.files.keys()], ["magicfield.dat"], what);
        assert.deepEqual(Buffer.from(storage.files.get("magicfield.dat")), starter, what);
      }
    },
  );
});
