// The page's storage for web/host_files.js: each file whole under its name
// in the browser's IndexedDB, which keeps it across reloads and restarts,
// and a lock of each file shared by every tab of the page: the browser's
// Web Locks, or where the page has none (served by plain http under a host
// name, which is no secure context) a lock record kept beside the files.
// Every request answers within kRequestBound, even while another tab sits
// frozen inside a transaction (a phone's browser freezes background tabs
// so): the storage of every tab waits behind an open transaction, and a
// wait without an end would outlast the program's own bound on a lock.
"use strict";

const kDatabaseName = "seryuka";
const kFileStore = "files";
// How long a request of the storage may take: past it a lock try counts
// as busy and a read or a write as failed, and its transaction is aborted,
// so that it never lands later. Short beside the program's wait for a lock
// (3 s), which it may add to once at its end.
const kRequestBound = 400;
// A lock record's lease: a tab that holds a lock renews it while it lives
// (every kLockRenewal, and at each use of the storage), so that the lock
// of a tab closed in a save is free again after at most kLockLease.
const kLockLease = 5000;
const kLockRenewal = 1000;
// How far ahead a lease may end, past which it is taken for one written
// before the clock was set back: a clock set back by less than a lease is
// borne.
const kLockFuture = 2 * kLockLease;
// After a try found a lock record held by another, the next tries of this
// page answer so without a transaction for this long, unless a holder lets
// go meanwhile (it tells every tab, where the browser carries messages
// between them): a transaction every 10 ms from each waiting tab crowds out
// the holder's own on a slow device.
const kLockRecheck = 100;
const kLockChannel = "seryuka locks";

// The clock the storage's leases and bounds run on; the tests give a fake.
const realClock = {
  now: () => Date.now(),
  setTimeout: (work, ms) => setTimeout(work, ms),
  clearTimeout: (timer) => clearTimeout(timer),
};

// An error of the storage's own, whose message is written for the player.
function namedError(name, message) {
  const error = new Error(message);
  error.name = name;
  error.forPlayer = true;
  return error;
}

// The storage did not answer in time (another tab holds it in a
// transaction). The messages are the player's, should the page show one.
const timedOut = () => namedError("TimeoutError", "ブラウザの保存領域が時間内に答えませんでした");
// Another tab took a lock this page held, once its lease had run out while
// the page slept.
const lockLost = () =>
  namedError("LockLostError", "このタブが止まっている間にロックが切れ、ほかのタブが使いました");
// The transactions aborted because a lock held here was lost.
const abortedForLostLock = new WeakSet();

function openDatabase() {
  const opening = indexedDB.open(kDatabaseName, 1);
  opening.onupgradeneeded = () => opening.result.createObjectStore(kFileStore);
  return opening;
}

// One transaction on the store, within kRequestBound; resolves when it has
// been written, to what `work` gave, or to a request's result when it gave
// a request. `mode` may be a function, asked once the database is open,
// right as the transaction begins. Past the bound the transaction is
// aborted and the promise rejects with a TimeoutError, unless the
// transaction is already committing: then its end decides.
function withStore(mode, work, clock = realClock) {
  return new Promise((resolve, reject) => {
    let database = null;
    let transaction = null;
    let late = false;
    let settled = false;
    const finish = (settle, value) => {
      clock.clearTimeout(timer);
      database?.close();
      if (settled) return;
      settled = true;
      settle(value);
    };
    const timer = clock.setTimeout(() => {
      late = true;
      try {
        transaction?.abort();
      } catch {
        return; // committing, or done: its own event comes
      }
      finish(reject, timedOut());
    }, kRequestBound);
    const opening = openDatabase();
    opening.onerror = () => finish(reject, opening.error || namedError("UnknownError", "open"));
    opening.onsuccess = () => {
      database = opening.result;
      if (late) {
        database.close();
        return;
      }
      let result;
      try {
        transaction = database.transaction(kFileStore, typeof mode === "function" ? mode() : mode);
        result = work(transaction.objectStore(kFileStore), transaction);
      } catch (error) {
        finish(reject, error);
        return;
      }
      transaction.oncomplete = () =>
        finish(resolve, result instanceof IDBRequest ? result.result : result);
      // A request's error aborts the transaction too, with that error.
      transaction.onabort = () =>
        finish(
          reject,
          abortedForLostLock.has(transaction)
            ? lockLost()
            : transaction.error || namedError("AbortError", "the transaction was aborted"),
        );
    };
  });
}

// Resolves to a function that lets go of the lock (and resolves once it
// is let go), or null when another holds it now; never waits for the
// holder, so the answer is the same however slow the device: the program
// tries again until its own bound. It needs no bound of its own: the
// browser answers it without the storage, whatever another tab does there.
function tryWebLock(webLocks, name, exclusive) {
  return new Promise((resolve, reject) => {
    const requested = webLocks.request(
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

// Every lock records' of this page, told at once when one of them lets go;
// the other tabs' hear it on kLockChannel.
const pageRecords = new Set();

// The lock records: one record a locked file, under a key that no file's
// name is, with the holders' owners, kinds and the end of their leases. A
// readwrite transaction on the store runs alone among every tab's, so a
// try reads the holders and adds itself at once. A holder whose lease ran
// out (its tab closed, or asleep) may be put out by another's try: so that
// it then writes nothing, each of its later uses of the storage first makes
// sure, in the same transaction, that it is still in the record; once one
// has found it put out, every use fails at once until it lets go.
function lockRecords(clock) {
  const held = new Map(); // owner -> name
  const lost = new Set(); // owners found put out
  const busySince = new Map(); // name -> { [exclusive]: when a try found it held }
  const waiting = new Set(); // resolves of whileLocked's waits
  let renewing = null;
  let nextOwner = 0;
  const tabOwner = `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;
  const channel =
    typeof BroadcastChannel === "function" ? new BroadcastChannel(kLockChannel) : null;
  const keyOf = (name) => ["lock", name];
  // A lease that ends further ahead than kLockFuture was written before the
  // clock was set back: its holder may be long gone, and one still alive
  // then loses the lock, as when its lease runs out.
  const live = (holders, now) =>
    (holders || []).filter((holder) => holder.expires > now && holder.expires <= now + kLockFuture);

  // A holder let go of `name`, here or in another tab: the next try looks.
  const heard = (name) => {
    busySince.delete(name);
    for (const wake of waiting) wake();
    waiting.clear();
  };
  const records = { heard };
  pageRecords.add(records);
  if (channel) channel.onmessage = (event) => heard(event.data);
  const tellLetGo = (name) => {
    for (const other of pageRecords) other.heard(name);
    channel?.postMessage(name);
  };

  // Within a readwrite transaction: renews every lock held here, and
  // aborts the transaction when one was lost.
  function renewHeld(store, transaction) {
    const now = clock.now();
    const names = new Set(held.values());
    for (const name of names) {
      const reading = store.get(keyOf(name));
      reading.onsuccess = () => {
        const holders = reading.result || [];
        const mine = [...held].filter(([, lockName]) => lockName === name).map(([owner]) => owner);
        const putOut = mine.filter((owner) => !holders.some((holder) => holder.owner === owner));
        if (putOut.length > 0) {
          for (const owner of putOut) lost.add(owner);
          abortedForLostLock.add(transaction);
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
    if (renewing !== null || held.size === 0) return;
    renewing = clock.setTimeout(() => {
      renewing = null;
      if (held.size === 0) return;
      // A lock lost meanwhile is met by the next use of the storage.
      withStore("readwrite", renewHeld, clock).catch(() => {});
      keepRenewing();
    }, kLockRenewal);
  }

  async function letGo(owner) {
    const name = held.get(owner);
    if (name === undefined) return;
    held.delete(owner);
    if (lost.delete(owner)) return; // another holds it now
    await withStore(
      "readwrite",
      (store) => {
        const reading = store.get(keyOf(name));
        reading.onsuccess = () => {
          const holders = (reading.result || []).filter((holder) => holder.owner !== owner);
          if (holders.length === 0) store.delete(keyOf(name));
          else store.put(holders, keyOf(name));
        };
      },
      clock,
    );
    tellLetGo(name);
  }

  async function tryLock(name, exclusive) {
    const since = busySince.get(name)?.[exclusive];
    if (since !== undefined && clock.now() - since < kLockRecheck) return null;
    if (lost.size > 0) throw lockLost();
    const owner = `${tabOwner}-${nextOwner++}`;
    let taken;
    try {
      taken = await withStore(
        "readwrite",
        (store, transaction) => {
          renewHeld(store, transaction);
          const reading = store.get(keyOf(name));
          const outcome = { taken: false };
          reading.onsuccess = () => {
            const now = clock.now();
            const holders = live(reading.result, now);
            const free = exclusive
              ? holders.length === 0
              : !holders.some((holder) => holder.exclusive);
            if (!free) return;
            holders.push({ owner, exclusive, expires: now + kLockLease });
            store.put(holders, keyOf(name));
            outcome.taken = true;
          };
          return outcome;
        },
        clock,
      );
    } catch (error) {
      if (error.name !== "TimeoutError") throw error;
      taken = { taken: false }; // the storage is held: as busy as the lock
    }
    if (!taken.taken) {
      busySince.set(name, { ...busySince.get(name), [exclusive]: clock.now() });
      return null;
    }
    if (busySince.has(name)) delete busySince.get(name)[exclusive];
    held.set(owner, name);
    keepRenewing();
    const release = () => letGo(owner).catch(() => {}); // else the lease runs out by itself
    release.lost = () => lost.has(owner);
    return release;
  }

  // Until a holder lets go, or kLockRecheck has passed.
  const letGoOrRecheck = () =>
    new Promise((resolve) => {
      const done = () => {
        waiting.delete(done);
        resolve();
      };
      waiting.add(done);
      clock.setTimeout(done, kLockRecheck);
    });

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
    letGoOrRecheck,
    // A lock held here was found lost: nothing may be done under it.
    check() {
      if (lost.size > 0) throw lockLost();
    },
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
// `options.clock`: now(), setTimeout(work, ms) and clearTimeout(timer), of
// the page when left out.
function browserStorage(options = {}) {
  const webLocks = "webLocks" in options ? options.webLocks : navigator.locks || null;
  const clock = options.clock || realClock;
  const records = webLocks ? null : lockRecords(clock);
  // One use of the storage; with lock records, only while each lock held
  // here is still this page's.
  const use = async (mode, work) => {
    if (!records) return withStore(mode, work, clock);
    records.check();
    return withStore(
      records.guarded(mode),
      (store, transaction) => {
        records.renewHeld(store, transaction);
        return work(store);
      },
      clock,
    );
  };
  const tryLock = (name, exclusive) =>
    webLocks ? tryWebLock(webLocks, name, exclusive) : records.tryLock(name, exclusive);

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
    // now. The function's lost(), where it has one, tells whether another
    // tab took the lock since, as its lease had run out.
    lock: tryLock,
    // Runs `work` under the file's exclusive lock, waiting for it as long as
    // another holds it, as a save takes it, so that no tab's save or load
    // meets the file half done; resolves to what `work` gave.
    async whileLocked(name, work) {
      if (webLocks) return webLocks.request(`seryuka ${name}`, { mode: "exclusive" }, () => work());
      let release;
      while (!(release = await tryLock(name, true))) await records.letGoOrRecheck();
      try {
        return await work();
      } finally {
        await release();
      }
    },
  };
}
