// What the page's browser tests share: the browsers, and a player's view of
// the page (its screen, its waits for an answer, the files it keeps).
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const pagePath = path.resolve(process.env.SERYUKA_PAGE || "build-web/seryuka.html");
const pageUrl = `file://${pagePath}`;
const starter = fs.readFileSync(path.join(__dirname, "..", "..", "data", "magicfield.dat"));
const kWait = 20000; // generous: a loaded machine may be slow

const browsers = [
  { name: "chromium", executablePath: "/usr/bin/chromium", package: "chromium" },
  { name: "firefox", executablePath: "/usr/bin/firefox-esr", package: "firefox-esr" },
];

// Why a browser's tests cannot run here, or false.
function missing(browser) {
  if (!fs.existsSync(browser.executablePath)) {
    return `${browser.executablePath} is missing (Debian package ${browser.package})`;
  }
  if (!fs.existsSync(pagePath)) return `${pagePath} is not built (scripts/build-web.sh)`;
  return false;
}

function launch(browser, profile) {
  const options = { executablePath: browser.executablePath, headless: true, userDataDir: profile };
  if (browser.name === "firefox") {
    // A download opens no panel, which would take the keys from the page.
    const extraPrefsFirefox = { "browser.download.alwaysOpenPanel": false };
    return puppeteer.launch({ ...options, browser: "firefox", extraPrefsFirefox });
  }
  // Root has no user namespaces for Chromium's sandbox here.
  return puppeteer.launch({ ...options, args: ["--no-sandbox"] });
}

// The terminal's screen, one string a row, each cell's characters.
function screenRows(page) {
  return page.evaluate(() => {
    const buffer = window.seryukaPage.terminal.buffer.active;
    const rows = [];
    for (let y = 0; y < buffer.length; ++y) rows.push(buffer.getLine(y).translateToString(true));
    return rows;
  });
}

const readsSoFar = (page) => page.evaluate(() => window.seryukaPage.cooked.reads);

// Waits until the program waits for the player, after `reads` reads.
async function waitForReading(page, reads = 0) {
  try {
    await page.waitForFunction(
      (reads) =>
        window.seryukaPage?.cooked?.waiting != null && window.seryukaPage.cooked.reads > reads,
      { timeout: kWait },
      reads,
    );
  } catch {
    const screen = await screenRows(page).catch(() => []);
    throw new Error(`the program waits for no answer; the screen:\n${screen.join("\n")}`);
  }
}

// Types each answer once the program waits for it, as a player would.
async function answer(page, ...answers) {
  await page.bringToFront();
  for (const text of answers) {
    const reads = await readsSoFar(page);
    if (text) await page.keyboard.type(text);
    await page.keyboard.press("Enter");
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

async function openPage(browser, url = pageUrl) {
  const page = await browser.newPage();
  await page.goto(url);
  await waitForReading(page);
  return page;
}

// Whether the terminal has the keys.
const terminalFocused = (page) =>
  page.evaluate(() => document.activeElement === window.seryukaPage.terminal.textarea);

module.exports = {
  answer,
  browsers,
  keepFile,
  keptFile,
  kWait,
  launch,
  missing,
  openPage,
  pagePath,
  pageUrl,
  readsSoFar,
  screenRows,
  starter,
  terminalFocused,
  waitForReading,
};
