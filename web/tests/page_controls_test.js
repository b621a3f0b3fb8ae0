// The page's own controls in real browsers, headless: the way out of a
// leftover tempfiled.tmp, the focus after each control, Tab, the keys and
// pastes that type nothing, Backspace across the wrap, Ctrl-C, the answer
// bar on a phone, an upload that is no slot file and the starter file put
// back. The dialogues themselves are the transcripts' (played under node).
//   SERYUKA_PAGE=build-web/seryuka.html node --test web/tests/
"use strict";

const assert = require("node:assert/strict");
const crypto = require("node:crypto");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { describe, it, after } = require("node:test");
const {
  answer,
  browsers,
  keepFile,
  keptFile,
  kWait,
  launch,
  missing,
  openPage,
  pageUrl,
  readsSoFar,
  screenRows,
  starter,
  terminalFocused,
  waitForReading,
} = require("./page_helpers.js");
const { requireAll } = require("./harness.js");

const trimmed = async (page) => (await screenRows(page)).map((row) => row.trimEnd());

// The starter file with slot 3 set, as a save that was cut off leaves it
// in tempfiled.tmp beside the file.
const copyLines = starter.toString("latin1").split("\n");
copyLines[3] = copyLines[3].replace(/^ 00   00/, " 10   50");
const leftoverCopy = Buffer.from(copyLines.join("\n"), "latin1");

// Chooses a file for the open control, as the file chooser would.
async function upload(page, profile, bytes) {
  const file = path.join(profile, "upload.dat");
  fs.writeFileSync(file, bytes);
  await (await page.$("#upload")).uploadFile(file);
  await page.waitForSelector("#replace[open]");
}

// Waits for the terminal to have the keys again.
async function terminalTakesKeys(page, what) {
  await page
    .waitForFunction(() => document.activeElement === window.seryukaPage.terminal.textarea, {
      timeout: kWait,
    })
    .catch(() => assert.fail(`${what}: the terminal has not the focus`));
}

async function choose(page, dialog, value) {
  await page.waitForSelector(`#${dialog}[open]`);
  await page.click(`#${dialog} button[value="${value}"]`);
  await page.waitForFunction((id) => !document.getElementById(id).open, {}, dialog);
}

for (const browser of browsers) {
  const lacking = missing(browser);
  describe(`the page's controls in ${browser.name}`, { skip: !requireAll && lacking }, () => {
    if (lacking) {
      it("has what it needs (SERYUKA_REQUIRE_ALL_TESTS=1)", () => assert.fail(lacking));
      return;
    }
    // The browser starts with the first test that runs, so that a run
    // that picks other tests by name starts none.
    let session;
    let profile;
    const started = async () => {
      if (session) return session;
      profile = fs.mkdtempSync(path.join(os.tmpdir(), "seryuka-controls-"));
      session = await launch(browser, profile);
      return session;
    };
    after(async () => {
      await session?.close();
      if (profile) fs.rmSync(profile, { recursive: true, force: true });
    });

    for (const way of ["remove", "restore"]) {
      it(`gets out of a leftover tempfiled.tmp: ${way}, after its confirmation`, async () => {
        const page = await openPage(await started());
        await keepFile(page, "magicfield.dat", starter);
        await keepFile(page, "tempfiled.tmp", leftoverCopy);
        await page.reload();
        await waitForReading(page);
        await page.waitForSelector("#leftover:not([hidden])", { timeout: kWait });
        await answer(page, "I", "O", "1", "Y");
        assert.ok(
          (await trimmed(page)).some((row) => row.endsWith("tempfiled.tmpが残っています Error08")),
        );

        // Nothing goes without the player's word.
        await page.click(`#${way}-copy`);
        await choose(page, `${way}-copy-dialog`, "cancel");
        await terminalTakesKeys(page, "declined");
        assert.deepEqual(await keptFile(page, "tempfiled.tmp"), leftoverCopy);

        await page.click(`#${way}-copy`);
        await choose(page, `${way}-copy-dialog`, way);
        await page.waitForSelector("#leftover[hidden]", { timeout: kWait });
        await terminalTakesKeys(page, way);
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

    it("gives the keys back to the terminal after each control and dialog", async () => {
      const page = await openPage(await started());
      const controls = [
        ["the download, clicked", () => page.click("#download")],
        [
          "the download, from the keyboard",
          async () => {
            await page.focus("#download");
            await page.keyboard.press("Enter");
          },
        ],
        [
          "the upload, declined",
          async () => {
            await upload(page, profile, starter);
            await choose(page, "replace", "cancel");
          },
        ],
        [
          "the upload, closed with Escape",
          async () => {
            await upload(page, profile, starter);
            await page.keyboard.press("Escape");
            await page.waitForFunction(() => !document.getElementById("replace").open);
          },
        ],
        [
          "the upload, taken",
          async () => {
            await upload(page, profile, starter);
            await choose(page, "replace", "replace");
            await page.waitForFunction(() => document.getElementById("status").textContent !== "");
          },
        ],
      ];
      for (const [name, use] of controls) {
        // Firefox's download panel takes the window's focus.
        await page.bringToFront();
        await use();
        await terminalTakesKeys(page, name);
      }
      await answer(page, "S");
      assert.ok((await trimmed(page)).includes("command : S"));
      await page.close();
    });

    it("moves with Tab through the controls and out of the terminal, and opens with Space", async () => {
      const page = await openPage(await started());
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
        if (shift) await page.keyboard.down("Shift");
        await page.keyboard.press(key);
        if (shift) await page.keyboard.up("Shift");
        order.push(await focused());
      };
      await page.focus("#download");
      await press("Tab");
      await page.keyboard.press(" ");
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
      const page = await openPage(await started());
      await page.keyboard.type("S");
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
        await page.keyboard.press(key);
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
      const page = await openPage(await started());
      // After "command : " 69 columns leave one at the end of the row, where
      // a full-width character does not fit: it begins the next row.
      const typed = "x".repeat(69) + "あいう" + "y".repeat(40);
      await page.keyboard.type(typed);
      const wrapped = await trimmed(page);
      assert.ok(wrapped.includes(`command : ${"x".repeat(69)}`), wrapped.join("\n"));
      assert.ok(wrapped.includes(`あいう${"y".repeat(40)}`), wrapped.join("\n"));
      for (const _ of [...typed]) await page.keyboard.press("Backspace");
      const rows = await trimmed(page);
      const at = rows.lastIndexOf("command :");
      assert.ok(at >= 0, rows.join("\n"));
      assert.deepEqual(rows.slice(at + 1).filter(Boolean), [], rows.join("\n"));
      await answer(page, "S");
      assert.ok((await trimmed(page)).includes("command : S"));
      await page.close();
    });

    it("copies at Ctrl-C with text selected, and otherwise ends the program to start again", async () => {
      const page = await openPage(await started());
      const control = async (key) => {
        await page.keyboard.down("Control");
        await page.keyboard.press(key);
        await page.keyboard.up("Control");
      };
      await page.evaluate(() => window.seryukaPage.terminal.selectAll());
      await control("c");
      await page.evaluate(() => window.seryukaPage.terminal.clearSelection());
      await page.keyboard.type("ab");
      await control("c");
      await page.waitForSelector("#restart:not([hidden])", { timeout: kWait });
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
      const banners = (await screenRows(page)).filter((row) =>
        row.includes("セリュカ シミュレータ"),
      );
      assert.equal(banners.length, 2);
      assert.ok((await trimmed(page)).includes("魔法セットルーチン"));
      await page.close();
    });

    it("drops an answer typed ahead of its prompt: S and E at once leave the set menu's prompt", async () => {
      const page = await openPage(await started());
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
      const page = await openPage(await started());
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
        await upload(page, profile, bytes);
        const shown = await page.evaluate(
          () => !document.querySelector("#replace .warning").hidden,
        );
        assert.equal(shown, warned, name);
        await choose(page, "replace", "cancel");
      }
      assert.deepEqual(await keptFile(page, "magicfield.dat"), before);
      await page.close();
    });

    it("puts the starter file back for a missing or empty one, never over the player's", async () => {
      const page = await openPage(await started());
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
      const told = await page.$eval("#storage-status", (line) =>
        line.hidden ? "" : line.textContent,
      );
      assert.match(told, /サイトのデータが消されたようです/);
      await page.close();
    });

    const noTouch = browser.name === "firefox" && "puppeteer emulates no touch screen in Firefox";
    // Left out where it cannot run, saying so, rather than skipped: a skip
    // fails where every test is required.
    it("fits the 80 columns and an answer bar on a phone, in both orientations", async (t) => {
      if (noTouch) {
        t.diagnostic(`${browser.name}: ${noTouch}; not checked`);
        return;
      }
      for (const [width, height] of [
        [390, 844],
        [844, 390],
      ]) {
        const page = await (await started()).newPage();
        await page.setViewport({ width, height, isMobile: true, hasTouch: true });
        await page.goto(pageUrl);
        await waitForReading(page);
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
            names,
          };
        });
        assert.equal(layout.scrolls, false, `${width}x${height}: the page scrolls sideways`);
        assert.equal(layout.columns, 80);
        assert.ok(
          layout.screen <= layout.terminal && layout.terminal <= layout.page,
          JSON.stringify(layout),
        );
        const keys = [..."SMVRBIOEHYN", ..."1234567890", "-", ".", "Backspace", "Enter"];
        assert.deepEqual([...layout.names].sort(), [...keys].sort());

        // Taps type as keys do, and leave the on-screen keyboard closed.
        await page.evaluate(() => document.activeElement.blur());
        const tap = async (name) => {
          const button = await page.$(`#answers button[data-key="${name}"]`);
          const { x, y, width, height } = await button.boundingBox();
          await page.touchscreen.tap(x + width / 2, y + height / 2);
        };
        for (const key of ["E", "Backspace", "S"]) await tap(key);
        const reads = await readsSoFar(page);
        await tap("Enter");
        await waitForReading(page, reads);
        assert.ok((await trimmed(page)).includes("command : S"));
        assert.ok((await trimmed(page)).includes("魔法セットルーチン"));
        assert.equal(
          await terminalFocused(page),
          false,
          `${width}x${height}: a tap took the focus`,
        );
        // A tap on the terminal brings the on-screen keyboard.
        const { x, y } = await (await page.$("#terminal")).boundingBox();
        await page.touchscreen.tap(x + 20, y + 20);
        assert.ok(await terminalFocused(page));
        await page.close();
      }
    });
  });
}
