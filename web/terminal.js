// A terminal in cooked mode over xterm.js, as a UTF-8 terminal on Linux
// gives the program: typed characters are echoed, Backspace takes back one
// whole character (two columns for a full-width one, across the wrap at the
// last column too), Ctrl-U the whole line, Enter sends the line, Ctrl-D
// sends what is typed, or ends the input at the start of a line, and Ctrl-C
// interrupts the program. A read takes at most one line, and the program's
// drop of typed-ahead input throws away every line not yet read and the one
// being typed. Keys that type no text (arrows, Home, F-keys: the escape
// sequences the terminal hands on) and every other control character, C0
// or C1, typed or pasted, are dropped: none reaches the line or the screen.
// Beside it, what a screen reader is told of the program at each prompt.
"use strict";

const kColumns = 80;
const kEnter = ["\r", "\n"];
const kBackspaces = ["\x7f", "\b"];
const kEndOfInput = "\x04";
const kInterrupt = "\x03";
const kKillLine = "\x15";
const kEscape = "\x1b";
const kTabStop = 8;

// The columns a character takes on the terminal's screen: xterm.js's
// Unicode 11 widths, which the page's terminal draws by (two for East Asian
// wide ones and emoji, none for combining marks), so that Backspace takes
// back exactly the cells a typed character took. The page loads the addon
// before this script; node finds it among the page's packages.
// src/text/encoding.cc's table, by which the program pads its own tables,
// is the C library's wcwidth and differs from this one in places.
const kWidths = unicode11Widths(
  typeof Unicode11Addon === "undefined" ? require("@xterm/addon-unicode11") : Unicode11Addon,
);

// The widths the addon gives a terminal it is loaded into.
function unicode11Widths(addon) {
  let widths = null;
  new addon.Unicode11Addon().activate({ unicode: { register: (given) => (widths = given) } });
  return widths;
}

function columnsOf(character) {
  return kWidths.wcwidth(character.codePointAt(0));
}

// A control character, C0, DEL or C1: the line takes none but the keys it
// uses, and a paste may hold any of them.
function isControl(character) {
  const code = character.codePointAt(0);
  return code < 0x20 || (code >= 0x7f && code <= 0x9f);
}

// Where the escape sequence that begins at `at` ends: a CSI (ESC [, its
// parameters and its final byte), an SS3 (ESC O and one character), or ESC
// and one character (Alt with a key).
function escapeEnd(data, at) {
  const next = data[at + 1];
  if (next === undefined) return at + 1;
  if (next !== "[") return next === "O" ? at + 3 : at + 2;
  const code = (index) => data.charCodeAt(index);
  let end = at + 2;
  while (end < data.length && code(end) >= 0x20 && code(end) <= 0x3f) ++end;
  return end < data.length && code(end) >= 0x40 && code(end) <= 0x7e ? end + 1 : end;
}

// Calls `take` with each character of `text` in turn, passing over every
// escape sequence whole.
function forEachCharacter(text, take) {
  for (let at = 0; at < text.length;) {
    if (text[at] === kEscape) {
      at = escapeEnd(text, at);
      continue;
    }
    const character = String.fromCodePoint(text.codePointAt(at));
    at += character.length;
    take(character);
  }
}

class CookedTerminal {
  // `show` puts text on the terminal's screen, `columns` wide.
  constructor(show, columns = kColumns) {
    this.show = show;
    this.columns = columns;
    this.encoder = new TextEncoder();
    this.decoder = new TextDecoder();
    // Where the cursor stands, as the screen has it once everything written
    // so far is drawn: a row counted from any start, and the column, which
    // is `columns` when the last column is filled and the wrap is pending.
    this.row = 0;
    this.column = 0;
    this.line = []; // the line being typed: {text, width, before, at} a character
    this.ready = []; // lines sent and not yet read, as bytes
    this.ended = false; // Ctrl-D at the start of a line, not yet read
    this.interrupted = false; // Ctrl-C: every read ends the input until the next run
    this.waiting = null;
    this.reads = 0; // reads that waited for the player, for the page's tests
    this.echoes = 0; // texts echoed, so that the page knows when its cursor is current
  }

  // Keys and pasted or composed text, as the terminal hands them on.
  type(data) {
    forEachCharacter(data, (character) => this.typeCharacter(character));
  }

  typeCharacter(character) {
    if (this.interrupted) return;
    if (kEnter.includes(character)) {
      this.echo("\r\n");
      this.send(this.text() + "\n");
    } else if (kBackspaces.includes(character)) {
      this.erase();
    } else if (character === kKillLine) {
      while (this.line.length > 0) this.erase();
    } else if (character === kEndOfInput) {
      if (this.line.length === 0) {
        this.ended = true;
        this.wake();
      } else {
        this.send(this.text());
      }
    } else if (character === kInterrupt) {
      this.interrupt();
    } else if (!isControl(character)) {
      this.add(character);
    }
  }

  text() {
    return this.line.map((typed) => typed.text).join("");
  }

  // A combining mark belongs to the character before it, and goes with it.
  add(character) {
    const width = columnsOf(character);
    if (width === 0) {
      const last = this.line[this.line.length - 1];
      if (last === undefined) return;
      last.text += character;
      this.echo(character);
      return;
    }
    const before = { row: this.row, column: this.column };
    // A character that does not fit in the row begins the next one.
    const wraps = this.column + width > this.columns;
    const at = wraps ? { row: this.row + 1, column: 0 } : before;
    this.line.push({ text: character, width, before, at });
    this.echo(character);
  }

  // Takes back the last character typed, clearing the cells it was drawn
  // in, on the row above if it wrapped. The cursor goes back to where it
  // stood before the character, or to the character's own cell where the
  // row before it was full.
  erase() {
    const gone = this.line.pop();
    if (gone === undefined) return;
    const back = gone.before.column < this.columns ? gone.before : gone.at;
    this.echo(this.moveTo(gone.at) + `\x1b[${gone.width}X` + this.moveTo(back));
  }

  // The sequence that moves the cursor up to an earlier place of the line.
  moveTo(place) {
    const up = this.row - place.row;
    const text = (up > 0 ? `\x1b[${up}A` : "") + `\x1b[${place.column + 1}G`;
    this.row = place.row;
    this.column = place.column;
    return text;
  }

  // Ctrl-C: the line and every line typed ahead go, and the program's next
  // read ends its input, as an interrupt ends it at a terminal, once a save
  // under way is done.
  interrupt() {
    this.echo("^C");
    this.line = [];
    this.ready = [];
    this.interrupted = true;
    this.wake();
  }

  echo(text) {
    ++this.echoes;
    this.shown(text);
    this.show(text);
  }

  // Follows the cursor over text the screen shows: the program's output,
  // which the host writes itself, as bytes or as text, and the echo.
  shown(output) {
    const text =
      typeof output === "string" ? output : this.decoder.decode(output, { stream: true });
    forEachCharacter(text, (character) => this.advance(character));
  }

  advance(character) {
    if (character === "\n") {
      // The terminal turns a line feed into a new line.
      ++this.row;
      this.column = 0;
    } else if (character === "\r") {
      this.column = 0;
    } else if (character === "\b") {
      this.column = Math.max(0, Math.min(this.column, this.columns - 1) - 1);
    } else if (character === "\t") {
      this.column = Math.min(this.columns - 1, (Math.floor(this.column / kTabStop) + 1) * kTabStop);
    } else if (!isControl(character)) {
      const width = columnsOf(character);
      if (width > 0 && this.column + width > this.columns) {
        ++this.row;
        this.column = 0;
      }
      this.column += width;
    }
  }

  // The column the screen's cursor stands at, told by the terminal once
  // all that was written is drawn and nothing is typed: where the line
  // begins.
  cursorAt(column) {
    if (this.line.length === 0) this.column = column;
  }

  send(text) {
    this.line = [];
    this.ready.push(this.encoder.encode(text));
    this.wake();
  }

  wake() {
    if (this.waiting) this.waiting();
    this.waiting = null;
  }

  // At most `size` bytes of the next line; null at the end of the input.
  async read(size) {
    while (this.ready.length === 0 && !this.ended && !this.interrupted) {
      ++this.reads;
      await new Promise((resolve) => (this.waiting = resolve));
    }
    if (this.interrupted) return null;
    if (this.ready.length === 0) {
      this.ended = false; // a terminal goes on after Ctrl-D
      return null;
    }
    const bytes = this.ready[0].subarray(0, size);
    this.ready[0] = this.ready[0].subarray(bytes.length);
    if (this.ready[0].length === 0) this.ready.shift();
    return bytes;
  }

  // A Ctrl-D not yet read goes too, as a terminal's flush drops it.
  dropTypedAhead() {
    this.ready = [];
    this.line = [];
    this.ended = false;
  }

  // A new run: nothing typed, and no interrupt.
  restart() {
    this.dropTypedAhead();
    this.interrupted = false;
  }
}

// What a screen reader hears of the program: the lines written since the
// program last asked for an answer, said together when it asks again, so
// that each prompt is heard with all that led to it. Blank lines, escape
// sequences and other control characters are not said; a tab is a space.
class SpokenOutput {
  // `say` hands a text to the page's live region.
  constructor(say) {
    this.say = say;
    this.decoder = new TextDecoder();
    this.heardSoFar = "";
  }

  // Text the screen shows, as bytes or as text.
  heard(output) {
    this.heardSoFar +=
      typeof output === "string" ? output : this.decoder.decode(output, { stream: true });
  }

  // The program asks (or the page, at the end of a run): what was written
  // since the last ask is said, once.
  asked() {
    const lines = [""];
    forEachCharacter(this.heardSoFar, (character) => {
      if (character === "\n") lines.push("");
      else if (character === "\t") lines[lines.length - 1] += " ";
      else if (!isControl(character)) lines[lines.length - 1] += character;
    });
    this.heardSoFar = "";
    const said = lines.map((line) => line.trim()).filter(Boolean);
    if (said.length > 0) this.say(said.join("\n"));
  }
}

if (typeof module !== "undefined") module.exports = { CookedTerminal, SpokenOutput, columnsOf };
