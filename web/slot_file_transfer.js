// The slot file to and from the player's disk: its download, and an upload
// that replaces the kept one once the player agrees.
"use strict";

// Replaces the kept slot file with one from disk, once the player agrees,
// and only when the browser took it whole (and the kept one is downloaded,
// where the player asked for that); `afterChange()` once it was tried. A
// file the load would find no slot in is said to be one before anything
// is replaced.
async function openFromDisk(file, byTouch, afterChange) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const dialog = document.getElementById("replace");
  dialog.querySelector(".name").textContent = `${file.name} (${bytes.length} バイト)`;
  dialog.querySelector(".warning").hidden = await looksLikeSlotFile(bytes);
  const answer = await ask(dialog);
  giveBackFocus(byTouch);
  if (answer === "download") {
    try {
      await downloadKept(kSlotFile);
    } catch (error) {
      say(
        `今の magicfield.dat をダウンロードできなかったので、置き換えませんでした (${nameOf(error)})。`,
      );
      return;
    }
  }
  if (answer !== "download" && answer !== "replace") return;
  try {
    await withSlotFileLocked(() => page.storage.store(kSlotFile, bytes));
    say(`${file.name} を magicfield.dat として保存しました。`);
  } catch (error) {
    say(
      `${file.name} はブラウザに保存できませんでした (${nameOf(error)})。今までの magicfield.dat はそのままです。`,
    );
  }
  await afterChange();
}

// The download and open controls; `afterChange()` once an upload may have
// changed the slot file.
function connectSlotFileTransfer(afterChange) {
  connectControl("download", () => downloadKept(kSlotFile));
  // The open control is a button, so that Tab reaches it; the chooser's
  // input is hidden.
  const upload = document.getElementById("upload");
  let openedByTouch = false;
  document.getElementById("open").addEventListener("click", (event) => {
    openedByTouch = tapped(event);
    upload.click();
  });
  upload.addEventListener("change", () => {
    const [file] = upload.files;
    upload.value = "";
    if (file) {
      // Once the file is read, what fails says so itself.
      openFromDisk(file, openedByTouch, afterChange).catch((error) =>
        say(`${file.name} を開けませんでした (${nameOf(error)})。`),
      );
    } else giveBackFocus(openedByTouch);
  });
  upload.addEventListener("cancel", () => giveBackFocus(openedByTouch));
}
