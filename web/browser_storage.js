// The page's storage for web/slot_store.js: each file whole under its name
// in the browser's IndexedDB, which keeps it across reloads and restarts,
// and the browser's Web Locks as the file's lock, shared by every tab of
// the page.
"use strict";

const kDatabaseName = "seryuka";
const kFileStore = "files";
// How long one try at a lock waits for it; the program tries again until
// its own bound.
const kLockTryWait = 10;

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

// One transaction on the store; resolves when it has been written.
async function withStore(mode, work) {
  const database = await openDatabase();
  try {
    const transaction = database.transaction(kFileStore, mode);
    const result = work(transaction.objectStore(kFileStore));
    await new Promise((resolve, reject) => {
      transaction.oncomplete = resolve;
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error);
    });
    return result === undefined ? undefined : result.result;
  } finally {
    database.close();
  }
}

function browserStorage() {
  return {
    async exists(name) {
      return (await withStore("readonly", (store) => store.count(name))) > 0;
    },
    async load(name) {
      const bytes = await withStore("readonly", (store) => store.get(name));
      if (bytes === undefined) throw new Error(`${name} is gone`);
      return bytes;
    },
    async store(name, bytes) {
      await withStore("readwrite", (store) => store.put(bytes, name));
    },
    async remove(name) {
      return withStore("readwrite", (store) => {
        const counted = store.count(name);
        store.delete(name);
        return counted;
      }).then((count) => count > 0);
    },
    // Resolves to a function that lets go of the lock, or null when another
    // tab (or another open file here) holds it still after a short wait.
    // The wait is the page's own, so that a tab in the same process as the
    // holder lets it go on meanwhile.
    lock(name, exclusive) {
      if (!navigator.locks) return Promise.resolve(undefined);
      return new Promise((resolve, reject) => {
        navigator.locks
          .request(
            `seryuka ${name}`,
            { mode: exclusive ? "exclusive" : "shared", signal: AbortSignal.timeout(kLockTryWait) },
            (lock) => new Promise((release) => resolve(release)),
          )
          .catch((error) => (error.name === "TimeoutError" || error.name === "AbortError" ? resolve(null) : reject(error)));
      });
    },
  };
}
