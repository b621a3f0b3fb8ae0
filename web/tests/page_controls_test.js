// The page's own controls in real browsers, headless: the way out of a
// leftover tempfiled.tmp, the focus after each control, Tab, the keys and
// pastes that type nothing, Backspace across the wrap, Ctrl-C, the answer
// bar on a phone, an upload that is no slot file and the starter file put
// back, the plan panel's rows and its save, in Chromium, Firefox and WebKit
// through web/tests/harness.js. The dialogues themselves are the
// transcripts' (played under node), the plan's arithmetic the program's.
//   SERYUKA_PAGE=build-web/seryuka.html node web/tests/run.js web/tests/
// SERYUKA_PAGE_ENGINES=webkit,firefox defines only those engines' tests.
"use strict";

const assert = require("node:assert/strict");
const crypto = require("node:crypto");
const fs = require("node:fs");
const path = require("node:path");
const { spawnSync } = require("node:child_process");
const { it } = require("node:test");
const { kWait, startEngine } = require("./harness.js");
const {
  answer,
  describeInEngines,
  keepFile,
  keptFile,
  openPage,
  pagePath,
  readsSoFar,
  screenRows,
  starter,
  terminalFocused,
  waitForReading,
} = require("./page_helpers.js");

const trimmed = async (page) => (await screenRows(page)).map((row) => row.trimEnd());

// The starter file with slot 3 set, as a save that was cut off leaves it
// in tempfiled.tmp beside the file.
const copyLines = starter.toString("latin1").split("\n");
copyLines[3] = copyLines[3].replace(/^ 00   00/, " 10   50");
const leftoverCopy = Buffer.from(copyLines.join("\n"), "latin1");

// Until an element that `selector` finds is there.
const waitForSelector = (page, selector) =>
  page.waitFor((selector) => document.querySelector(selector) !== null, selector);

// Until a row of the screen is `row`.
const waitForScreen = (page, row) =>
  page
    .waitFor((row) => {
      const buffer = window.seryukaPage.terminal.buffer.active;
      for (let y = 0; y < buffer.length; ++y) {
        if (buffer.getLine(y).translateToString(true).trimEnd() === row) return true;
      }
      return false;
    }, row)
    .catch(async () => assert.fail(`no row "${row}" in:\n${(await trimmed(page)).join("\n")}`));

// The status line, once it tells of `word`.
async function statusOnceItTells(page, word) {
  await page.waitFor((word) => document.getElementById("status").textContent.includes(word), word);
  return page.evaluate(() => document.getElementById("status").textContent);
}

// Chooses a file for the open control, as the file chooser would.
async function upload(page, profile, bytes) {
  const file = path.join(profile, "upload.dat");
  fs.writeFileSync(file, bytes);
  await page.upload("#upload", file);
  await waitForSelector(page, "#replace[open]");
}

// Waits for the terminal to have the keys again.
async function terminalTakesKeys(page, what) {
  await page
    .waitFor(() => document.activeElement === window.seryukaPage.terminal.textarea)
    .catch(() => assert.fail(`${what}: the terminal has not the focus`));
}

async function choose(page, dialog, value) {
  await waitForSelector(page, `#${dialog}[open]`);
  await page.click(`#${dialog} button[value="${value}"]`);
  await page.waitFor((id) => !document.getElementById(id).open, dialog);
}

const focusOn = (page, selector) =>
  page.evaluate((selector) => document.querySelector(selector).focus(), selector);

// What Chromium's accessibility tree holds of the terminal: the text of
// each of its rows, the text of the live region, and the input's name.
async function axTree(page) {
  const cdp = await page.cdp();
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  await cdp.detach();
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const textOf = (node) =>
    node.role?.value === "StaticText"
      ? node.name.value
      : (node.childIds || []).map((id) => textOf(byId.get(id))).join("");
  const named = (role, name) =>
    nodes.find((node) => node.role?.value === role && node.name?.value === name);
  // The nodes under one, itself first.
  const under = (node) => [node, ...(node.childIds || []).flatMap((id) => under(byId.get(id)))];
  const inTerminal = (role) =>
    under(named("region", "端末")).filter((node) => node.role?.value === role);
  const log = named("log", "端末の出力");
  return {
    rows: inTerminal("listitem").map(textOf),
    said: log ? textOf(log) : "",
    input: inTerminal("textbox")[0]?.name.value,
  };
}

// The same, from the elements a browser makes its tree of.
const a11yElements = (page) =>
  page.evaluate(() => ({
    rows: [...document.querySelectorAll("#terminal [role=listitem]")].map((row) => row.textContent),
    said: document.querySelector("#spoken p")?.textContent.replaceAll("\n", " ") ?? "",
    input: window.seryukaPage.terminal.textarea.getAttribute("aria-label"),
  }));

// What the page shows on a phone held upright (390x844): the hint and its
// control on one line, and the terminal's font and columns.
const portraitLooks = (page) =>
  page.evaluate(() => {
    const terminal = document.getElementById("terminal");
    const hint = document.getElementById("portrait-hint");
    const button = document.getElementById("larger-text");
    return {
      font: window.seryukaPage.terminal.options.fontSize,
      pressed: button.getAttribute("aria-pressed"),
      hintOnOneLine: hint.getBoundingClientRect().height < 2 * button.offsetHeight,
      hintRight: hint.lastElementChild.getBoundingClientRect().right,
      page: document.documentElement.clientWidth,
      pageScrolls: document.documentElement.scrollWidth > document.documentElement.clientWidth,
      panned: terminal.scrollLeft,
      pageScrolled: window.scrollX,
      // The 80 columns within the terminal's own width.
      columnsShown:
        terminal.querySelector(".xterm-screen").getBoundingClientRect().right <=
        terminal.getBoundingClientRect().right,
    };
  });

// 「文字を大きく」 pressed and pressed again on a phone held upright, with
// taps and a finger's drag where there is a touch screen.
async function portraitPhone(page, touch) {
  const before = await portraitLooks(page);
  assert.ok(before.hintOnOneLine && before.hintRight <= before.page, JSON.stringify(before));
  assert.ok(before.columnsShown && before.font < 11, JSON.stringify(before));
  const press = (selector) => (touch ? page.tap(selector) : page.click(selector));

  await press("#larger-text");
  if (touch) {
    // A finger drags the terminal's rows to the left.
    const cdp = await page.cdp();
    const finger = (type, x) =>
      cdp.send("Input.dispatchTouchEvent", {
        type,
        touchPoints: type === "touchEnd" ? [] : [{ x, y: 400 }],
      });
    await finger("touchStart", 300);
    for (let x = 280; x >= 100; x -= 20) await finger("touchMove", x);
    await finger("touchEnd");
    await cdp.detach();
  } else {
    await page.evaluate(() => document.getElementById("terminal").scrollBy(200, 0));
  }
  const larger = await portraitLooks(page);
  assert.equal(larger.pressed, "true");
  assert.ok(larger.font >= 11, `the larger font is ${larger.font} px`);
  assert.ok(larger.panned > 0 && !larger.columnsShown, JSON.stringify(larger));
  assert.ok(!larger.pageScrolls && larger.pageScrolled === 0, JSON.stringify(larger));
  // The panned terminal takes the keys as before.
  await press("#terminal");
  await answer(page, "S");
  assert.ok((await trimmed(page)).includes("魔法セットルーチン"));

  // Pressed again, the 80 columns fit the screen again (a little smaller
  // where the page, now longer than the screen, has a scrollbar that takes
  // room: Firefox's on a desktop).
  await press("#larger-text");
  const after = await portraitLooks(page);
  assert.equal(after.pressed, "false");
  assert.ok(after.columnsShown && after.font < 11 && !after.pageScrolls, JSON.stringify(after));
}

// What the built program says under node, in Japanese, over a folder that
// holds `slotFile`: its output and errors, and the slot file after it.
function programSays(folder, slotFile, ...args) {
  fs.mkdirSync(folder, { recursive: true });
  const kept = path.join(folder, "magicfield.dat");
  fs.writeFileSync(kept, slotFile);
  const node = path.join(__dirname, "..", "node.js");
  const program = path.join(path.dirname(pagePath), "seryuka.js");
  const run = spawnSync(process.execPath, [node, program, ...args], {
    cwd: folder,
    env: { ...process.env, LANG: "ja_JP.UTF-8", LC_ALL: "", LC_MESSAGES: "", LANGUAGE: "" },
    encoding: "utf8",
  });
  return { output: run.stdout, errors: run.stderr, file: fs.readFileSync(kept) };
}

// Presses Tab until the focus is on `selector`, at most `most` times.
async function tabTo(page, selector, most = 8) {
  for (let pressed = 0; pressed < most; ++pressed) {
    if (await page.evaluate((selector) => document.activeElement.matches(selector), selector))
      return;
    await page.press("Tab");
  }
  assert.fail(`Tab does not reach ${selector}`);
}

// The active element's accessible name, as the panel gives it.
const focusedName = (page) =>
  page.evaluate(() => document.activeElement.getAttribute("aria-label"));

// A row's magic chosen as the browser's own list would choose it.
const chooseMagic = (page, row, id) =>
  page.evaluate(
    (row, id) => {
      const magic = document.querySelectorAll("#plan-rows .plan-magic")[row];
      magic.value = String(id);
      magic.dispatchEvent(new Event("change", { bubbles: true }));
    },
    row,
    id,
  );

describeInEngines("the page's controls", (engine, session) => {
  const profile = () => session().profile;

  // The copy is there as the page starts, or comes behind its back, as
  // another tab's save leaves it: its buttons show once the program meets it.
  for (const [way, when] of [
    ["remove", "at the start"],
    ["restore", "at the program's Error08"],
  ]) {
    it(`gets out of a leftover tempfiled.tmp shown ${when}: ${way}, after its confirmation`, async () => {
      const page = await openPage(session());
      if (way === "restore") {
        // After the page's own look at its start, which would find it.
        await page.waitFor(() => document.getElementById("odds").textContent !== "");
        await page.evaluate(() =>
          window.seryukaPage.storage.whileLocked("magicfield.dat", async () => {}),
        );
      }
      await keepFile(page, "magicfield.dat", starter);
      await keepFile(page, "tempfiled.tmp", leftoverCopy);
      if (way === "remove") {
        await page.reload();
        await waitForReading(page);
        await waitForSelector(page, "#leftover:not([hidden])");
      }
      await answer(page, "I", "O", "1", "Y");
      assert.ok(
        (await trimmed(page)).some((row) => row.endsWith("tempfiled.tmpが残っています Error08")),
      );
      await waitForSelector(page, "#leftover:not([hidden])");

      // Nothing goes without the player's word.
      await page.click(`#${way}-copy`);
      await choose(page, `${way}-copy-dialog`, "cancel");
      await terminalTakesKeys(page, "declined");
      assert.deepEqual(await keptFile(page, "tempfiled.tmp"), leftoverCopy);

      // Clicked twice, as a double click on a slow device comes before the
      // dialog: the second click does nothing.
      await page.evaluate((id) => {
        const dialog = document.getElementById(`${id}-dialog`);
        window.dialogsShown = 0;
        const showModal = dialog.showModal;
        dialog.showModal = () => {
          ++window.dialogsShown;
          showModal.call(dialog);
        };
        document.getElementById(id).click();
        document.getElementById(id).click();
      }, `${way}-copy`);
      await choose(page, `${way}-copy-dialog`, way);
      await waitForSelector(page, "#leftover[hidden]");
      await terminalTakesKeys(page, way);
      // Once the slot file's lock is had again, a second click's work
      // would have begun.
      const afterwards = await page.evaluate(async (id) => {
        await window.seryukaPage.storage.whileLocked("magicfield.dat", async () => {});
        await new Promise((resolve) => setTimeout(resolve, 0));
        return {
          shown: window.dialogsShown,
          open: document.getElementById(`${id}-dialog`).open,
          status: document.getElementById("status").textContent,
        };
      }, `${way}-copy`);
      assert.deepEqual(afterwards, {
        shown: 1,
        open: false,
        status:
          way === "restore"
            ? "magicfield.dat を tempfiled.tmp の中身に戻しました。"
            : "tempfiled.tmp を削除しました。",
      });
      assert.equal(await keptFile(page, "tempfiled.tmp"), null);
      const kept = await keptFile(page, "magicfield.dat");
      assert.deepEqual(kept, way === "restore" ? leftoverCopy : starter);

      // The next save works, and keeps what was put back.
      await answer(page, "O", "1", "Y");
      assert.ok((await trimmed(page)).some((row) => row.endsWith("書き込みました")));
      const saved = (await keptFile(page, "magicfield.dat")).toString("latin1").split("\n");
      assert.equal(
        saved[3],
        (way === "restore" ? copyLines : starter.toString("latin1").split("\n"))[3],
      );
      await page.close();
    });
  }

  it("shows the way out of a copy that a save cut off in this tab leaves", async () => {
    const page = await openPage(session());
    // A save that works shows no copy, not even while it is half way.
    await page.evaluate(() => {
      const leftover = document.getElementById("leftover");
      window.leftoverShown = 0;
      const seen = () => (window.leftoverShown += leftover.hidden ? 0 : 1);
      new MutationObserver(seen).observe(leftover, { attributes: true });
    });
    await answer(page, "I", "O", "1", "Y");
    const shown = await page.evaluate(async () => {
      await window.seryukaPage.storage.whileLocked("magicfield.dat", async () => {});
      await new Promise((resolve) => setTimeout(resolve, 0));
      return window.leftoverShown;
    });
    assert.equal(shown, 0);
    // The browser's storage refuses the slot file's rewrite once the copy
    // is in, as a storage that was nearly full does.
    await page.evaluate(() => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (value, key) {
        if (key === "magicfield.dat") throw new DOMException("full", "QuotaExceededError");
        return put.call(this, value, key);
      };
    });
    await answer(page, "O", "1", "Y");
    assert.ok(await keptFile(page, "tempfiled.tmp"), (await trimmed(page)).join("\n"));
    await waitForSelector(page, "#leftover:not([hidden])");
    // The engine's later pages find none.
    await page.evaluate(() => window.seryukaPage.storage.remove("tempfiled.tmp"));
    await page.close();
  });

  // The way out of a copy acts only on the files the player was shown, and
  // puts the copy back before it removes it.
  it("leaves both files as they were when they change, or the store fails, while the copy's dialog is open", async () => {
    const page = await openPage(session());
    const otherCopy = Buffer.from(
      leftoverCopy.toString("latin1").replace(" 10 ", " 11 "),
      "latin1",
    );
    const otherFile = Buffer.from("mine\n", "latin1");
    const changed = "ファイルが変わっていたので、何もしませんでした。もう一度お試しください。";
    const changeCopy = () => keepFile(page, "tempfiled.tmp", otherCopy);
    const changeFile = () => keepFile(page, "magicfield.dat", otherFile);
    // As a storage that is nearly full refuses the slot file.
    const refuseSlotFile = () =>
      page.evaluate(() => {
        window.put = IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = function (value, key) {
          if (key === "magicfield.dat") throw new DOMException("full", "QuotaExceededError");
          return window.put.call(this, value, key);
        };
      });
    const cases = [
      // what, the way, done while the dialog is open, magicfield.dat and
      // tempfiled.tmp after it, the status line, the storage's line
      ["the copy changed, remove", "remove", changeCopy, starter, otherCopy, changed, ""],
      ["the copy changed, restore", "restore", changeCopy, starter, otherCopy, changed, ""],
      ["the slot file changed", "restore", changeFile, otherFile, leftoverCopy, changed, ""],
      [
        "the slot file's store refused",
        "restore",
        refuseSlotFile,
        starter,
        leftoverCopy,
        "tempfiled.tmp を片付けられませんでした (QuotaExceededError)。",
        "ブラウザの保存領域がいっぱいで、保存できませんでした。ほかのサイトのデータを消すなどして空きを作ってください。",
      ],
    ];
    const statusLine = () => page.evaluate(() => document.getElementById("status").textContent);
    for (const [what, way, meanwhile, file, copy, status, storageLine] of cases) {
      await keepFile(page, "magicfield.dat", starter);
      await keepFile(page, "tempfiled.tmp", leftoverCopy);
      await page.evaluate(() => {
        document.getElementById("status").textContent = "";
        window.dispatchEvent(new Event("focus")); // the page looks for the copy again
      });
      await waitForSelector(page, "#leftover:not([hidden])");
      await page.click(`#${way}-copy`);
      await waitForSelector(page, `#${way}-copy-dialog[open]`);
      await meanwhile();
      await choose(page, `${way}-copy-dialog`, way);
      await page
        .waitFor((status) => document.getElementById("status").textContent === status, status)
        .catch(async () => assert.fail(`${what}: the status line says ${await statusLine()}`));
      const told = await page.evaluate(() => {
        if (window.put) IDBObjectStore.prototype.put = window.put;
        window.put = undefined;
        const line = document.getElementById("storage-status");
        return line.hidden ? "" : line.textContent;
      });
      assert.equal(told, storageLine, what);
      assert.deepEqual(await keptFile(page, "magicfield.dat"), file, what);
      assert.deepEqual(await keptFile(page, "tempfiled.tmp"), copy, what);
    }
    // The engine's later pages find none.
    await keepFile(page, "magicfield.dat", starter);
    await page.evaluate(() => window.seryukaPage.storage.remove("tempfiled.tmp"));
    await page.close();
  });

  it("gives the keys back to the terminal after each control and dialog", async () => {
    const page = await openPage(session());
    const controls = [
      ["the download, clicked", () => page.click("#download")],
      [
        "the download, from the keyboard",
        async () => {
          await focusOn(page, "#download");
          await page.press("Enter");
        },
      ],
      [
        "the upload, declined",
        async () => {
          await upload(page, profile(), starter);
          await choose(page, "replace", "cancel");
        },
      ],
      [
        "the upload, closed with Escape",
        async () => {
          await upload(page, profile(), starter);
          await page.press("Escape");
          await page.waitFor(() => !document.getElementById("replace").open);
        },
      ],
      [
        "the upload, the download asked for before it failing",
        async () => {
          const before = await keptFile(page, "magicfield.dat");
          await upload(page, profile(), Buffer.from("mine\n", "latin1"));
          await page.evaluate(() => {
            window.get = IDBObjectStore.prototype.get;
            IDBObjectStore.prototype.get = () => {
              throw new DOMException("broken", "UnknownError");
            };
          });
          await choose(page, "replace", "download");
          const status = await statusOnceItTells(page, "ダウンロード");
          await page.evaluate(() => {
            IDBObjectStore.prototype.get = window.get;
          });
          assert.equal(
            status,
            "今の magicfield.dat をダウンロードできなかったので、置き換えませんでした (UnknownError)。",
          );
          assert.deepEqual(await keptFile(page, "magicfield.dat"), before);
        },
      ],
      [
        "the upload, taken, the odds failing after it",
        async () => {
          await upload(page, profile(), starter);
          // The odds' run cannot start, as on a device out of memory: the
          // file is stored all the same, and said to be.
          await page.evaluate(() => {
            window.compiled = window.seryukaPage.compiled;
            window.seryukaPage.compiled = null;
          });
          await choose(page, "replace", "replace");
          const status = await statusOnceItTells(page, "使用確率");
          await page.evaluate(() => {
            window.seryukaPage.compiled = window.compiled;
          });
          assert.equal(
            status,
            "upload.dat を magicfield.dat として保存しました。保存したスロットの使用確率を表示し直せませんでした (TypeError)。",
          );
          assert.deepEqual(await keptFile(page, "magicfield.dat"), starter);
        },
      ],
    ];
    for (const [name, use] of controls) {
      // Firefox's download panel takes the window's focus.
      await page.front();
      await use();
      await terminalTakesKeys(page, name);
    }
    await answer(page, "S");
    assert.ok((await trimmed(page)).includes("command : S"));
    await page.close();
  });

  it("moves with Tab through the controls and out of the terminal, and opens with Space", async () => {
    const page = await openPage(session());
    const focused = () =>
      page.evaluate(() =>
        document.activeElement === window.seryukaPage.terminal.textarea
          ? "terminal"
          : document.activeElement.id,
      );
    // Space on the open control asks for a file, as a click does.
    await page.evaluate(() => {
      window.chosen = 0;
      document.getElementById("upload").addEventListener("click", (event) => {
        ++window.chosen;
        event.preventDefault(); // no chooser in a headless test
      });
    });
    const order = [];
    const press = async (key, shift = false) => {
      await page.press(key, { shift });
      order.push(await focused());
    };
    await focusOn(page, "#download");
    await press("Tab");
    await page.press(" ");
    assert.equal(await page.evaluate(() => window.chosen), 1);
    await press("Tab");
    await press("Tab", true);
    await press("Tab");
    // The program got no Tab, nor anything else.
    await answer(page, "S");
    assert.ok((await trimmed(page)).includes("command : S"));
    // The last control: Tab leaves the page.
    await press("Tab");
    assert.deepEqual(order.slice(0, 4), ["open", "terminal", "open", "terminal"]);
    assert.notEqual(order[4], "terminal", "Tab leaves the terminal");
    await page.close();
  });

  it("types nothing for keys that type no text, nor for a paste of C1 controls", async () => {
    const page = await openPage(session());
    await page.type("S");
    const keys = [
      "ArrowLeft",
      "ArrowUp",
      "ArrowRight",
      "ArrowDown",
      "Home",
      "End",
      "PageUp",
      "PageDown",
      "Insert",
      "Delete",
      "F1",
      "F5",
      "F12",
      "Escape",
      "Tab",
    ];
    for (const key of keys) {
      await page.evaluate(() => window.seryukaPage.terminal.focus());
      await page.press(key);
    }
    // A paste of a C1 CSI that would clear the screen and one that asks
    // where the cursor is, which the terminal would answer as typed.
    await page.evaluate(() => window.seryukaPage.terminal.paste("M\u009b2J\u009b6n\u0085"));
    await page.evaluate(() => window.seryukaPage.terminal.focus());
    await answer(page, "");
    const rows = await trimmed(page);
    assert.ok(rows.includes("command : SM2J6n"), rows.join("\n"));
    assert.ok(
      rows.some((row) => row.includes("セリュカ シミュレータ")),
      "the screen is not cleared",
    );
    assert.ok(rows.includes("魔法セットルーチン"), rows.join("\n"));
    await page.close();
  });

  it("takes back with Backspace what is on screen, across the wrap and full-width", async () => {
    const page = await openPage(session());
    // After "command : " 69 columns leave one at the end of the row, where
    // a full-width character does not fit: it begins the next row. An
    // emoji takes two columns too.
    const typed = "x".repeat(69) + "あいう☕" + "y".repeat(40);
    await page.type(typed);
    const wrapped = await trimmed(page);
    assert.ok(wrapped.includes(`command : ${"x".repeat(69)}`), wrapped.join("\n"));
    assert.ok(wrapped.includes(`あいう☕${"y".repeat(40)}`), wrapped.join("\n"));
    await page.press("Backspace", { times: [...typed].length });
    const rows = await trimmed(page);
    const at = rows.lastIndexOf("command :");
    assert.ok(at >= 0, rows.join("\n"));
    assert.deepEqual(rows.slice(at + 1).filter(Boolean), [], rows.join("\n"));
    await answer(page, "S");
    assert.ok((await trimmed(page)).includes("command : S"));
    await page.close();
  });

  it("copies at Ctrl-C with text selected, and otherwise ends the program to start again", async () => {
    const page = await openPage(session());
    const control = (key) => page.press(key, { control: true });
    // With Caps Lock on, the key is a capital C.
    for (const key of ["c", "C"]) {
      await page.evaluate(() => window.seryukaPage.terminal.selectAll());
      await control(key);
    }
    await page.evaluate(() => window.seryukaPage.terminal.clearSelection());
    await page.type("ab");
    await control("c");
    await waitForSelector(page, "#restart:not([hidden])");
    // The terminal draws what it is given a moment later.
    await waitForScreen(page, "[seryuka を中断しました。Enter キーでもう一度始めます]");
    const rows = await trimmed(page);
    assert.equal(rows.filter((row) => row.startsWith("command : ")).length, 1, rows.join("\n"));
    assert.ok(rows.includes("command : ab^C"), rows.join("\n"));
    assert.ok(
      rows.includes("[seryuka を中断しました。Enter キーでもう一度始めます]"),
      rows.join("\n"),
    );

    await page.click("#restart");
    await waitForReading(page);
    await terminalTakesKeys(page, "the restart");
    await answer(page, "S");
    const banners = (await screenRows(page)).filter((row) => row.includes("セリュカ シミュレータ"));
    assert.equal(banners.length, 2);
    assert.ok((await trimmed(page)).includes("魔法セットルーチン"));
    await page.close();
  });

  it("drops an answer typed ahead of its prompt: S and E at once leave the set menu's prompt", async () => {
    const page = await openPage(session());
    const reads = await readsSoFar(page);
    await page.evaluate(() => window.seryukaPage.terminal.paste("S\rE\r"));
    await waitForReading(page, reads);
    // The program waits at the set menu still, however long it is given.
    await new Promise((resolve) => setTimeout(resolve, 200));
    const rows = (await trimmed(page)).filter(Boolean);
    assert.equal(rows.at(-1), "command :", rows.join("\n"));
    assert.equal(rows.at(-2), "処理内容の選択 ( H:Help )", rows.join("\n"));
    assert.equal(await readsSoFar(page), reads + 1);
    await page.close();
  });

  it("warns of an upload that holds no slot line before it replaces anything", async () => {
    const page = await openPage(session());
    const before = await keptFile(page, "magicfield.dat");
    const withCrLf = Buffer.from(starter.toString("latin1").replaceAll("\n", "\r\n"), "latin1");
    const files = [
      ["random bytes", crypto.randomBytes(4096), true],
      ["an empty file", Buffer.alloc(0), true],
      [
        "the header alone",
        Buffer.from(starter.toString("latin1").split("\n")[0] + "\n", "latin1"),
        true,
      ],
      ["a slot file", starter, false],
      ["a slot file with CR LF", withCrLf, false],
    ];
    for (const [name, bytes, warned] of files) {
      await upload(page, profile(), bytes);
      const shown = await page.evaluate(() => !document.querySelector("#replace .warning").hidden);
      assert.equal(shown, warned, name);
      await choose(page, "replace", "cancel");
    }
    assert.deepEqual(await keptFile(page, "magicfield.dat"), before);
    await page.close();
  });

  it("puts the starter file back for a missing or empty one, never over the player's", async () => {
    const page = await openPage(session());
    const mine = Buffer.from("mine\n", "latin1");
    for (const [kept, after] of [
      [Buffer.alloc(0), starter],
      [null, starter],
      [mine, mine],
    ]) {
      if (kept === null)
        await page.evaluate(() => window.seryukaPage.storage.remove("magicfield.dat"));
      else await keepFile(page, "magicfield.dat", kept);
      await page.reload();
      await waitForReading(page);
      assert.deepEqual(await keptFile(page, "magicfield.dat"), after);
    }
    // The site's data cleared under a running page is told as the
    // browser's, beside the program's own message.
    await page.evaluate(() => window.seryukaPage.storage.remove("magicfield.dat"));
    await answer(page, "I", "I");
    assert.ok((await trimmed(page)).includes("magicfield.datが開けません Error01"));
    const told = await page.evaluate(() => {
      const line = document.getElementById("storage-status");
      return line.hidden ? "" : line.textContent;
    });
    assert.match(told, /サイトのデータが消されたようです/);
    await page.close();
  });

  // What a screen reader reaches: Chromium's accessibility tree, through
  // its DevTools protocol; the others give none here (Firefox's snapshot
  // needs that protocol too), so the elements the tree is made from.
  it("puts the terminal's rows and each prompt in the accessibility tree, its input named in Japanese", async (t) => {
    const page = await openPage(session());
    const reached = engine.can.accessibilityTree ? () => axTree(page) : () => a11yElements(page);
    if (!engine.can.accessibilityTree) {
      t.diagnostic(`${engine.name}: no accessibility tree here; the elements it is made from`);
    }
    // The prompt is said at once, with all the program wrote before it.
    const said = (seen, words) => assert.match(seen.said, new RegExp(`${words}[^]*command :$`));
    await answer(page, "S");
    const afterS = await reached();
    said(afterS, "魔法セットルーチン");
    assert.equal(afterS.input, "端末の入力");
    assert.equal(await page.evaluate(() => document.documentElement.lang), "ja");
    // The rows follow the screen within a second: a grid row's magic
    // between its bars (Chromium's tree makes a run of spaces one).
    await answer(page, "M", "1", "10", "y", "E", "V");
    const gridRow = /\| +ファイア +\|/;
    let afterV;
    const until = Date.now() + kWait;
    do afterV = await reached();
    while (!afterV.rows.some((row) => gridRow.test(row)) && Date.now() < until);
    assert.ok(
      afterV.rows.some((row) => gridRow.test(row)),
      afterV.rows.join("\n"),
    );
    said(afterV, gridRow.source);
    await page.close();
  });

  it("makes a plan from rows by the keyboard alone and saves it once the player agrees", async () => {
    const page = await openPage(session());
    const folder = path.join(profile(), "plan");
    const text = (selector) =>
      page.evaluate((selector) => document.querySelector(selector).textContent, selector);
    const errorLine = () =>
      page.evaluate(() => {
        const line = document.getElementById("plan-error");
        return line.hidden ? "" : line.textContent;
      });
    const waitForText = (selector, wanted, what) =>
      page
        .waitFor(
          (selector, wanted) => document.querySelector(selector).textContent === wanted,
          selector,
          wanted,
        )
        .catch(async () => assert.fail(`${what}: ${selector} shows ${await text(selector)}`));
    await keepFile(page, "magicfield.dat", leftoverCopy);

    // A bad row: the program's own line, and no plan.
    await focusOn(page, "#plan-rows .plan-magic");
    await page.press("Tab");
    assert.equal(await focusedName(page), "1 行目の確率");
    await page.type("x");
    const bad = programSays(folder, starter, "--plan", "7=x").errors.trimEnd();
    await page
      .waitFor((bad) => document.getElementById("plan-error").textContent === bad, bad)
      .catch(async () => assert.fail(`the bad row is told as ${await errorLine()}`));
    assert.equal(await text("#plan-view"), "");

    // Two rows added by Enter on the add button, the first row removed by
    // Enter on its button: the rows are named anew, the focus stays there.
    await page.press("Tab", { times: 2 });
    await page.press("Enter");
    assert.equal(await focusedName(page), "2 行目の魔法");
    await chooseMagic(page, 1, 13);
    await page.press("Tab");
    await page.type("50");
    await page.press("Tab", { times: 2 });
    await page.press("Enter");
    assert.equal(await focusedName(page), "3 行目の魔法");
    await page.press("Tab");
    await page.type("25");
    await page.press("Enter");
    await page.press("Tab", { shift: true, times: 5 });
    assert.equal(await focusedName(page), "1 行目を削除");
    await page.press("Enter");
    assert.equal(await focusedName(page), "1 行目を削除");
    const rows = await page.evaluate(() =>
      [...document.querySelectorAll("#plan-rows li")].map((row) => [
        row.querySelector(".plan-magic").selectedOptions[0].textContent,
        row.querySelector(".plan-chance").value,
        row.querySelector(".plan-chance").getAttribute("aria-label"),
      ]),
    );
    // A new row takes the first magic that no row holds.
    assert.deepEqual(rows, [
      ["フレア", "50", "1 行目の確率"],
      ["デス", "25", "2 行目の確率"],
    ]);
    const plan = programSays(folder, starter, "--plan", "13=50", "8=25").output;
    await waitForText("#plan-view", plan, "the plan of the rows");
    assert.equal(await errorLine(), "");

    // The save, reached by Tab: its confirmation names the slot and what
    // the slot holds now, and nothing is saved without the player's word.
    await tabTo(page, "#plan-slot");
    await page.evaluate(() => {
      const slot = document.getElementById("plan-slot");
      slot.value = "3";
      slot.dispatchEvent(new Event("change", { bubbles: true }));
    });
    await page.press("Tab");
    assert.equal(await text(":focus"), "スロット 3 に保存");
    const confirm = async () => {
      await focusOn(page, "#plan-save");
      await page.press("Enter");
      await waitForSelector(page, "#plan-save-dialog[open]");
      return page.evaluate(() => document.querySelector("#plan-save-dialog form").innerText);
    };
    const held = programSays(folder, leftoverCopy, "--odds", "3").output;
    const asked = await confirm();
    assert.ok(asked.includes("作った魔法欄をスロット 3 に書き込みます。"), asked);
    assert.ok(asked.includes("今のスロット 3 の魔法欄は消えます。"), asked);
    assert.ok(asked.includes(held.trimEnd()), `${asked}\nshows not\n${held}`);
    assert.equal(await text(":focus"), "やめる");
    await page.press("Enter");
    await page.waitFor(() => !document.getElementById("plan-save-dialog").open);
    assert.deepEqual(await keptFile(page, "magicfield.dat"), leftoverCopy);

    // The slot changed while the player was asked: nothing is saved.
    await confirm();
    await keepFile(page, "magicfield.dat", starter);
    await page.press("Tab", { shift: true });
    await page.press("Enter");
    const changed =
      "スロット 3 の中身が変わっていたので、保存しませんでした。もう一度お試しください。";
    await statusOnceItTells(page, "変わっていた");
    assert.equal(await text("#status"), changed);
    assert.deepEqual(await keptFile(page, "magicfield.dat"), starter);

    // Saved: the program's file, its words, and the odds beside.
    await confirm();
    await page.press("Tab", { shift: true });
    await page.press("Enter");
    await statusOnceItTells(page, "書き込みました");
    assert.equal(await text("#status"), "スロット 3: 書き込みました");
    const saved = programSays(folder, starter, "--plan", "13=50", "8=25", "--save", "3").file;
    assert.deepEqual(await keptFile(page, "magicfield.dat"), saved);
    await waitForText("#odds", programSays(folder, saved, "--odds").output, "the odds after it");
    await keepFile(page, "magicfield.dat", starter);
    await page.close();
  });

  // Where no touch screen can be emulated: the layout at the phone's
  // size, and the bar's keys clicked from the page's script; not taps.
  // Said so rather than skipped: a skip fails where every test is required.
  it("fits the 80 columns and an answer bar on a phone, in both orientations", async (t) => {
    const touch = engine.can.touch;
    if (!touch) {
      t.diagnostic(
        `${engine.name}: no touch screen can be emulated here; the layout at a phone's size ` +
          "and the answer bar's keys are checked, not taps",
      );
    }
    for (const [width, height] of [
      [390, 844],
      [844, 390],
    ]) {
      const page = await openPage(session());
      // Chromium loads the page again for a touch screen; the others
      // fit it to the new size at the next frame.
      await page.viewport(width, height, { touch });
      await waitForReading(page);
      await page.evaluate(
        () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
      );
      const layout = await page.evaluate(() => {
        const box = (selector) => document.querySelector(selector).getBoundingClientRect();
        const names = [...document.querySelectorAll("#answers button")].map(
          (button) => button.getAttribute("aria-label") || button.textContent,
        );
        return {
          scrolls: document.documentElement.scrollWidth > document.documentElement.clientWidth,
          screen: box("#terminal .xterm-screen").right,
          terminal: box("#terminal").right,
          page: document.documentElement.clientWidth,
          columns: window.seryukaPage.terminal.cols,
          bar: document.getElementById("answers").offsetParent !== null,
          hint: document.getElementById("portrait-hint").offsetParent !== null,
          names,
        };
      });
      const size = `${width}x${height}`;
      assert.equal(layout.scrolls, false, `${size}: the page scrolls sideways`);
      if (layout.page > width && !engine.can.phoneWidth) {
        t.diagnostic(
          `${engine.name}: its window goes no narrower: asked for ${size}, the page is ` +
            `${layout.page} pixels wide, and its layout is checked at that width`,
        );
      } else assert.ok(layout.page <= width, `${size}: the page is ${layout.page} pixels wide`);
      assert.equal(layout.columns, 80);
      assert.ok(
        layout.screen <= layout.terminal && layout.terminal <= layout.page,
        JSON.stringify(layout),
      );
      assert.equal(layout.bar, touch, `${size}: the answer bar shows on touch screens alone`);
      const upright = height > width;
      assert.equal(layout.hint, touch && upright, `${size}: the hint at landscape`);
      const keys = [..."SMVRBIOEHYN", ..."1234567890", "-", ".", "Backspace", "Enter"];
      assert.deepEqual([...layout.names].sort(), [...keys].sort());

      // Taps type as keys do, and leave the on-screen keyboard closed.
      await page.evaluate(() => document.activeElement.blur());
      const press = (key) =>
        touch
          ? page.tap(`#answers button[data-key="${key}"]`)
          : page.evaluate(
              (key) => document.querySelector(`#answers button[data-key="${key}"]`).click(),
              key,
            );
      for (const key of ["E", "Backspace", "S"]) await press(key);
      const reads = await readsSoFar(page);
      await press("Enter");
      await waitForReading(page, reads);
      assert.ok((await trimmed(page)).includes("command : S"));
      assert.ok((await trimmed(page)).includes("魔法セットルーチン"));
      if (touch) {
        assert.equal(await terminalFocused(page), false, `${size}: a tap took the focus`);
        // A tap on the terminal brings the on-screen keyboard.
        await page.tap("#terminal");
        assert.ok(await terminalFocused(page));
      }
      await page.close();
    }
  });

  // Chromium emulates a touch screen, and a finger's drag; Firefox takes a
  // finger's pointer at its start alone, in a browser of its own, where the
  // control is clicked and the terminal panned by the page's script.
  it("pans a larger font in the terminal alone at the player's word, on a phone held upright", async (t) => {
    const touch = engine.can.touch;
    if (!touch && !engine.can.coarsePointer) {
      t.diagnostic(
        `${engine.name}: no finger's pointer can be emulated here; no phone held upright`,
      );
      return;
    }
    if (!touch) t.diagnostic(`${engine.name}: a finger's pointer without touches: clicks, no drag`);
    const phone = touch ? null : await startEngine(engine, { coarsePointer: true });
    try {
      const page = await openPage(phone ?? session());
      await page.viewport(390, 844, { touch });
      await waitForReading(page);
      await portraitPhone(page, touch);
      await page.close();
    } finally {
      await phone?.close();
    }
  });

  // Each slot's line of the odds, a bar of 32 # the longest, on a screen
  // of a desktop's size and a phone's.
  it("keeps each line of the odds panel on one line, a bar of 32 # too", async (t) => {
    const lines = starter.toString("latin1").split("\n");
    lines[1] = lines[1].replace(/^ 00/, " 50"); // アポカリプス alone: 100%, 32 #
    lines[2] = lines[2].replace(/^ 00   00   00/, " 10   50   08");
    const page = await openPage(session());
    await keepFile(page, "magicfield.dat", Buffer.from(lines.join("\n"), "latin1"));
    await page.reload();
    await waitForReading(page);
    await page.waitFor(() => document.getElementById("odds").textContent.includes("#".repeat(32)));
    for (const [width, height] of [
      [1280, 800],
      [390, 844],
    ]) {
      await page.viewport(width, height);
      await page.evaluate(
        () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
      );
      // Each line's boxes on one row, within the panel's width.
      const wrapped = await page.evaluate(() => {
        const odds = document.getElementById("odds");
        const text = odds.firstChild;
        const right = odds.getBoundingClientRect().right;
        const lines = [];
        let start = 0;
        for (const line of text.data.split("\n")) {
          const range = document.createRange();
          range.setStart(text, start);
          range.setEnd(text, start + line.length);
          start += line.length + 1;
          // A line's end may bring an empty box on the row before it.
          const boxes = [...range.getClientRects()].filter((box) => box.width > 0);
          const rows = new Set(boxes.map((box) => Math.round(box.top)));
          if (line && (rows.size !== 1 || boxes.some((box) => box.right > right + 0.5)))
            lines.push(line);
        }
        return { lines, page: document.documentElement.clientWidth };
      });
      if (wrapped.page > width && !engine.can.phoneWidth) {
        t.diagnostic(`${engine.name}: the odds at ${wrapped.page} pixels, not ${width}`);
      }
      assert.deepEqual(wrapped.lines, [], `${width}x${height}`);
    }
    await page.close();
  });
});
