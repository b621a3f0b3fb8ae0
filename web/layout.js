// The page's layout: the terminal's 80 columns fitted to the screen, on a
// phone too, and the answer bar of the keys the program's answers take,
// shown on touch screens.
"use strict";

const kTerminalColumns = 80;
const kTerminalRows = 30;
const kLargestFont = 15; // px: the terminal's font where the screen is wide enough
const kSmallestFont = 4; // px: below this nothing is read, whatever the width
const kFewestRows = 16; // on a short screen, beside the answer bar
const kGap = 8; // px: between the terminal, the bar and the screen's edge
const kScrollbarWidth = 14; // px: the terminal's scrollbar, beside its columns (page.css)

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

// The answer bar's keys type as `type(data)` does what the player types,
// and the terminal is fitted again whenever the window changes.
function connectLayout(type) {
  // A press on the answer bar keeps the focus where it is, so that no
  // on-screen keyboard opens; from the keyboard, the focus goes back.
  const answers = document.getElementById("answers");
  answers.addEventListener("pointerdown", (event) => event.preventDefault());
  answers.addEventListener("mousedown", (event) => event.preventDefault());
  for (const button of answers.querySelectorAll("button")) {
    const key = { Backspace: "\x7f", Enter: "\r" }[button.dataset.key] || button.dataset.key;
    button.addEventListener("click", (event) => {
      type(key);
      if (event.detail === 0) page.terminal.focus();
    });
  }
  window.addEventListener("resize", fitTerminal);
}
