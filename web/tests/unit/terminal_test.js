// The page's cooked terminal without a browser: what reaches the line and
// what the screen shows, drawn on a small screen that wraps as xterm.js
// does (a character that does not fit in the row begins the next one).
//   node --test web/tests/unit/
"use strict";

const assert = require("node:assert/strict");
const { describe, it } = require("node:test");
const { Unicode11Addon } = require("@xterm/addon-unicode11");
const { CookedTerminal, SpokenOutput, columnsOf } = require("../../terminal.js");

const kColumns = 80;

// The cells of the rows written so far, and the cursor, moved by the few
// sequences the terminal writes: CUU (ESC [ n A), CHA (ESC [ n G) and ECH
// (ESC [ n X). Anything else below a space is kept, to be seen.
class Screen {
  constructor() {
    this.rows = [[]];
    this.row = 0;
    this.column = 0;
  }

  write(text) {
    for (let at = 0; at < text.length;) {
      const sequence = /^\x1b\[(\d*)([AGX])/.exec(text.slice(at));
      if (sequence) {
        this.control(Number(sequence[1] || 1), sequence[2]);
        at += sequence[0].length;
        continue;
      }
      const character = String.fromCodePoint(text.codePointAt(at));
      at += character.length;
      this.put(character);
    }
  }

  control(count, kind) {
    if (kind === "A") this.row = Math.max(0, this.row - count);
    if (kind === "G") this.column = count - 1;
    if (kind === "X") this.cells().fill(" ", this.column, this.column + count);
  }

  cells() {
    while (this.rows.length <= this.row) this.rows.push([]);
    const row = this.rows[this.row];
    while (row.length < kColumns) row.push(" ");
    return row;
  }

  put(character) {
    if (character === "\r") {
      this.column = 0;
    } else if (character === "\n") {
      ++this.row;
      this.column = 0;
    } else {
      const width = columnsOf(character);
      if (width === 0) {
        this.cells()[this.column - 1] += character;
        return;
      }
      if (this.column + width > kColumns) {
        ++this.row;
        this.column = 0;
      }
      const row = this.cells();
      row[this.column] = character;
      if (width === 2) row[this.column + 1] = "";
      this.column += width;
    }
  }

  text() {
    return this.rows.map((row) => row.join("").trimEnd());
  }
}

// A terminal whose program wrote `prompt`, as the page's host shows it.
function terminalAfter(prompt = "command : ") {
  const screen = new Screen();
  const shown = [];
  const terminal = new CookedTerminal((text) => {
    shown.push(text);
    screen.write(text);
  });
  screen.write(prompt);
  terminal.shown(new TextEncoder().encode(prompt));
  return { terminal, screen, shown };
}

// What the next read gives, or "waits" when it waits for the player: a
// read that waits stays, as the program's does, and takes the next line.
const reads = new Map();
async function nextRead(terminal) {
  if (!reads.has(terminal)) {
    const decoded = (bytes) => (bytes === null ? null : new TextDecoder().decode(bytes));
    reads.set(terminal, terminal.read(4096).then(decoded));
  }
  const waits = new Promise((resolve) => setImmediate(() => resolve("waits")));
  const read = await Promise.race([reads.get(terminal), waits]);
  if (read !== "waits") reads.delete(terminal);
  return read;
}

describe("the cooked terminal", () => {
  it("counts the columns of each character as the terminal draws it, by its Unicode 11 widths", () => {
    // The page's terminal loads this addon, and draws by its widths.
    let drawn = null;
    new Unicode11Addon().activate({ unicode: { register: (widths) => (drawn = widths) } });
    const differ = [];
    for (let code = 0x20; code <= 0x10ffff; ++code) {
      const control = code >= 0x7f && code <= 0x9f;
      const surrogate = code >= 0xd800 && code <= 0xdfff;
      if (control || surrogate) continue;
      const columns = columnsOf(String.fromCodePoint(code));
      if (columns !== drawn.wcwidth(code)) differ.push(`U+${code.toString(16)}: ${columns}`);
    }
    assert.deepEqual(differ.slice(0, 10), [], `${differ.length} characters differ`);
  });

  it("types nothing for keys that type no text, nor for C0 and C1 controls", async () => {
    const typed = [
      ["arrows", "\x1b[A\x1b[B\x1b[C\x1b[D"],
      ["Home, End in either mode", "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~"],
      ["Page keys, Insert, Delete", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~"],
      ["F-keys", "\x1bOP\x1bOS\x1b[15~\x1b[24~\x1b[1;2P"],
      ["with modifiers", "\x1b[1;5C\x1b[1;3D"],
      ["Escape", "\x1b"],
      ["Alt with a key", "\x1bx"],
      ["Tab and other C0", "\t\x00\x01\x07\x0b\x0c\x0e\x1a\x1c\x1f"],
      ["C1, pasted", "\u0080\u0085\u008d\u009b\u009c\u009d\u009f"],
      ["a terminal's answer to a query", "\x1b[12;40R\x1b[?1;2c"],
    ];
    for (const [name, keys] of typed) {
      const { terminal, screen, shown } = terminalAfter();
      // Each key as the terminal hands it on, by itself.
      for (const key of ["a", keys, "b", "\r"]) terminal.type(key);
      assert.equal(await nextRead(terminal), "ab\n", name);
      assert.equal(screen.text()[0], "command : ab", name);
      assert.deepEqual(shown, ["a", "b", "\r\n"], name);
    }
  });

  it("takes back what the screen shows with Backspace, across the wrap and wide characters", async () => {
    const cases = [
      // 45 characters after a prompt of 40 columns wrap after the 40th.
      { prompt: "x".repeat(38) + ": ", typed: "y".repeat(45) },
      // A wide character that does not fit in the last column begins the
      // next row, leaving the last cell empty.
      { prompt: "command : ", typed: "a".repeat(69) + "あ" + "い" + "う" },
      // A row filled to its last column, then more.
      { prompt: "command : ", typed: "b".repeat(70) + "ccc" + "ええ" },
      // Full-width characters only, over three rows.
      { prompt: "スロット : ", typed: "魔".repeat(90) },
      // Emoji that a Japanese input method gives, two columns each.
      { prompt: "command : ", typed: "a".repeat(67) + "⭐☕🉐✅x" },
      // A combining mark goes with the character before it.
      { prompt: "command : ", typed: "e\u0301".repeat(75) },
    ];
    for (const { prompt, typed } of cases) {
      const { terminal, screen } = terminalAfter(prompt);
      terminal.type(typed);
      const characters = typed.replace(/.\u0301/g, "e").length;
      terminal.type("\x7f".repeat(characters));
      assert.deepEqual(screen.text().filter(Boolean), [prompt.trimEnd()], typed);
      // What is typed next begins where the first character did.
      terminal.type("S\r");
      assert.equal(await nextRead(terminal), "S\n");
      assert.equal(screen.text()[0], `${prompt}S`);
    }
  });

  it("takes back part of a wrapped line, and the line with Ctrl-U", async () => {
    const { terminal, screen } = terminalAfter();
    terminal.type("a".repeat(69) + "あい");
    terminal.type("\x7f");
    assert.deepEqual(screen.text(), ["command : " + "a".repeat(69), "あ"]);
    terminal.type("\x7f\x7f");
    assert.deepEqual(screen.text().filter(Boolean), ["command : " + "a".repeat(68)]);
    terminal.type("\x15");
    assert.deepEqual(screen.text().filter(Boolean), ["command :"]);
    terminal.type("\r");
    assert.equal(await nextRead(terminal), "\n");
  });

  it("ends the program's input at Ctrl-C, after the line typed, until the next run", async () => {
    const { terminal, screen } = terminalAfter();
    terminal.type("S\rab\x03");
    assert.equal(await nextRead(terminal), null, "the line typed ahead goes too");
    assert.equal(screen.text()[1], "ab^C");
    // Every later read ends, though the program drops typed-ahead keys.
    terminal.dropTypedAhead();
    terminal.type("E\r");
    assert.equal(await nextRead(terminal), null);
    terminal.restart();
    terminal.type("E\r");
    assert.equal(await nextRead(terminal), "E\n");
  });

  it("reads one line at a time, and drops the lines typed ahead when asked", async () => {
    const { terminal } = terminalAfter();
    terminal.type("S\rE\r");
    assert.equal(await nextRead(terminal), "S\n");
    terminal.dropTypedAhead();
    assert.equal(await nextRead(terminal), "waits");
    // Ctrl-D sends what is typed, and at the start of a line ends the input.
    terminal.type("V\x04");
    assert.equal(await nextRead(terminal), "V");
    terminal.type("\x04");
    assert.equal(await nextRead(terminal), null);
    // A Ctrl-D typed ahead goes with the lines, as a terminal's flush drops it.
    terminal.type("\x04");
    terminal.dropTypedAhead();
    assert.equal(await nextRead(terminal), "waits");
  });
});

describe("what a screen reader is told", () => {
  it("says the lines written since the last prompt, once, when the program asks", () => {
    const said = [];
    const spoken = new SpokenOutput((text) => said.push(text));
    const bytes = (text) => new TextEncoder().encode(text);
    const asks = [
      // Blank lines are not said, nor the spaces around a line's words.
      ["the banner", [bytes("\n----\n  セリュカ\n\ncommand : ")], "----\nセリュカ\ncommand :"],
      // A character split between two writes is one.
      ["a split character", [bytes("魔法").subarray(0, 4), bytes("魔法").subarray(4)], "魔法"],
      ["nothing written", [], null],
      ["escapes and controls", ["\x1b[2K\x1b[1Gplace\t: \x07\r\n"], "place :"],
      ["the page's own line", ["\r\n[seryuka を終了しました]\r\n"], "[seryuka を終了しました]"],
    ];
    for (const [name, writes, expected] of asks) {
      said.length = 0;
      for (const output of writes) spoken.heard(output);
      spoken.asked();
      assert.deepEqual(said, expected === null ? [] : [expected], name);
    }
  });
});
