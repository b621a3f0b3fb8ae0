// A player's view of the page, on the page objects of harness.js: its
// screen, its waits for an answer, the files it keeps.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { describe, it, before, after } = require("node:test");
const { engines, missing, startEngine, requireAll } = require("./harness.js");

const pagePath = path.resolve(process.env.SERYUKA_PAGE || "build-web/seryuka.html");
const pageUrl = `file://${pagePath}`;
const starter = fs.readFileSync(path.join(__dirname, "..", "..", "data", "magicfield.dat"));

// The terminal's screen, one string a row, each cell's characters, once it
// has taken in all that was written to it (it parses what it is given
// later, a frame's time at a time).
function screenRows(page) {
  return page.evaluate(async () => {
    const terminal = window.seryukaPage.terminal;
    await new Promise((resolve) => terminal.write("", resolve));
    const buffer = terminal.buffer.active;
    const rows = [];
    for (let y = 0; y < buffer.length; ++y) rows.push(buffer.getLine(y).translateToString(true));
    return rows;
  });
}

const readsSoFar = (page) => page.evaluate(() => window.seryukaPage.cooked.reads);

// Waits until the program waits for the player, after `reads` reads.
async function waitForReading(page, reads = 0) {
  try {
    await page.waitFor(
      (reads) =>
        window.seryukaPage?.cooked?.waiting != null && window.seryukaPage.cooked.reads > reads,
      reads,
    );
  } catch {
    const screen = await screenRows(page).catch(() => []);
    throw new Error(`the program waits for no answer; the screen:\n${screen.join("\n")}`);
  }
}

// Types each answer once the program waits for it, as a player would.
async function answer(page, ...answers) {
  await page.front();
  for (const text of answers) {
    const reads = await readsSoFar(page);
    if (text) await page.type(text);
    await page.press("Enter");
    await waitForReading(page, reads);
  }
}

// A file the page keeps, or null.
async function keptFile(page, name) {
  const bytes = await page.evaluate(async (name) => {
    const storage = window.seryukaPage.storage;
    return (await storage.exists(name)) ? Array.from(await storage.load(name)) : null;
  }, name);
  return bytes === null ? null : Buffer.from(bytes);
}

async function keepFile(page, name, bytes) {
  await page.evaluate(
    (name, bytes) => window.seryukaPage.storage.store(name, new Uint8Array(bytes)),
    name,
    Array.from(bytes),
  );
}

// A new page of the engine's at its first prompt.
async function openPage(engine, url = pageUrl) {
  const page = await engine.newPage(url);
  await waitForReading(page);
  return page;
}

// Whether the terminal has the keys.
const terminalFocused = (page) =>
  page.evaluate(() => document.activeElement === window.seryukaPage.terminal.textarea);

// The suite `title`, with `define(engine, session)`'s tests once for each
// engine (SERYUKA_PAGE_ENGINES picks some): one browser an engine, shared by
// its tests one after another, as they share its storage; the engines one
// after another too, as the test files run side by side: more browsers at
// once than a small machine has cores cost more CPU than they save in time.
// session() is the engine's running browser.
function describeInEngines(title, define) {
  describe(title, { concurrency: 1 }, () => {
    const chosen = process.env.SERYUKA_PAGE_ENGINES?.split(",");
    for (const engine of engines.filter(({ name }) => !chosen || chosen.includes(name))) {
      let lacking = missing(engine);
      if (!lacking && !fs.existsSync(pagePath))
        lacking = `${pagePath} is not built (scripts/build-web.sh)`;
      describe(
        `${title} in ${engine.name}`,
        { skip: !requireAll && lacking, concurrency: 1 },
        () => {
          if (lacking) {
            it("has what it needs (SERYUKA_REQUIRE_ALL_TESTS=1)", () => assert.fail(lacking));
            return;
          }
          let running;
          before(async () => {
            running = await startEngine(engine);
          });
          after(async () => {
            await running?.close();
          });
          define(engine, () => running);
        },
      );
    }
  });
}

module.exports = {
  answer,
  describeInEngines,
  keepFile,
  keptFile,
  openPage,
  pagePath,
  pageUrl,
  readsSoFar,
  screenRows,
  starter,
  terminalFocused,
  waitForReading,
};
