// The page in real browsers, headless: Debian's Chromium and Firefox ESR,
// driven by puppeteer-core. What only the page does: the terminal's screen,
// the slot file kept in the browser and carried to and from disk, two tabs
// saving at once, and that nothing leaves the page. The dialogues
// themselves are the transcripts' (played under node).
//   SERYUKA_PAGE=build-web/seryuka.html node --test web/tests/
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const { describe, it, before, after } = require("node:test");
const puppeteer = require("puppeteer-core");

const pagePath = path.resolve(process.env.SERYUKA_PAGE || "build-web/seryuka.html");
const pageUrl = `file://${pagePath}`;
const starter = fs.readFileSync(path.join(__dirname, "..", "..", "data", "magicfield.dat"));
const kWait = 20000;  // generous: a loaded machine may be slow

const browsers = [
  { name: "chromium", executablePath: "/usr/bin/chromium", package: "chromium" },
  { name: "firefox", executablePath: "/usr/bin/firefox-esr", package: "firefox-esr" },
];

function launch(browser, profile) {
  const options = { executablePath: browser.executablePath, headless: true, userDataDir: profile };
  if (browser.name === "firefox") return puppeteer.launch({ ...options, browser: "firefox" });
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

// The columns of a character on each row that holds `marker`.
function columnsOf(page, marker, character) {
  return page.evaluate(
    (marker, character) => {
      const buffer = window.seryukaPage.terminal.buffer.active;
      const found = [];
      for (let y = 0; y < buffer.length; ++y) {
        const line = buffer.getLine(y);
        if (!line.translateToString(true).includes(marker)) continue;
        const columns = [];
        for (let x = 0; x < line.length; ++x) {
          if (line.getCell(x).getChars() === character) columns.push(x);
        }
        found.push(columns);
      }
      return found;
    },
    marker,
    character,
  );
}

const readsSoFar = (page) => page.evaluate(() => window.seryukaPage.cooked.reads);

// Waits until the program waits for the player, after `reads` reads.
async function waitForReading(page, reads = 0) {
  try {
    await page.waitForFunction(
      (reads) => window.seryukaPage?.cooked?.waiting != null && window.seryukaPage.cooked.reads > reads,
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

async function keptFile(page, name) {
  const bytes = await page.evaluate(
    async (name) => Array.from(await window.seryukaPage.storage.load(name)),
    name,
  );
  return Buffer.from(bytes);
}

async function openPage(browser, requests, url = pageUrl) {
  const page = await browser.newPage();
  page.on("request", (request) => requests.push(request.url()));
  await page.goto(url);
  await waitForReading(page);
  return page;
}

const lines = (bytes) => bytes.toString("latin1").split("\n");

// The page served from the loopback; `asked` gets every path asked for.
async function serve(asked) {
  const server = http.createServer((request, response) => {
    asked.push(request.url);
    response.setHeader("Content-Type", "text/html; charset=utf-8");
    response.end(request.url === "/seryuka.html" ? fs.readFileSync(pagePath) : "");
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return server;
}

for (const browser of browsers) {
  let missing = false;
  if (!fs.existsSync(browser.executablePath)) {
    missing = `${browser.executablePath} is missing (Debian package ${browser.package})`;
  } else if (!fs.existsSync(pagePath)) {
    missing = `${pagePath} is not built (scripts/build-web.sh)`;
  }

  describe(`the page in ${browser.name}`, { skip: missing }, () => {
    let session;
    let profile;
    const requests = [];
    before(async () => {
      profile = fs.mkdtempSync(path.join(os.tmpdir(), "seryuka-browser-"));
      session = await launch(browser, profile);
    });
    after(async () => {
      await session?.close();
      fs.rmSync(profile, { recursive: true, force: true });
    });

    it("opens from file:// to its first prompt with the starter file kept", async () => {
      const started = Date.now();
      const page = await openPage(session, requests);
      console.log(`${browser.name}: the first prompt ${Date.now() - started} ms after the page was asked for`);
      const rows = await screenRows(page);
      assert.ok(rows.some((row) => row.includes("セリュカ シミュレータ")), rows.join("\n"));
      assert.equal(rows.filter((row) => row.startsWith("command : ")).length, 1);
      assert.deepEqual(await keptFile(page, "magicfield.dat"), starter);
      await page.close();
    });

    it("plays a session: set, grid, battle turn, save, reload, load", async () => {
      const page = await openPage(session, requests);
      await answer(page, "S", "M", "1", "10", "y", "2", "50", "y", "E", "V");
      // The rows with wide names have their bars in the columns of the others.
      const bars = await columnsOf(page, "----|  |", "|");
      const named = await columnsOf(page, "|   ファイア   |", "|");
      assert.equal(named.length, 1);
      assert.deepEqual(named[0], bars[0]);
      assert.ok((await screenRows(page)).some((row) => row.includes("| アポカリプス |")));
      await answer(page, "E", "Y", "R", "B", "End", "E", "Y", "I", "O", "2", "Y");
      const saved = await keptFile(page, "magicfield.dat");
      assert.notEqual(lines(saved)[2], lines(starter)[2], "slot 2 is saved");
      assert.deepEqual(lines(saved).slice(3), lines(starter).slice(3));
      // The odds beside the terminal follow the save.
      await page.waitForFunction(
        () => document.getElementById("odds").textContent.includes("アポカリプス"),
        { timeout: kWait },
      );

      await page.reload();
      await waitForReading(page);
      await answer(page, "I", "I", "2", "y", "E", "Y", "S", "V");
      const loaded = await columnsOf(page, "| アポカリプス |", "|");
      assert.equal(loaded.length, 1, (await screenRows(page)).join("\n"));
      await page.close();
    });

    it("edits a line as a terminal does: Backspace, Ctrl-D", async () => {
      const page = await openPage(session, requests);
      await page.keyboard.type("あxあ");
      for (let i = 0; i < 3; ++i) await page.keyboard.press("Backspace");
      await answer(page, "S");
      const rows = (await screenRows(page)).map((row) => row.trimEnd());
      assert.ok(rows.includes("command : S"), rows.join("\n"));
      assert.ok(rows.includes("魔法セットルーチン"), rows.join("\n"));

      // Ctrl-D at the start of a line ends the program; Enter starts it again.
      await page.keyboard.down("Control");
      await page.keyboard.press("d");
      await page.keyboard.up("Control");
      await page.waitForSelector("#restart:not([hidden])", { timeout: kWait });
      await page.keyboard.press("Enter");
      await waitForReading(page);
      const banners = (await screenRows(page)).filter((row) => row.includes("セリュカ シミュレータ"));
      assert.equal(banners.length, 2);
      await page.close();
    });

    it("keeps both of two tabs' saves made at once", async () => {
      const first = await openPage(session, requests);
      const second = await openPage(session, requests);
      await answer(first, "S", "M", "1", "10", "y", "E", "E", "Y", "I", "O", "5");
      await answer(second, "S", "M", "3", "50", "y", "E", "E", "Y", "I", "O", "6");
      // Both answers are typed before either tab's program runs on.
      const reads = await Promise.all([first, second].map(readsSoFar));
      await Promise.all([first, second].map((page) => page.evaluate(() => window.seryukaPage.cooked.type("Y\r"))));
      // A tab in the background shows its output only once it is in front.
      for (const [index, page] of [first, second].entries()) {
        await page.bringToFront();
        await waitForReading(page, reads[index]);
      }
      const kept = lines(await keptFile(first, "magicfield.dat"));
      assert.notEqual(kept[5], lines(starter)[5], "the first tab's slot 5");
      assert.notEqual(kept[6], lines(starter)[6], "the second tab's slot 6");
      await first.close();
      await second.close();
    });

    it("carries magicfield.dat from disk and back, byte for byte", async () => {
      const page = await openPage(session, requests);
      // The starter file with a line end of Notepad's and bytes of no encoding.
      const mine = Buffer.concat([starter, Buffer.from("\r\n\x00\xff\x82\xa0\n", "latin1")]);
      const upload = path.join(profile, "magicfield.dat");
      fs.writeFileSync(upload, mine);
      const input = await page.$("#upload");
      await input.uploadFile(upload);
      await page.waitForSelector("#replace[open]");
      await page.click('#replace button[value="replace"]');
      await page.waitForFunction(() => document.getElementById("status").textContent !== "");
      assert.deepEqual(await keptFile(page, "magicfield.dat"), mine);
      if (browser.name === "chromium") {
        const downloads = fs.mkdtempSync(path.join(profile, "downloads-"));
        const cdp = await page.createCDPSession();
        await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
        await page.click("#download");
        const downloaded = path.join(downloads, "magicfield.dat");
        for (let waited = 0; !fs.existsSync(downloaded) && waited < kWait; waited += 100) {
          await new Promise((resolve) => setTimeout(resolve, 100));
        }
        assert.deepEqual(fs.readFileSync(downloaded), mine);
      }
      await page.close();
    });

    it("asks a web server for the page alone, and nothing from file://", async () => {
      const asked = [];
      const server = await serve(asked);
      try {
        const page = await openPage(session, requests, `http://127.0.0.1:${server.address().port}/seryuka.html`);
        await answer(page, "S");
        assert.ok((await screenRows(page)).some((row) => row.includes("魔法セットルーチン")));
        await page.close();
      } finally {
        server.close();
      }
      assert.deepEqual(asked, ["/seryuka.html"]);
      // What the page makes itself: its downloads, its empty icon.
      const own = (url) => url === pageUrl || url.startsWith("blob:") || url.startsWith("data:");
      const others = requests.filter((url) => !own(url));
      assert.deepEqual([...new Set(others)].filter((url) => !url.startsWith("http://127.0.0.1:")), []);
    });
  });
}
