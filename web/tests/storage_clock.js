// What the storage tests run inside a page (each engine's), on the page's
// own storage (web/browser_storage.js) and host's file store
// (web/host_files.js): a fake clock that the storage's leases and bounds
// run on, tabs made of storages in one page, a tab frozen inside a
// transaction, and the program's own wait for a lock. installStorageClock
// is run in the page (page.evaluate), and leaves it all in
// window.storageClock.
"use strict";

function installStorageClock() {
  // The program's wait for a lock (src/files/file.cc): a try every 10 ms
  // until 3 s have passed.
  const kLockWait = 3000;
  const kLockRetry = 10;
  // How long the tabs may wait, with no timer set, before it is a stall.
  const kStall = 5000;

  // Timers that fire only when the test moves the clock on.
  function fakeClock(start = Date.now()) {
    let now = start;
    let nextId = 1;
    const timers = new Map(); // id -> { at, work }
    const clock = {
      sleeping: 0, // how many wait in sleep()
      now: () => now,
      setTimeout(work, ms) {
        const id = nextId++;
        timers.set(id, { at: now + ms, work });
        return id;
      },
      clearTimeout: (id) => timers.delete(id),
      nextAt: () => Math.min(...[...timers.values()].map((timer) => timer.at)),
      // On to `at`, firing each timer due on the way, in order.
      advanceTo(at) {
        for (;;) {
          const due = [...timers].filter(([, timer]) => timer.at <= at);
          if (due.length === 0) break;
          const [id, timer] = due.reduce((first, other) =>
            other[1].at < first[1].at ? other : first,
          );
          timers.delete(id);
          now = Math.max(now, timer.at);
          timer.work();
        }
        now = Math.max(now, at);
      },
      sleep: (ms) =>
        new Promise((resolve) => {
          ++clock.sleeping;
          clock.setTimeout(() => {
            --clock.sleeping;
            resolve();
          }, ms);
        }),
    };
    return clock;
  }

  // Counts the storage's connections: every request opens one, and closes
  // it at its end. `looks` is how many were opened, `open` how many are
  // still open.
  function countConnections() {
    const open = indexedDB.open;
    const counted = { looks: 0, open: 0 };
    indexedDB.open = function (...args) {
      const opening = open.apply(this, args);
      ++counted.looks;
      ++counted.open;
      let closed = false;
      const closing = () => {
        if (closed) return;
        closed = true;
        --counted.open;
      };
      opening.addEventListener("error", closing);
      opening.addEventListener("success", () => {
        const database = opening.result;
        const close = database.close.bind(database);
        database.close = () => {
          closing();
          close();
        };
      });
      return opening;
    };
    counted.stop = () => {
      indexedDB.open = open;
    };
    return counted;
  }

  // A turn of the page's event loop, without the clamp of setTimeout's.
  const turn = () =>
    new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = resolve;
      channel.port2.postMessage(0);
    });

  // Runs the tabs' work (promises) to their ends, moving the clock on to its
  // next timer whenever every tab sleeps and no request is open, or no
  // request has ended for `patience` ms (one that waits behind a frozen tab
  // ends only by its bound).
  async function drive(clock, connections, work, patience) {
    let ended = 0;
    const results = work.map((promise) => promise.finally(() => ++ended));
    let still = performance.now();
    let open = connections.open;
    for (;;) {
      await turn();
      if (ended === work.length) break;
      if (connections.open !== open) {
        open = connections.open;
        still = performance.now();
      }
      const asleep = clock.sleeping === work.length - ended && connections.open === 0;
      if (!asleep && performance.now() - still < patience) continue;
      const at = clock.nextAt();
      if (at === Infinity) {
        // A request without a timer of its own (a Web Locks try) may be slow.
        if (performance.now() - still < kStall) continue;
        throw new Error("every tab waits, and no timer is set: a stall");
      }
      clock.advanceTo(at);
      still = performance.now();
    }
    return Promise.all(results);
  }

  // The tab of another's storage frozen inside a readwrite transaction, as
  // a phone's browser freezes a background tab: every other transaction
  // waits behind it until thaw().
  function freezeInTransaction() {
    return new Promise((resolve, reject) => {
      const opening = indexedDB.open("seryuka", 1);
      opening.onerror = () => reject(opening.error);
      opening.onsuccess = () => {
        const database = opening.result;
        const transaction = database.transaction("files", "readwrite");
        const store = transaction.objectStore("files");
        let frozen = true;
        const ended = new Promise((done) => (transaction.oncomplete = done));
        const stay = () => {
          if (frozen) store.get("frozen").onsuccess = stay;
        };
        stay();
        resolve({
          async thaw() {
            frozen = false;
            await ended;
            database.close();
          },
        });
      };
    });
  }

  // The program's wait for the lock of an open file; resolves to the last
  // answer (LockResult).
  async function programLock(files, id, clock, exclusive = true) {
    const deadline = clock.now() + kLockWait;
    for (;;) {
      const result = await files.tryLock(id, exclusive);
      if (result !== LockResult.busy || clock.now() >= deadline) return result;
      await clock.sleep(kLockRetry);
    }
  }

  // A page's storage of the kind ("web-locks" or "records") on the clock.
  const storageOf = (kind, clock) =>
    browserStorage(kind === "records" ? { webLocks: null, clock } : { clock });

  window.storageClock = {
    fakeClock,
    countConnections,
    drive,
    freezeInTransaction,
    programLock,
    storageOf,
    kLockWait,
  };
}

module.exports = { installStorageClock };
