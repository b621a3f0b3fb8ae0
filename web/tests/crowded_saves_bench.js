// A benchmark, not a test: three tabs of the page in Chromium, each on a
// CPU slowed RATE times (a cheap phone's), each saving a slot of its own at
// the same moment, ROUNDS times; how many of the saves said Error09, with
// the browser's Web Locks (the page from 127.0.0.1) and with the lock
// records (the page over plain http under a host name, no secure context).
//   SERYUKA_PAGE=build-web/seryuka.html node web/tests/crowded_saves_bench.js [RATE] [ROUNDS]
"use strict";

const fs = require("node:fs");
const http = require("node:http");
const { engines, startEngine, kHostName } = require("./harness.js");
const { openPage, pagePath, readsSoFar, screenRows, waitForReading } = require("./page_helpers.js");

const rate = Number(process.argv[2] || 20);
const rounds = Number(process.argv[3] || 10);
const kTabs = 3;
const kBusy = "Error09";

async function answerAtOnce(page, ...answers) {
  for (const text of answers) {
    const reads = await readsSoFar(page);
    await page.evaluate((text) => window.seryukaPage.cooked.type(`${text}\r`), text);
    await waitForReading(page, reads);
  }
}

const count = async (page, word) =>
  (await screenRows(page)).filter((row) => row.includes(word)).length;

async function saveAtOnce(session, url) {
  const tabs = [];
  for (let tab = 0; tab < kTabs; ++tab) tabs.push(await openPage(session, url));
  const kind = await tabs[0].evaluate(() => window.seryukaPage.storage.lockKind);
  for (const tab of tabs) {
    await (await tab.cdp()).send("Emulation.setCPUThrottlingRate", { rate });
    await answerAtOnce(tab, "I");
  }
  let busy = 0;
  let saved = 0;
  const started = Date.now();
  for (let round = 0; round < rounds; ++round) {
    for (const [index, tab] of tabs.entries()) await answerAtOnce(tab, "O", String(index + 1));
    const before = await Promise.all(tabs.map((tab) => count(tab, kBusy)));
    const savedBefore = await Promise.all(tabs.map((tab) => count(tab, "書き込みました")));
    const reads = await Promise.all(tabs.map(readsSoFar));
    await Promise.all(tabs.map((tab) => tab.evaluate(() => window.seryukaPage.cooked.type("Y\r"))));
    for (const [index, tab] of tabs.entries()) await waitForReading(tab, reads[index]);
    for (const [index, tab] of tabs.entries()) {
      busy += (await count(tab, kBusy)) - before[index];
      saved += (await count(tab, "書き込みました")) - savedBefore[index];
    }
    // The screen keeps its last rows: clear it, so that each round counts its own.
    await Promise.all(tabs.map((tab) => tab.evaluate(() => window.seryukaPage.terminal.clear())));
  }
  for (const tab of tabs) await tab.close();
  return { kind, busy, saved, seconds: (Date.now() - started) / 1000 };
}

async function main() {
  const server = http.createServer((request, response) => {
    response.setHeader("Content-Type", "text/html; charset=utf-8");
    response.end(request.url === "/seryuka.html" ? fs.readFileSync(pagePath) : "");
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  const session = await startEngine(engines.find(({ name }) => name === "chromium"));
  try {
    for (const host of ["127.0.0.1", kHostName]) {
      const outcome = await saveAtOnce(session, `http://${host}:${port}/seryuka.html`);
      console.log(
        `${outcome.kind}: ${outcome.busy} of ${kTabs * rounds} saves said Error09, ` +
          `${outcome.saved} saved (CPU slowed ${rate} times, ${outcome.seconds} s)`,
      );
    }
  } finally {
    await session.close();
    server.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
