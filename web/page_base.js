// The base the page's rooms stand on: the page's state, its two status
// lines, its confirmations, and the slot file's helpers they all use. It
// knows none of the rooms; page.js, last, wires them.
"use strict";

const kSlotFile = "magicfield.dat";
const kCopyFile = "tempfiled.tmp";
// The tabs of the page tell each other of every change to tempfiled.tmp
// (where the browser carries messages between them).
const kTabsChannel = "seryuka tempfiled.tmp";

const page = {
  storage: null,
  compiled: null,
  terminal: null,
  cooked: null,
  spoken: null, // what a screen reader is told of the program
  running: true, // until the first run ends; Enter then starts another
  started: false, // once the starter file is in place
  tabs: typeof BroadcastChannel === "function" ? new BroadcastChannel(kTabsChannel) : null,
};

// The reason a failure gives, for a message: the error's name, what was
// thrown where it is no error, and never "undefined".
const nameOf = (error) => error?.name || (error == null || error === "" ? "理由不明" : error);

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

// Adds to what the status line tells.
function sayAfter(text) {
  say(document.getElementById("status").textContent + text);
}

// A failure of the page's own work, told on the page rather than lost.
function showFailure(error) {
  const reason = error?.forPlayer ? error.message : (error ?? nameOf(error));
  say(`ページの処理が失敗しました: ${reason}`);
}

// The line of its own that tells what the browser's storage did, beside
// the program's message about the file; empty when all is well.
function sayOfStorage(text) {
  const line = document.getElementById("storage-status");
  line.textContent = text;
  line.hidden = text === "";
}

// Shows a confirmation and resolves to the value of the button chosen; an
// Escape gives "".
async function ask(dialog) {
  dialog.returnValue = "";
  dialog.showModal();
  return new Promise((resolve) =>
    dialog.addEventListener("close", () => resolve(dialog.returnValue), { once: true }),
  );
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

// A button that does `work(byTouch)`, whose failure the status line tells.
// A click while the work is under way (a double click, before its dialog
// opens) does nothing: a second run would act again, or tell of the
// first's work as a change it found.
function connectControl(id, work) {
  const button = document.getElementById(id);
  let working = false;
  button.addEventListener("click", async (event) => {
    if (working) return;
    working = true;
    try {
      await work(tapped(event));
    } catch (error) {
      say(`「${button.textContent}」ができませんでした (${nameOf(error)})。`);
    } finally {
      working = false;
      giveBackFocus(tapped(event));
    }
  });
}

// Work on the slot file under its exclusive lock, as a save takes it, so
// that no tab's save or load meets it half done.
function withSlotFileLocked(work) {
  return page.storage.whileLocked(kSlotFile, work);
}

const keptOrNull = async (name) =>
  (await page.storage.exists(name)) ? page.storage.load(name) : null;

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

// An instance of the module that runs nothing, for what the page asks of
// the program's own code; made at the first question, and kept.
let programCodeMade = null;
function programCode() {
  programCodeMade ??= new Promise((resolve, reject) => {
    createSeryuka({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(page.compiled, imports).then(receive, reject);
        return {};
      },
      onAbort: (what) => reject(new Error(`the module stopped: ${what}`)),
    }).then(resolve, reject);
  }).catch((error) => {
    programCodeMade = null; // the next question tries again
    throw error;
  });
  return programCodeMade;
}

// Whether any of the slots' lines of a file reads as a slot line that the
// save wrote, as the program's own load reads it.
async function looksLikeSlotFile(bytes) {
  const module = await programCode();
  const at = module._malloc(Math.max(bytes.length, 1));
  try {
    module.HEAPU8.set(bytes, at);
    return module._seryukaHoldsSlotLine(at, bytes.length) === 1;
  } finally {
    module._free(at);
  }
}

// The magics the ability can cast, in the catalogue's order, as the
// program numbers and names them: [number, name] each.
async function castableMagics() {
  const module = await programCode();
  return module
    .UTF8ToString(module._seryukaCastableMagics())
    .split("\n")
    .filter((line) => line !== "")
    .map((line) => {
      const [id, name] = line.split("\t");
      return [Number(id), name];
    });
}

function pageEnvironment() {
  const language = (navigator.language || "ja").replace("-", "_");
  return { LANG: `${language}.UTF-8` };
}
