// The page: the program at a terminal, the slot file kept in the browser,
// and the rooms around it wired together: the way out of a copy an
// interrupted save left (leftover.js), the file's download and upload
// (slot_file_transfer.js), the odds of the saved slots (odds_panel.js), the
// list made from the chances wanted (plan_panel.js) and the layout with its
// answer bar (layout.js), all on page_base.js.
"use strict";

page.storage = watchedStorage(browserStorage());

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

async function refreshOdds() {
  await showOdds();
  await showLeftover();
}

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
  if (failures.length > 0) sayAfter(failures.join(""));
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

function connectControls() {
  connectSlotFileTransfer(refreshOddsAfterChange);
  connectLeftover(refreshOddsAfterChange);
  connectPlanPanel(refreshOddsAfterChange);
  connectControl("restart", () => {
    startAtTerminal();
  });
  connectLayout(typed);
  document.getElementById("terminal").onclick = () => page.terminal.focus();
}

async function start() {
  page.terminal = openTerminal();
  window.seryukaPage = page; // for the browser tests
  fitTerminal();
  page.compiled = await WebAssembly.compile(bytesOfBase64(document.getElementById("module").text));
  await keepStarterFile();
  page.started = true;
  connectControls();
  refreshOdds().catch(showFailure);
  startAtTerminal();
}

start().catch((error) => say(`ページを始められませんでした: ${error ?? nameOf(error)}`));
