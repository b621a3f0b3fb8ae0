// The page: the program at a terminal, the slot file kept in the browser,
// its download and upload, a way out of a copy an interrupted save left,
// the odds of the saved slots beside, and on a touch screen a bar of the
// keys the program's answers take.
"use strict";

const kSlotFile = "magicfield.dat";
const kCopyFile = "tempfiled.tmp";
const kTerminalColumns = 80;
const kTerminalRows = 30;
const kLargestFont = 15; // px: the terminal's font where the screen is wide enough
const kSmallestFont = 4; // px: below this nothing is read, whatever the width
const kFewestRows = 16; // on a short screen, beside the answer bar
const kGap = 8; // px: between the terminal, the bar and the screen's edge
const kScrollbarWidth = 14; // px: the terminal's scrollbar, beside its columns (page.css)
// Slot k is line k of the file; line 0 is the header.
const kSlotLines = [1, 2, 3, 4, 5, 6, 7, 8];
const kPlaces = 32;
const kTokenLength = 3; // the load reads a number of at most three characters
// The tabs of the page tell each other of every change to tempfiled.tmp
// (where the browser carries messages between them).
const kTabsChannel = "seryuka tempfiled.tmp";

const page = {
  storage: null,
  compiled: null,
  terminal: null,
  cooked: null,
  spoken: null,
  running: true, // until the first run ends; Enter then starts another
  started: false, // once the starter file is in place
  tabs: typeof BroadcastChannel === "function" ? new BroadcastChannel(kTabsChannel) : null,
};

function bytesOfBase64(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

const sameBytes = (first, second) =>
  first.length === second.length && first.every((byte, index) => byte === second[index]);

function say(text) {
  document.getElementById("status").textContent = text;
}

// A failure of the page's own work, told on the page rather than lost.
function showFailure(error) {
  say(`ページの処理が失敗しました: ${error}`);
}

// The line of its own that tells what the browser's storage did, beside
// the program's message about the file; empty when all is well.
function sayOfStorage(text) {
  const line = document.getElementById("storage-status");
  line.textContent = text;
  line.hidden = text === "";
}

function storageFailed(error) {
  if (error && error.name === "QuotaExceededError") {
    sayOfStorage(
      "ブラウザの保存領域がいっぱいで、保存できませんでした。ほかのサイトのデータを消すなどして空きを作ってください。",
    );
  } else {
    sayOfStorage(`ブラウザの保存領域が使えませんでした (${(error && error.name) || error})。`);
  }
}

// The browser's storage, watched: every failure of it, and a slot file
// that has gone once it was in place (the site's data cleared), is told on
// the page as the browser's, whatever the program says of the file. The
// other tabs hear of a change to the copy before it is made, so that they
// hear of it even when this tab is closed or killed in the middle of it.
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
page.storage = watchedStorage(browserStorage());

// Work on the slot file under its exclusive lock, as a save takes it, so
// that no tab's save or load meets it half done.
function withSlotFileLocked(work) {
  return page.storage.whileLocked(kSlotFile, work);
}

const keptOrNull = async (name) =>
  (await page.storage.exists(name)) ? page.storage.load(name) : null;

// The starter file of eight empty slots, where the page keeps no slot file
// or an empty one (the site's data cleared, a save cut off with it); a
// file with anything in it is the player's and stays.
async function keepStarterFile() {
  await withSlotFileLocked(async () => {
    const kept = await keptOrNull(kSlotFile);
    if (kept === null || kept.length === 0) {
      await page.storage.store(kSlotFile, bytesOfBase64(document.getElementById("starter").text));
    }
  });
}

// Whether a line reads as a slot line: 32 numbers, each a run of at most
// three characters other than a space, with a character after the 32nd, as
// the load reads them, and each an optional sign and digits, as the save
// writes them. Random bytes read as numbers too, but not as these.
function readsAsSlotLine(line) {
  const isNumber = (token) => /^[+-]?[0-9]+$/.test(token);
  let numbers = 0;
  let token = "";
  for (const byte of line) {
    if (token.length === kTokenLength || (token.length > 0 && byte === 0x20)) {
      if (!isNumber(token)) return false;
      token = "";
      if (++numbers === kPlaces) return true;
    }
    if (byte !== 0x20) token += String.fromCharCode(byte);
  }
  return false;
}

// Whether any of the slots' lines of a file reads as a slot line.
function looksLikeSlotFile(bytes) {
  const lines = [];
  for (let start = 0; start <= bytes.length && lines.length <= kSlotLines.length;) {
    const end = bytes.indexOf(0x0a, start);
    lines.push(bytes.subarray(start, end < 0 ? bytes.length : end));
    if (end < 0) break;
    start = end + 1;
  }
  return kSlotLines.some((index) => index < lines.length && readsAsSlotLine(lines[index]));
}

function download(name, bytes) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

async function downloadKept(name) {
  const bytes = await keptOrNull(name);
  if (bytes !== null) download(name, bytes);
}

// The terminal takes the keys again after a button or a dialog; after a
// tap, the button only lets go, so that no on-screen keyboard covers the
// page unasked.
function giveBackFocus(byTouch) {
  if (byTouch) {
    document.activeElement?.blur();
  } else {
    page.terminal.focus();
  }
}

// Whether a click came from a touch screen.
const tapped = (event) => event && event.pointerType === "touch";

// Shows a confirmation and resolves to the value of the button chosen; an
// Escape gives "".
async function ask(dialog) {
  dialog.returnValue = "";
  dialog.showModal();
  return new Promise((resolve) =>
    dialog.addEventListener("close", () => resolve(dialog.returnValue), { once: true }),
  );
}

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
    dialog.querySelector(".warning").hidden = looksLikeSlotFile(copy);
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
    say(`tempfiled.tmp を片付けられませんでした (${error && error.name})。`);
  }
}

// The --odds report of the saved slots, from a run of its own.
async function showOdds() {
  const decoder = new TextDecoder();
  let text = "";
  const host = {
    interactive: false,
    read: async () => null,
    dropTypedAhead() {},
    write(stream, bytes) {
      text += decoder.decode(bytes, { stream: true });
      return true;
    },
    environment: pageEnvironment(),
    files: new HostFiles(page.storage),
    failed: showFailure,
  };
  await runSeryuka(createSeryuka, page.compiled, host, ["--odds"]);
  document.getElementById("odds").textContent = text;
}

async function refreshOdds() {
  await showOdds();
  await showLeftover();
}

const nameOf = (error) => (error && error.name) || error;

// The odds and the copy's buttons shown again after a change to the files
// that the status line tells: what fails now is said after it, as what it
// is, not as a failure of the change.
async function refreshOddsAfterChange() {
  const failures = [];
  await showOdds().catch((error) =>
    failures.push(`保存したスロットの使用確率を表示し直せませんでした (${nameOf(error)})。`),
  );
  await showLeftover().catch((error) =>
    failures.push(`tempfiled.tmp が残っているかを確かめられませんでした (${nameOf(error)})。`),
  );
  if (failures.length > 0) say(document.getElementById("status").textContent + failures.join(""));
}

function pageEnvironment() {
  const language = (navigator.language || "ja").replace("-", "_");
  return { LANG: `${language}.UTF-8` };
}

// The host's files of the program at the terminal: after each save the odds
// are shown again, and a copy that a save cut off in this tab leaves, or
// that the program finds, shows its buttons at once.
function terminalFiles() {
  const shown = { [kSlotFile]: refreshOdds, [kCopyFile]: showLeftover };
  return new HostFiles(page.storage, {
    stored: (name) => shown[name] && shown[name]().catch(showFailure),
    found: (name) => name === kCopyFile && showLeftover().catch(showFailure),
  });
}

// Text the page writes on the terminal itself, said at once.
function toScreen(text) {
  page.cooked.shown(text);
  page.spoken.heard(text);
  page.spoken.asked();
  page.terminal.write(text);
}

async function runAtTerminal() {
  page.running = true;
  document.getElementById("restart").hidden = true;
  page.cooked.restart();
  const host = {
    interactive: true,
    // The prompt is on the screen before the program waits for the answer,
    // and the line begins where the screen's cursor stands then.
    read: async (size) => {
      const echoes = page.cooked.echoes;
      await new Promise((resolve) => page.terminal.write("", resolve));
      if (page.cooked.echoes === echoes) page.cooked.cursorAt(page.terminal.buffer.active.cursorX);
      page.spoken.asked();
      return page.cooked.read(size);
    },
    dropTypedAhead: () => page.cooked.dropTypedAhead(),
    write(stream, bytes) {
      page.cooked.shown(bytes);
      page.spoken.heard(bytes);
      page.terminal.write(bytes);
      return true;
    },
    environment: pageEnvironment(),
    files: terminalFiles(),
    failed: showFailure,
  };
  await runSeryuka(createSeryuka, page.compiled, host, []);
  page.running = false;
  const ended = page.cooked.interrupted ? "中断しました" : "終了しました";
  toScreen(`\r\n[seryuka を${ended}。Enter キーでもう一度始めます]\r\n`);
  document.getElementById("restart").hidden = false;
  await refreshOdds();
}

// A run at the terminal whose failure is told, after which Enter or the
// button starts another.
function startAtTerminal() {
  runAtTerminal().catch((error) => {
    showFailure(error);
    page.running = false;
    document.getElementById("restart").hidden = false;
  });
}

// Replaces the kept slot file with one from disk, once the player agrees,
// and only when the browser took it whole (and the kept one is downloaded,
// where the player asked for that). A file the load would find no slot in
// is said to be one before anything is replaced.
async function openFromDisk(file, byTouch) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const dialog = document.getElementById("replace");
  dialog.querySelector(".name").textContent = `${file.name} (${bytes.length} バイト)`;
  dialog.querySelector(".warning").hidden = looksLikeSlotFile(bytes);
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
      `${file.name} はブラウザに保存できませんでした (${error && error.name})。今までの magicfield.dat はそのままです。`,
    );
  }
  await refreshOddsAfterChange();
}

// What the player types, by keys or the answer bar, as the terminal hands
// it on.
function typed(data) {
  if (!page.running) {
    if (data.includes("\r")) startAtTerminal();
    return;
  }
  page.cooked.type(data);
}

// Keys xterm.js leaves to the browser: Tab and Shift-Tab move the focus
// (the program has no use for a Tab), Ctrl-C copies where text is selected
// (without a selection it interrupts the program), and Ctrl-V pastes.
// WebKitGTK names Shift-Tab's key "Unidentified": its code says Tab. With
// Caps Lock on, the letters' keys are capitals.
function leftToBrowser(terminal, event) {
  if (event.key === "Tab" || event.code === "Tab") return true;
  const plainControl = event.ctrlKey && !event.altKey && !event.metaKey && !event.shiftKey;
  const letter = String(event.key).toLowerCase();
  return plainControl && (letter === "v" || (letter === "c" && terminal.hasSelection()));
}

// A text for the screen reader's live region: one line of the log, which
// holds only the last, so that the page stays small over a long game.
function speak(text) {
  const line = document.createElement("p");
  line.textContent = text;
  document.getElementById("spoken").replaceChildren(line);
}

// The terminal's rows are in the accessibility tree (xterm.js's screen
// reader mode), its input named in the page's language, and what the
// program writes is said at each prompt (SpokenOutput).
function openTerminal() {
  Terminal.strings.promptLabel = "端末の入力";
  const terminal = new Terminal({
    allowProposedApi: true,
    convertEol: true,
    cursorBlink: true,
    fontFamily: getComputedStyle(document.body).getPropertyValue("--terminal-fonts"),
    fontSize: kLargestFont,
    cols: kTerminalColumns,
    rows: kTerminalRows,
    scrollback: 5000,
    screenReaderMode: true,
  });
  terminal.loadAddon(new Unicode11Addon.Unicode11Addon());
  terminal.unicode.activeVersion = "11";
  terminal.open(document.getElementById("terminal"));
  terminal.attachCustomKeyEventHandler((event) => !leftToBrowser(terminal, event));
  page.cooked = new CookedTerminal((text) => terminal.write(text), kTerminalColumns);
  page.spoken = new SpokenOutput(speak);
  terminal.onData(typed);
  handOnTextWithoutKeys(terminal.textarea);
  terminal.focus();
  return terminal;
}

// In its screen reader mode xterm.js hands on no text that comes into its
// input without a key (an emoji picker, a voice, a browser's insertText),
// which it does otherwise: the page hands it on. Text that follows a key
// down is the key's (xterm.js has it), or an input method's, which xterm.js
// takes from the input itself; the key's input event or its key up ends it.
function handOnTextWithoutKeys(input) {
  let keyed = false;
  input.addEventListener("keydown", () => (keyed = true));
  input.addEventListener("keyup", () => (keyed = false));
  input.addEventListener("input", (event) => {
    const ownText = event.inputType === "insertText" && event.data && !event.isComposing;
    if (ownText && !keyed) typed(event.data);
    keyed = false;
  });
}

// The width of one column of the terminal's font at a size, as the
// terminal measures it: a run of one character.
function columnWidth(fontSize) {
  const probe = document.createElement("span");
  probe.style.cssText = `position:absolute;visibility:hidden;white-space:pre;font-size:${fontSize}px`;
  probe.style.fontFamily = page.terminal.options.fontFamily;
  probe.textContent = "W".repeat(32);
  document.body.append(probe);
  const width = probe.getBoundingClientRect().width / 32;
  probe.remove();
  return width;
}

// The 80 columns fit the width the page gives the terminal, and at least
// the fewest rows fit the height beside the answer bar: the font is as
// large as both allow, up to its size on a large screen.
function fitTerminal() {
  const terminal = page.terminal;
  const main = document.querySelector("main");
  const answers = document.getElementById("answers");
  // On a wide touch screen the answer bar stands beside the terminal.
  const beside = getComputedStyle(document.getElementById("play")).display === "flex";
  const width = main.clientWidth - kScrollbarWidth - (beside ? answers.offsetWidth + kGap : 0);
  const scale = (kTerminalColumns * columnWidth(100)) / 100;
  let fontSize = Math.min(kLargestFont, Math.floor((width / scale) * 4) / 4);
  while (fontSize > kSmallestFont && kTerminalColumns * columnWidth(fontSize) > width)
    fontSize -= 0.25;
  const bar = answers.offsetParent === null || beside ? 0 : answers.offsetHeight + kGap;
  const room = window.innerHeight - main.getBoundingClientRect().top - window.scrollY - bar - kGap;
  const rowHeight = terminal.element.querySelector(".xterm-screen").offsetHeight / terminal.rows;
  const rowPerFont = rowHeight / terminal.options.fontSize;
  if (rowPerFont > 0) {
    const fitsRows = Math.floor((room / kFewestRows / rowPerFont) * 4) / 4;
    fontSize = Math.max(kSmallestFont, Math.min(fontSize, fitsRows));
  }
  if (terminal.options.fontSize !== fontSize) terminal.options.fontSize = fontSize;
  if (rowPerFont > 0) {
    const rows = Math.floor(room / (rowPerFont * fontSize));
    const fitted = Math.max(kFewestRows, Math.min(kTerminalRows, rows));
    if (fitted !== terminal.rows) terminal.resize(kTerminalColumns, fitted);
  }
}

function connectControls() {
  // A click while the control's work is under way (a double click, before
  // its dialog opens) does nothing: a second run would act again, or tell
  // of the first's work as a change it found.
  const control = (id, work) => {
    const button = document.getElementById(id);
    let working = false;
    button.addEventListener("click", async (event) => {
      if (working) return;
      working = true;
      try {
        await work(tapped(event));
      } catch (error) {
        say(`「${button.textContent}」ができませんでした (${(error && error.name) || error})。`);
      } finally {
        working = false;
        giveBackFocus(tapped(event));
      }
    });
  };
  control("download", () => downloadKept(kSlotFile));
  control("download-copy", () => downloadKept(kCopyFile));
  control("remove-copy", () => settleLeftover(false).then(refreshOddsAfterChange));
  control("restore-copy", () => settleLeftover(true).then(refreshOddsAfterChange));
  control("restart", () => {
    startAtTerminal();
  });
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
      openFromDisk(file, openedByTouch).catch((error) =>
        say(`${file.name} を開けませんでした (${(error && error.name) || error})。`),
      );
    } else giveBackFocus(openedByTouch);
  });
  upload.addEventListener("cancel", () => giveBackFocus(openedByTouch));
  // A press on the answer bar keeps the focus where it is, so that no
  // on-screen keyboard opens; from the keyboard, the focus goes back.
  const answers = document.getElementById("answers");
  answers.addEventListener("pointerdown", (event) => event.preventDefault());
  answers.addEventListener("mousedown", (event) => event.preventDefault());
  for (const button of answers.querySelectorAll("button")) {
    const key = { Backspace: "\x7f", Enter: "\r" }[button.dataset.key] || button.dataset.key;
    button.addEventListener("click", (event) => {
      typed(key);
      if (event.detail === 0) page.terminal.focus();
    });
  }
  document.getElementById("terminal").onclick = () => page.terminal.focus();
  window.addEventListener("resize", fitTerminal);
}

async function start() {
  page.terminal = openTerminal();
  window.seryukaPage = page; // for the browser tests
  fitTerminal();
  page.compiled = await WebAssembly.compile(bytesOfBase64(document.getElementById("module").text));
  await keepStarterFile();
  page.started = true;
  connectControls();
  watchForLeftover();
  refreshOdds().catch(showFailure);
  startAtTerminal();
}

start().catch((error) => say(`ページを始められませんでした: ${error}`));
