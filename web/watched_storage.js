// The browser's storage, watched: every failure of it, and a slot file
// that has gone once it was in place (the site's data cleared), is told on
// the page as the browser's, whatever the program says of the file.
"use strict";

function storageFailed(error) {
  if (nameOf(error) === "QuotaExceededError") {
    sayOfStorage(
      "ブラウザの保存領域がいっぱいで、保存できませんでした。ほかのサイトのデータを消すなどして空きを作ってください。",
    );
  } else if (nameOf(error) === "LockLostError") {
    sayOfStorage(
      "このタブが止まっている間に magicfield.dat のロックが切れ、ほかのタブが使いました。このタブの保存や読み込みは、何も書き込まずにやめました。もう一度行ってください。",
    );
  } else if (nameOf(error) === "TimeoutError") {
    sayOfStorage(
      "ブラウザの保存領域が時間内に答えませんでした。止まったままのタブ（スリープしたノートパソコンやスマートフォンの裏のタブ）が使っているようです。そのタブを開き直すか閉じてから、もう一度行ってください。",
    );
  } else {
    sayOfStorage(`ブラウザの保存領域が使えませんでした (${nameOf(error)})。`);
  }
}

// The other tabs hear of a change to the copy before it is made, so that
// they hear of it even when this tab is closed or killed in the middle of
// it.
function watchedStorage(storage) {
  const tellTabs = (name) => name === kCopyFile && page.tabs?.postMessage(name);
  const watched = {
    async exists(name) {
      const found = await storage.exists(name);
      if (name === kSlotFile && !found && page.started) {
        sayOfStorage(
          "ブラウザに保存していた magicfield.dat がありません。サイトのデータが消されたようです。ページを読み込み直すと、空のスロットの magicfield.dat から始めます。",
        );
      }
      return found;
    },
    async store(name, bytes) {
      tellTabs(name);
      await storage.store(name, bytes);
      if (name === kSlotFile) sayOfStorage("");
    },
    remove(name) {
      tellTabs(name);
      return storage.remove(name);
    },
  };
  return new Proxy(storage, {
    get(target, key) {
      const own = watched[key] || target[key];
      if (typeof own !== "function") return own;
      return (...args) => {
        const result = own.apply(watched[key] ? watched : target, args);
        if (result && typeof result.catch === "function") {
          return result.catch((error) => {
            storageFailed(error);
            throw error;
          });
        }
        return result;
      };
    },
  });
}
