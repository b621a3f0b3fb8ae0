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
const { seryukaHost } = require("../run.js");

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
