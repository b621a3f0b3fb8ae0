// The way out of a tempfiled.tmp that an interrupted save left beside the
// slot file: its buttons beside the notice, to download the copy, remove
// it, or put it back as the slot file, each once the player agrees. The
// notice changes the room the terminal has (layout.js).
"use strict";

// The copy an interrupted save left shows its buttons beside the notice.
// It is looked for under the slot file's lock, once no save is half way (a
// save of a tab closed or killed half way lets go of it too). A look asked
// for while another waits for the lock is that one: it sees the same.
let waitingLook = null;
function showLeftover() {
  if (waitingLook) return waitingLook;
  const look = withSlotFileLocked(() => {
    waitingLook = null;
    return page.storage.exists(kCopyFile);
  }).then((kept) => {
    const leftover = document.getElementById("leftover");
    if (!kept && leftover.contains(document.activeElement)) page.terminal.focus();
    if (leftover.hidden !== !kept) {
      leftover.hidden = !kept;
      fitTerminal();
    }
  });
  waitingLook = look;
  look.catch(() => {
    if (waitingLook === look) waitingLook = null;
  });
  return look;
}

// A copy another tab's save left, when this tab can know of it: when that
// tab tells of it, when this tab is shown again or gets the focus, and
// when this tab's program meets it (its save or load says Error08).
function watchForLeftover() {
  const look = () => showLeftover().catch(showFailure);
  if (page.tabs) page.tabs.onmessage = look;
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "visible") look();
  });
  window.addEventListener("focus", look);
}

// The copy and the slot file as they are, read under the file's lock, so
// that no save is half way: null for the copy once it has gone.
function leftoverNow() {
  return withSlotFileLocked(async () => ({
    copy: await keptOrNull(kCopyFile),
    file: await keptOrNull(kSlotFile),
  }));
}

// Removes the copy, or puts it back as the slot file and removes it, once
// the player agrees, and only while the files are still the ones they
// were told of.
async function settleLeftover(putBack) {
  const { copy, file } = await leftoverNow();
  if (copy === null) {
    say("tempfiled.tmp はもうありません。");
    return;
  }
  const dialog = document.getElementById(putBack ? "restore-copy-dialog" : "remove-copy-dialog");
  dialog.querySelector(".size").textContent = copy.length;
  if (putBack) {
    dialog.querySelector(".current-size").textContent = file === null ? 0 : file.length;
    dialog.querySelector(".warning").hidden = await looksLikeSlotFile(copy);
  }
  const answer = await ask(dialog);
  if (answer === "download")
    download(putBack ? kSlotFile : kCopyFile, putBack ? file || new Uint8Array() : copy);
  if (answer !== "download" && answer !== (putBack ? "restore" : "remove")) return;
  try {
    const done = await withSlotFileLocked(async () => {
      const now = await keptOrNull(kCopyFile);
      if (now === null || !sameBytes(now, copy)) return false;
      if (putBack) {
        const current = await keptOrNull(kSlotFile);
        if ((current === null) !== (file === null) || (current && !sameBytes(current, file)))
          return false;
        await page.storage.store(kSlotFile, copy);
      }
      await page.storage.remove(kCopyFile);
      return true;
    });
    if (!done) {
      say("ファイルが変わっていたので、何もしませんでした。もう一度お試しください。");
    } else {
      say(
        putBack
          ? "magicfield.dat を tempfiled.tmp の中身に戻しました。"
          : "tempfiled.tmp を削除しました。",
      );
    }
  } catch (error) {
    say(`tempfiled.tmp を片付けられませんでした (${nameOf(error)})。`);
  }
}

// The copy's buttons, and the looks for a copy; `afterChange()` once the
// player's choice may have changed the files.
function connectLeftover(afterChange) {
  connectControl("download-copy", () => downloadKept(kCopyFile));
  connectControl("remove-copy", () => settleLeftover(false).then(afterChange));
  connectControl("restore-copy", () => settleLeftover(true).then(afterChange));
  watchForLeftover();
}
