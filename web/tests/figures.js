// The page's figures in each engine, a benchmark rather than a test: the
// first prompt of a page opened anew (the median of 10), Enter at a battle
// turn to the program's next prompt and to the frame that shows it, the
// page's memory over 10,000 turns, and the page's size.
//   SERYUKA_PAGE=build-web/seryuka.html node web/tests/figures.js [ENGINE...]
"use strict";

const fs = require("node:fs");
const { engines, missing, startEngine } = require("./harness.js");
const { answer, openPage, pagePath } = require("./page_helpers.js");

const kColdOpens = 10;
const kTimedTurns = 300;
const kTurns = 10000;
const kTurnsAtOnce = 500; // in one script of the page, well within the driver's bound

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, part) =>
  [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * part))];
const ms = (value) => `${value.toFixed(1)} ms`;

async function firstPrompts(session) {
  const times = [];
  for (let open = 0; open < kColdOpens; ++open) {
    const asked = Date.now();
    const page = await openPage(session);
    times.push(Date.now() - asked);
    await page.close();
  }
  return times;
}

// `turns` battle turns, each an Enter pressed on the terminal's input once
// the program waits; with `timed`, each turn's time to the next prompt and
// to the frame after it.
function battleTurns(page, turns, timed) {
  return page.evaluate(
    async (turns, timed) => {
      const { cooked, terminal } = window.seryukaPage;
      if (!window.figures) {
        // Told when the program's read waits for the player.
        let waits = null;
        const read = cooked.read.bind(cooked);
        cooked.read = (size) => {
          const reading = read(size);
          if (cooked.waiting) waits?.();
          return reading;
        };
        window.figures = { nextPrompt: () => new Promise((resolve) => (waits = resolve)) };
      }
      const enter = () =>
        terminal.textarea.dispatchEvent(
          new KeyboardEvent("keydown", { key: "Enter", code: "Enter", keyCode: 13, bubbles: true }),
        );
      const prompt = [];
      const frame = [];
      for (let turn = 0; turn < turns; ++turn) {
        const asked = window.figures.nextPrompt();
        const pressed = performance.now();
        enter();
        await asked;
        if (!timed) continue;
        prompt.push(performance.now() - pressed);
        await new Promise((resolve) => requestAnimationFrame(resolve));
        frame.push(performance.now() - pressed);
      }
      return { prompt, frame };
    },
    turns,
    timed,
  );
}

// The page's size in memory: Chromium's heap after a collection (through
// its DevTools protocol), and in every engine the elements of the page.
async function memory(engine, page) {
  const elements = await page.evaluate(() => document.getElementsByTagName("*").length);
  if (engine.name !== "chromium") return { elements };
  const cdp = await page.cdp();
  await cdp.send("HeapProfiler.collectGarbage");
  const { usedSize } = await cdp.send("Runtime.getHeapUsage");
  await cdp.detach();
  return { elements, heap: `${(usedSize / 1024 / 1024).toFixed(2)} MiB` };
}

async function figuresOf(engine) {
  const session = await startEngine(engine);
  try {
    const opens = await firstPrompts(session);
    console.log(`${engine.name}: the first prompt, median of ${kColdOpens}: ${median(opens)} ms`);
    console.log(`  each: ${opens.join(", ")} ms`);
    const page = await openPage(session);
    await answer(page, "S", "M", "1", "10", "y", "E", "E", "Y", "R", "B");
    await battleTurns(page, 50, false);
    const { prompt, frame } = await battleTurns(page, kTimedTurns, true);
    console.log(
      `  Enter to the next prompt, ${kTimedTurns} turns: median ${ms(median(prompt))}, ` +
        `95% ${ms(percentile(prompt, 0.95))}, most ${ms(Math.max(...prompt))}`,
    );
    console.log(
      `  Enter to the frame after it: median ${ms(median(frame))}, ` +
        `95% ${ms(percentile(frame, 0.95))}`,
    );
    const seen = [await memory(engine, page)];
    for (let turns = kTurnsAtOnce; turns <= kTurns; turns += kTurnsAtOnce) {
      await battleTurns(page, kTurnsAtOnce, false);
      if (turns % (kTurns / 2) === 0) seen.push(await memory(engine, page));
    }
    console.log(
      `  memory at 0, ${kTurns / 2} and ${kTurns} more turns: ` +
        seen.map((memory) => JSON.stringify(memory)).join(", "),
    );
    await page.close();
  } finally {
    await session.close();
  }
}

async function main() {
  const chosen = process.argv.slice(2);
  console.log(`${pagePath}: ${fs.statSync(pagePath).size} bytes`);
  for (const engine of engines) {
    if (chosen.length > 0 && !chosen.includes(engine.name)) continue;
    const lacking = missing(engine);
    if (lacking) console.log(`${engine.name}: left out: ${lacking}`);
    else await figuresOf(engine);
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
