// The page: the program at a terminal, the slot file kept in the browser,
// its download and upload, and the odds of the saved slots beside.
"use strict";

const kSlotFile = "magicfield.dat";
const kCopyFile = "tempfiled.tmp";

const page = {
  storage: browserStorage(),
  compiled: null,
  terminal: null,
  cooked: null,
  running: true,  // until the first run ends; Enter then starts another
};

function bytesOfBase64(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

function say(text) {
  document.getElementById("status").textContent = text;
}

// A failure of the page's own work, told on the page rather than lost.
function showFailure(error) {
  say(`ページの処理が失敗しました: ${error}`);
}

// Work on the slot file under its exclusive lock, as a save takes it, so
// that no tab's save or load meets it half done.
function withSlotFileLocked(work) {
  return page.storage.whileLocked(kSlotFile, work);
}

// The starter file of eight empty slots, only when the page keeps none.
async function keepStarterFile() {
  await withSlotFileLocked(async () => {
    if (!(await page.storage.exists(kSlotFile))) {
      await page.storage.store(kSlotFile, bytesOfBase64(document.getElementById("starter").text));
    }
  });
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
  if (await page.storage.exists(name)) download(name, await page.storage.load(name));
}

async function showCopyButton() {
  document.getElementById("download-copy").hidden = !(await page.storage.exists(kCopyFile));
}

// The --odds report of the saved slots, from a run of its own.
async function refreshOdds() {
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
    files: new SlotStore(page.storage),
    failed: showFailure,
  };
  await runSeryuka(createSeryuka, page.compiled, host, ["--odds"]);
  document.getElementById("odds").textContent = text;
  await showCopyButton();
}

function pageEnvironment() {
  const language = (navigator.language || "ja").replace("-", "_");
  return { LANG: `${language}.UTF-8` };
}

// The slot store of the program at the terminal: after each save the odds
// are shown again.
function terminalFiles() {
  return new SlotStore(page.storage, {
    stored: (name) => name === kSlotFile && refreshOdds().catch(showFailure),
  });
}

async function runAtTerminal() {
  page.running = true;
  document.getElementById("restart").hidden = true;
  page.cooked.dropTypedAhead();
  const host = {
    interactive: true,
    // The prompt is on the screen before the program waits for the answer.
    read: async (size) => {
      await new Promise((resolve) => page.terminal.write("", resolve));
      return page.cooked.read(size);
    },
    dropTypedAhead: () => page.cooked.dropTypedAhead(),
    write(stream, bytes) {
      page.terminal.write(bytes);
      return true;
    },
    environment: pageEnvironment(),
    files: terminalFiles(),
    failed: showFailure,
  };
  await runSeryuka(createSeryuka, page.compiled, host, []);
  page.running = false;
  page.terminal.write("\r\n[seryuka は終了しました。Enter キーでもう一度始めます]\r\n");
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
// and only when the browser took it whole.
async function openFromDisk(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const dialog = document.getElementById("replace");
  dialog.querySelector(".name").textContent = `${file.name} (${bytes.length} バイト)`;
  dialog.showModal();
  const answer = await new Promise((resolve) =>
    dialog.addEventListener("close", () => resolve(dialog.returnValue), { once: true }),
  );
  if (answer === "download") await downloadKept(kSlotFile);
  if (answer !== "download" && answer !== "replace") return;
  try {
    await withSlotFileLocked(() => page.storage.store(kSlotFile, bytes));
    say(`${file.name} を magicfield.dat として保存しました。`);
  } catch (error) {
    say(`${file.name} はブラウザに保存できませんでした (${error && error.name})。今までの magicfield.dat はそのままです。`);
  }
  await refreshOdds();
}

function openTerminal() {
  const terminal = new Terminal({
    allowProposedApi: true,
    convertEol: true,
    cursorBlink: true,
    fontFamily: getComputedStyle(document.body).getPropertyValue("--terminal-fonts"),
    fontSize: 15,
    cols: 80,
    rows: 30,
    scrollback: 5000,
  });
  terminal.loadAddon(new Unicode11Addon.Unicode11Addon());
  terminal.unicode.activeVersion = "11";
  terminal.open(document.getElementById("terminal"));
  page.cooked = new CookedTerminal((text) => terminal.write(text));
  terminal.onData((data) => {
    if (!page.running) {
      if (data.includes("\r")) startAtTerminal();
      return;
    }
    page.cooked.type(data);
  });
  terminal.focus();
  return terminal;
}

async function start() {
  page.terminal = openTerminal();
  window.seryukaPage = page;  // for the browser tests
  page.compiled = await WebAssembly.compile(bytesOfBase64(document.getElementById("module").text));
  await keepStarterFile();
  document.getElementById("download").onclick = () => downloadKept(kSlotFile).catch(showFailure);
  document.getElementById("download-copy").onclick = () => downloadKept(kCopyFile).catch(showFailure);
  document.getElementById("upload").onchange = (event) => {
    const [file] = event.target.files;
    event.target.value = "";
    if (file) openFromDisk(file).catch(showFailure);
  };
  document.getElementById("restart").onclick = () => {
    startAtTerminal();
    page.terminal.focus();
  };
  document.getElementById("terminal").onclick = () => page.terminal.focus();
  refreshOdds().catch(showFailure);
  startAtTerminal();
}

start().catch((error) => say(`ページを始められませんでした: ${error}`));
