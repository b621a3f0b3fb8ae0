// The page's storage for web/host_files.js: each file whole under its name
// in the browser's IndexedDB, which keeps it across reloads and restarts,
// and a lock of each file shared by every tab of the page: the browser's
// Web Locks, or where the page has none (served by plain http under a host
// name, which is no secure context) a lock record kept beside the files.
"use strict";

const kDatabaseName = "seryuka";
const kFileStore = "files";
// A lock record's lease: a tab that holds a lock renews it while it lives
// (every kLockRenewal, and at each use of the storage), so that the lock
// of a tab closed in a save is free again after at most kLockLease.
const kLockLease = 5000;
const kLockRenewal = 1000;
// How far ahead a lease may end, past which it is taken for one written
// before the clock was set back: a clock set back by less than a lease is
// borne.
const kLockFuture = 2 * kLockLease;
// How often a wait for a lock record tries it (the program's own tries
// have their own pause).
const kLockPoll = 10;

function request(done) {
  return new Promise((resolve, reject) => {
    done.onsuccess = () => resolve(done.result);
    done.onerror = () => reject(done.error);
  });
}

function openDatabase() {
  const opening = indexedDB.open(kDatabaseName, 1);
  opening.onupgradeneeded = () => opening.result.createObjectStore(kFileStore);
  return request(opening);
}

// One transaction on the store; resolves when it has been written, to what
// `work` gave, or to a request's result when it gave a request. `mode` may
// be a function, asked once the database is open, right as the
// transaction begins.
async function withStore(mode, work) {
  const database = await openDatabase();
  try {
    const transaction = database.transaction(
      kFileStore,
      typeof mode === "function" ? mode() : mode,
    );
    const result = work(transaction.objectStore(kFileStore), transaction);
    await new Promise((resolve, reject) => {
      transaction.oncomplete = resolve;
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error || new Error("aborted"));
    });
    return result instanceof IDBRequest ? result.result : result;
  } finally {
    database.close();
  }
}

// Resolves to a function that lets go of the lock (and resolves once it
// is let go), or null when another holds it now; never waits for the
// holder, so the answer is the same however slow the device: the program
// tries again until its own bound.
function tryWebLock(name, exclusive) {
  return new Promise((resolve, reject) => {
    const requested = navigator.locks.request(
      `seryuka ${name}`,
      { mode: exclusive ? "exclusive" : "shared", ifAvailable: true },
      (lock) => {
        if (lock === null) {
          resolve(null);
          return undefined;
        }
        return new Promise((letGo) =>
          resolve(() => {
            letGo();
            return requested.then(
              () => {},
              () => {},
            );
          }),
        );
      },
    );
    requested.catch(reject);
  });
}

// The lock records: one record a locked file, under a key that no file's
// name is, with the holders' owners, kinds and the end of their leases. A
// readwrite transaction on the store runs alone among every tab's, so a
// try reads the holders and adds itself at once. A holder whose lease ran
// out (its tab closed, or asleep) may be put out by another's try: so that
// it then writes nothing, each of its later uses of the storage first makes
// sure, in the same transaction, that it is still in the record.
function lockRecords() {
  const held = new Map(); // owner -> name
  let renewing = null;
  let nextOwner = 0;
  const tabOwner = `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;
  const keyOf = (name) => ["lock", name];
  // A lease that ends further ahead than kLockFuture was written before the
  // clock was set back: its holder may be long gone, and one still alive
  // then loses the lock, as when its lease runs out.
  const live = (holders, now) =>
    (holders || []).filter((holder) => holder.expires > now && holder.expires <= now + kLockFuture);

  // Within a readwrite transaction: renews every lock held here, and
  // aborts the transaction when one was lost.
  function renewHeld(store, transaction) {
    const now = Date.now();
    const names = new Set(held.values());
    for (const name of names) {
      const reading = store.get(keyOf(name));
      reading.onsuccess = () => {
        const holders = reading.result || [];
        const mine = [...held].filter(([, lockName]) => lockName === name).map(([owner]) => owner);
        if (!mine.every((owner) => holders.some((holder) => holder.owner === owner))) {
          transaction.abort();
          return;
        }
        for (const holder of holders) {
          if (mine.includes(holder.owner)) holder.expires = now + kLockLease;
        }
        store.put(holders, keyOf(name));
      };
    }
  }

  function keepRenewing() {
    if (renewing || held.size === 0) return;
    renewing = setInterval(() => {
      if (held.size === 0) {
        clearInterval(renewing);
        renewing = null;
        return;
      }
      // A lock lost meanwhile is met by the next use of the storage.
      withStore("readwrite", renewHeld).catch(() => {});
    }, kLockRenewal);
  }

  async function letGo(owner) {
    const name = held.get(owner);
    if (name === undefined) return;
    held.delete(owner);
    await withStore("readwrite", (store) => {
      const reading = store.get(keyOf(name));
      reading.onsuccess = () => {
        const holders = (reading.result || []).filter((holder) => holder.owner !== owner);
        if (holders.length === 0) store.delete(keyOf(name));
        else store.put(holders, keyOf(name));
      };
    });
  }

  async function tryLock(name, exclusive) {
    const owner = `${tabOwner}-${nextOwner++}`;
    const taken = await withStore("readwrite", (store, transaction) => {
      renewHeld(store, transaction);
      const reading = store.get(keyOf(name));
      const outcome = { taken: false };
      reading.onsuccess = () => {
        const now = Date.now();
        const holders = live(reading.result, now);
        const free = exclusive ? holders.length === 0 : !holders.some((holder) => holder.exclusive);
        if (!free) return;
        holders.push({ owner, exclusive, expires: now + kLockLease });
        store.put(holders, keyOf(name));
        outcome.taken = true;
      };
      return outcome;
    });
    if (!taken.taken) return null;
    held.set(owner, name);
    keepRenewing();
    return () => letGo(owner).catch(() => {}); // else the lease runs out by itself
  }

  // A page left for good lets go at once. One put away to be shown again
  // as it was (the back and forward cache) keeps its records, and its lease
  // runs out: when it comes back, what it was doing meets its lock lost,
  // and writes nothing, instead of writing as if no lock were held.
  addEventListener("pagehide", (event) => {
    if (event.persisted) return;
    for (const owner of [...held.keys()]) letGo(owner).catch(() => {});
  });

  return {
    tryLock,
    // The mode of a use of the storage, asked as its transaction begins,
    // and what it does first in it: the two agree, as nothing runs between.
    guarded: (mode) => () => (held.size > 0 ? "readwrite" : mode),
    renewHeld: (store, transaction) => {
      if (held.size > 0 && transaction.mode === "readwrite") renewHeld(store, transaction);
    },
  };
}

// `options.webLocks`: the browser's Web Locks, or null for the lock records
// (the page's tests use both); navigator.locks when left out.
function browserStorage(options = {}) {
  const webLocks = "webLocks" in options ? options.webLocks : navigator.locks || null;
  const records = webLocks ? null : lockRecords();
  // One use of the storage; with lock records, only while each lock held
  // here is still this page's.
  const use = (mode, work) =>
    records
      ? withStore(records.guarded(mode), (store, transaction) => {
          records.renewHeld(store, transaction);
          return work(store);
        })
      : withStore(mode, work);
  const tryLock = (name, exclusive) =>
    webLocks ? tryWebLock(name, exclusive) : records.tryLock(name, exclusive);

  return {
    // How this page locks its files, for the page to say.
    lockKind: webLocks ? "web-locks" : "records",
    async exists(name) {
      return (await use("readonly", (store) => store.count(name))) > 0;
    },
    async load(name) {
      const bytes = await use("readonly", (store) => store.get(name));
      if (bytes === undefined) throw new Error(`${name} is gone`);
      return bytes;
    },
    async store(name, bytes) {
      await use("readwrite", (store) => store.put(bytes, name));
    },
    async remove(name) {
      const count = await use("readwrite", (store) => {
        const counted = store.count(name);
        store.delete(name);
        return counted;
      });
      return count > 0;
    },
    // Resolves to a function that lets go of the lock (a promise of its
    // end), or null when another tab (or another open file here) holds it
    // now.
    lock: tryLock,
    // Runs `work` under the file's exclusive lock, waiting for it as long as
    // another holds it, as a save takes it, so that no tab's save or load
    // meets the file half done; resolves to what `work` gave.
    async whileLocked(name, work) {
      if (webLocks) return webLocks.request(`seryuka ${name}`, { mode: "exclusive" }, () => work());
      let release;
      while (!(release = await tryLock(name, true))) {
        await new Promise((resolve) => setTimeout(resolve, kLockPoll));
      }
      try {
        return await work();
      } finally {
        await release();
      }
    },
  };
}
