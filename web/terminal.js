// A terminal in cooked mode over xterm.js, as a UTF-8 terminal on Linux
// gives the program: typed characters are echoed, Backspace takes back one
// whole character (two columns for a full-width one), Enter sends the line,
// Ctrl-D sends what is typed, or ends the input at the start of a line. A
// read takes at most one line, and the program's drop of typed-ahead input
// throws away every line not yet read and the one being typed.
"use strict";

const kEndOfInput = "\x04";
const kBackspaces = ["\x7f", "\b"];
const kInterrupt = "\x03";

// src/text/encoding.cc has a table of its own, the C library's wcwidth, by
// which the program pads its tables for a UTF-8 terminal on Linux. The two
// differ on purpose at U+4DC0-4DFF (two columns there, one in Unicode 11).
// At U+2329-232A, U+FE10-FE19 and U+FE50-FE6B the table below gives one column
// where xterm.js's Unicode 11 widths give two: only the Backspace of such a
// typed character would show it.
//
// Columns a character takes: two for East Asian wide and full-width ones,
// as the terminal's Unicode 11 widths give them.
function columnsOf(character) {
  const code = character.codePointAt(0);
  const wide =
    (code >= 0x1100 && code <= 0x115f) ||
    (code >= 0x2e80 && code <= 0x303e) ||
    (code >= 0x3041 && code <= 0x33ff) ||
    (code >= 0x3400 && code <= 0x4dbf) ||
    (code >= 0x4e00 && code <= 0x9fff) ||
    (code >= 0xa000 && code <= 0xa4cf) ||
    (code >= 0xac00 && code <= 0xd7a3) ||
    (code >= 0xf900 && code <= 0xfaff) ||
    (code >= 0xfe30 && code <= 0xfe4f) ||
    (code >= 0xff00 && code <= 0xff60) ||
    (code >= 0xffe0 && code <= 0xffe6) ||
    (code >= 0x1f300 && code <= 0x1f64f) ||
    (code >= 0x20000 && code <= 0x3fffd);
  return wide ? 2 : 1;
}

class CookedTerminal {
  // `echo` shows text on the terminal.
  constructor(echo) {
    this.echo = echo;
    this.encoder = new TextEncoder();
    this.line = [];          // the characters of the line being typed
    this.ready = [];         // lines sent and not yet read, as bytes
    this.ended = false;      // Ctrl-D at the start of a line, not yet read
    this.waiting = null;
    this.reads = 0;          // reads that waited for the player, for the page's tests
  }

  // Keys and pasted or composed text, as the terminal hands them on.
  type(data) {
    for (const character of data) {
      if (character === "\r" || character === "\n") {
        this.echo("\r\n");
        this.send(this.line.join("") + "\n");
      } else if (kBackspaces.includes(character)) {
        const gone = this.line.pop();
        if (gone !== undefined) this.echo("\b \b".repeat(columnsOf(gone)));
      } else if (character === kEndOfInput) {
        if (this.line.length === 0) {
          this.ended = true;
          this.wake();
        } else {
          this.send(this.line.join(""));
        }
      } else if (character === kInterrupt) {
        this.echo("^C\r\n");
        this.line = [];
      } else if (character >= " " && character !== "\x1b") {
        this.line.push(character);
        this.echo(character);
      }
    }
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
    while (this.ready.length === 0 && !this.ended) {
      ++this.reads;
      await new Promise((resolve) => (this.waiting = resolve));
    }
    if (this.ready.length === 0) {
      this.ended = false;  // a terminal goes on after Ctrl-D
      return null;
    }
    const bytes = this.ready[0].subarray(0, size);
    this.ready[0] = this.ready[0].subarray(bytes.length);
    if (this.ready[0].length === 0) this.ready.shift();
    return bytes;
  }

  dropTypedAhead() {
    this.ready = [];
    this.line = [];
  }
}

if (typeof module !== "undefined") module.exports = { CookedTerminal, columnsOf };
