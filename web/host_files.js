// The files the program opens, over a storage that keeps each file whole
// under its name: the browser's (web/page.js) or a folder's (web/node.js).
// A file that is written is stored whole when it is synced or closed, so a
// reader never meets half of it; a file read is fetched at its first read
// after the open or a rewind, which comes after its lock is taken. The
// answers are the ones src/files/file_web.cc expects.
//
// A storage has: exists(name), load(name) -> Uint8Array, store(name, bytes),
// remove(name) -> whether it was there, and lock(name, exclusive) -> a
// function that lets go of it (whose lost(), where it has one, tells that
// the lock was taken from it since), null when another holds it now (the
// try never waits), or undefined when the storage has no locks; each
// returns a promise, and a failure rejects it (a TimeoutError when the
// storage did not answer in time).
"use strict";

// The numbers that cross to the program, the same as
// src/files/file_web.cc's Opening, HostLockResult and HostRemoval.
const Opening = Object.freeze({ read: 0, save: 1, write: 2, create: 3 });
const LockResult = Object.freeze({ locked: 0, busy: 1, unsupported: 2, failed: 3 });
const Removal = Object.freeze({ removed: 0, missing: 1, failed: 2 });

function joined(chunks) {
  const size = chunks.reduce((total, chunk) => total + chunk.length, 0);
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return bytes;
}

class HostFiles {
  // `stored(name)`, when given, is called once a file that was stored (by
  // a sync or its close) is closed and no longer locked; `found(name)` once
  // a file opened for reading was there.
  constructor(storage, { stored, found } = {}) {
    this.storage = storage;
    this.stored = stored || (() => {});
    this.found = found || (() => {});
    this.handles = new Map();
    this.nextId = 1;
    // The names whose read failed while a lock was held here: until every
    // lock is let go they are not written, as a file that could not be read
    // may be there, and must not be written over unseen (a copy a save left).
    this.unread = new Set();
  }

  // The open file's number, or -1 when it cannot be opened (a read of a
  // missing file, a storage that fails). A save's file is not looked for
  // before its lock is taken: its first read, under the lock, finds it or
  // fails. A storage that did not answer in time leaves the name opened
  // too: its first read tells, and the try at a lock says busy meanwhile.
  async open(name, how) {
    let there;
    try {
      there = how === Opening.create || how === Opening.save || (await this.storage.exists(name));
    } catch (error) {
      this.readFailed(name);
      if (error?.name !== "TimeoutError") return -1;
      there = undefined;
    }
    if (there === false) return -1;
    if (how === Opening.read && there) this.found(name);
    const writing = how === Opening.write || how === Opening.create;
    const id = this.nextId++;
    this.handles.set(id, {
      name,
      writing,
      data: null,
      position: 0,
      chunks: writing ? [] : null,
      unstored: writing, // emptied or written, and not stored since
      stored: false, // stored at least once
      release: null,
    });
    return id;
  }

  async loaded(handle) {
    if (handle.data !== null) return handle.data;
    try {
      handle.data = await this.storage.load(handle.name);
    } catch (error) {
      this.readFailed(handle.name);
      throw error;
    }
    return handle.data;
  }

  readFailed(name) {
    if ([...this.handles.values()].some((handle) => handle.release)) this.unread.add(name);
  }

  // Up to `size` bytes from where the file stands; empty at its end,
  // undefined when reading failed.
  async read(id, size) {
    const handle = this.handles.get(id);
    if (!handle || handle.writing) return undefined;
    try {
      const data = await this.loaded(handle);
      const bytes = data.subarray(handle.position, handle.position + size);
      handle.position += bytes.length;
      return bytes;
    } catch {
      return undefined;
    }
  }

  write(id, bytes) {
    const handle = this.handles.get(id);
    if (!handle || !handle.writing) return false;
    handle.chunks.push(bytes);
    handle.unstored = true;
    return true;
  }

  // Makes the file being written end after its first `size` bytes.
  cut(id, size) {
    const handle = this.handles.get(id);
    if (!handle || !handle.writing) return false;
    const whole = joined(handle.chunks);
    const cut = new Uint8Array(size);
    cut.set(whole.subarray(0, Math.min(size, whole.length)));
    handle.chunks = [cut];
    handle.unstored = true;
    return true;
  }

  async sync(id) {
    const handle = this.handles.get(id);
    if (!handle) return false;
    if (!handle.unstored) return true;
    if (this.unread.has(handle.name)) return false;
    try {
      await this.storage.store(handle.name, joined(handle.chunks));
      handle.unstored = false;
      handle.stored = true;
      return true;
    } catch {
      return false;
    }
  }

  async close(id) {
    const handle = this.handles.get(id);
    if (!handle) return false;
    const synced = await this.sync(id);
    this.unlock(id);
    this.handles.delete(id);
    if (handle.stored) this.stored(handle.name);
    return synced;
  }

  // The size in bytes, or -1 when it cannot be told.
  async size(id) {
    const handle = this.handles.get(id);
    if (!handle) return -1;
    if (handle.writing) return handle.chunks.reduce((total, chunk) => total + chunk.length, 0);
    try {
      return (await this.loaded(handle)).length;
    } catch {
      return -1;
    }
  }

  // Back to the start, and what the storage holds now.
  rewind(id) {
    const handle = this.handles.get(id);
    if (!handle || handle.writing) return false;
    handle.position = 0;
    handle.data = null;
    return true;
  }

  sameFile(first, second) {
    return this.handles.get(first)?.name === this.handles.get(second)?.name;
  }

  async tryLock(id, exclusive) {
    const handle = this.handles.get(id);
    if (!handle) return LockResult.failed;
    this.unlock(id);
    try {
      const release = await this.storage.lock(handle.name, exclusive);
      if (release === undefined) return LockResult.unsupported;
      if (release === null) return LockResult.busy;
      handle.release = release;
      return LockResult.locked;
    } catch {
      return LockResult.failed;
    }
  }

  unlock(id) {
    const handle = this.handles.get(id);
    if (!handle || !handle.release) return;
    handle.release();
    handle.release = null;
    if (![...this.handles.values()].some((other) => other.release)) this.unread.clear();
  }

  // Whether the file's lock is still held: false once another took it, as
  // its lease ran out while the page slept (what failed then was the lock).
  lockKept(id) {
    return !this.handles.get(id)?.release?.lost?.();
  }

  async remove(name) {
    if (this.unread.has(name)) return Removal.failed;
    try {
      return (await this.storage.remove(name)) ? Removal.removed : Removal.missing;
    } catch {
      return Removal.failed;
    }
  }
}

if (typeof module !== "undefined") module.exports = { HostFiles, Opening, LockResult, Removal };
