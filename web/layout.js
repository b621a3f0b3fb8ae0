// The page's layout: the terminal's 80 columns fitted to the screen, on a
// phone too (held upright, a larger font at the player's word, the
// terminal panning sideways), the panels' text fitted beside it, and the
// answer bar of the keys the program's answers take, shown on touch screens.
"use strict";

const kTerminalColumns = 80;
const kTerminalRows = 30;
const kLargestFont = 15; // px: the terminal's font where the screen is wide enough
const kSmallestFont = 4; // px: below this nothing is read, whatever the width
const kFewestRows = 16; // on a short screen, beside the answer bar
const kGap = 8; // px: between the terminal, the bar and the screen's edge
const kScrollbarWidth = 14; // px: the terminal's scrollbar, beside its columns (page.css)
const kLargerFont = 12; // px: on a phone held upright, at the player's word
const kSmallestPanelFont = 8; // px: a panel's text, below which the panel scrolls sideways

// A touch screen held upright, where the 80 columns fit only a small font.
const portraitPhone = matchMedia("(pointer: coarse) and (orientation: portrait)");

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

// The font the 80 columns fit `width` at, up to its size on a large screen.
function fontForColumns(width) {
  const scale = (kTerminalColumns * columnWidth(100)) / 100;
  let fontSize = Math.min(kLargestFont, Math.floor((width / scale) * 4) / 4);
  while (fontSize > kSmallestFont && kTerminalColumns * columnWidth(fontSize) > width)
    fontSize -= 0.25;
  return fontSize;
}

// Whether the player asked for the larger font, and it applies: on a phone
// held upright.
const largerText = () =>
  portraitPhone.matches &&
  document.getElementById("larger-text").getAttribute("aria-pressed") === "true";

// The 80 columns fit the width the page gives the terminal, and at least
// the fewest rows fit the height beside the answer bar: the font is as
// large as both allow, up to its size on a large screen. With the larger
// font asked for, the rows fit the height and the columns pan. The panels
// beside it then fit the width it leaves them.
function fitTerminal() {
  const terminal = page.terminal;
  const main = document.querySelector("main");
  const answers = document.getElementById("answers");
  const screen = document.getElementById("terminal");
  // On a wide touch screen the answer bar stands beside the terminal.
  const beside = getComputedStyle(document.getElementById("play")).display === "flex";
  const larger = largerText();
  screen.classList.toggle("pans", larger);
  const width = main.clientWidth - kScrollbarWidth - (beside ? answers.offsetWidth + kGap : 0);
  let fontSize = larger ? kLargerFont : fontForColumns(width);
  const bar = answers.offsetParent === null || beside ? 0 : answers.offsetHeight + kGap;
  const room =
    window.innerHeight - screen.getBoundingClientRect().top - window.scrollY - bar - kGap;
  const drawnRows = terminal.element.querySelector(".xterm-screen");
  const rowPerFont = drawnRows.offsetHeight / terminal.rows / terminal.options.fontSize;
  if (rowPerFont > 0 && !larger) {
    const fitsRows = Math.floor((room / kFewestRows / rowPerFont) * 4) / 4;
    fontSize = Math.max(kSmallestFont, Math.min(fontSize, fitsRows));
  }
  if (terminal.options.fontSize !== fontSize) terminal.options.fontSize = fontSize;
  // The rows' height at the font now set: whole pixels, not in proportion.
  const rowHeight = drawnRows.offsetHeight / terminal.rows;
  if (rowHeight > 0) {
    const fitted = Math.max(kFewestRows, Math.min(kTerminalRows, Math.floor(room / rowHeight)));
    if (fitted !== terminal.rows) terminal.resize(kTerminalColumns, fitted);
  }
  for (const text of document.querySelectorAll(".panel pre")) fitPanelText(text);
}

// A panel's text keeps the program's columns, one line a line: its font is
// as large as the panel's width allows, up to the page's.
function fitPanelText(text) {
  text.style.fontSize = "";
  const overflows = () => text.scrollWidth > text.clientWidth;
  if (!overflows()) return;
  const natural = parseFloat(getComputedStyle(text).fontSize);
  const fits = (natural * text.clientWidth) / text.scrollWidth;
  let fontSize = Math.max(kSmallestPanelFont, Math.floor(fits * 4) / 4);
  text.style.fontSize = `${fontSize}px`;
  while (overflows() && fontSize > kSmallestPanelFont) {
    fontSize -= 0.25;
    text.style.fontSize = `${fontSize}px`;
  }
}

// The answer bar's keys type as `type(data)` does what the player types,
// the larger font comes and goes at its control, and the terminal is
// fitted again whenever the window changes.
function connectLayout(type) {
  connectControl("larger-text", () => {
    const button = document.getElementById("larger-text");
    const pressed = button.getAttribute("aria-pressed") === "true";
    button.setAttribute("aria-pressed", String(!pressed));
    fitTerminal();
  });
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
