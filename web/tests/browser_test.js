// The page in real browsers, headless: Debian's Chromium, Firefox ESR and
// WebKitGTK, each through web/tests/harness.js. What only the page does: the
// terminal's screen, the slot file kept in the browser and carried to and
// from disk, its lock among tabs, two tabs saving at once, a tab frozen in
// the middle of a save, the storage's answers on a fake clock, any origin,
// a slow CPU, and that nothing leaves the page. The dialogues themselves are
// the transcripts' (played under node).
//   SERYUKA_PAGE=build-web/seryuka.html node web/tests/run.js web/tests/
// SERYUKA_PAGE_TESTS=release defines only the tests of the release check;
// SERYUKA_PAGE_ENGINES=webkit,firefox only those engines' tests.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const http = require("node:http");
const path = require("node:path");
const { it } = require("node:test");
const { kWait, kHostName } = require("./harness.js");
const {
  answer,
  describeInEngines,
  keptFile,
  openPage,
  pagePath,
  pageUrl,
  readsSoFar,
  screenRows,
  starter,
  waitForReading,
} = require("./page_helpers.js");
const { installStorageClock } = require("./storage_clock.js");
const releaseOnly = process.env.SERYUKA_PAGE_TESTS === "release";
// The program's bound on a wait for a lock (kLockWait in src/files/file.h).
const kLockWait = 3000;
const kBusy = "magicfield.datは他のプログラムが使用中です Error09";
const kSaved = "書き込みました";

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

// Each answer put straight into the terminal's line, once the program waits
// for it: for many answers, where the keys themselves are not the point.
async function answerAtOnce(page, ...answers) {
  for (const text of answers) {
    const reads = await readsSoFar(page);
    await page.evaluate((text) => window.seryukaPage.cooked.type(`${text}\r`), text);
    await waitForReading(page, reads);
  }
}

const lines = (bytes) => bytes.toString("latin1").split("\n");
const screenHas = async (page, text) => (await screenRows(page)).some((row) => row.includes(text));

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

// The tests of one engine, in order; `release` marks the release check's.
function defineTests(engine, session) {
  const test = (name, options, body) => {
    if (!releaseOnly || options.release) it(name, body);
  };

  test(
    "opens from file:// to its first prompt with the starter file kept",
    { release: true },
    async (t) => {
      const started = Date.now();
      const page = await openPage(session());
      t.diagnostic(
        `${engine.name}: the first prompt ${Date.now() - started} ms after the page was asked for`,
      );
      const rows = await screenRows(page);
      assert.ok(
        rows.some((row) => row.includes("セリュカ シミュレータ")),
        rows.join("\n"),
      );
      assert.equal(rows.filter((row) => row.startsWith("command : ")).length, 1);
      assert.deepEqual(await keptFile(page, "magicfield.dat"), starter);
      await page.close();
    },
  );

  test(
    "plays a session: set, grid, battle turn, save, reload, load",
    { release: true },
    async () => {
      const page = await openPage(session());
      await answer(page, "S", "M", "1", "10", "y", "2", "50", "y", "E", "V");
      // The rows with wide names have their bars in the columns of the others.
      const bars = await columnsOf(page, "----|  |", "|");
      const named = await columnsOf(page, "|   ファイア   |", "|");
      assert.equal(named.length, 1);
      assert.deepEqual(named[0], bars[0]);
      assert.ok(await screenHas(page, "| アポカリプス |"));
      await answer(page, "E", "Y", "R", "B", "End", "E", "Y", "I", "O", "2", "Y");
      const saved = await keptFile(page, "magicfield.dat");
      assert.notEqual(lines(saved)[2], lines(starter)[2], "slot 2 is saved");
      assert.deepEqual(lines(saved).slice(3), lines(starter).slice(3));
      // The odds beside the terminal follow the save.
      await page.waitFor(() =>
        document.getElementById("odds").textContent.includes("アポカリプス"),
      );

      await page.reload();
      await waitForReading(page);
      await answer(page, "I", "I", "2", "y", "E", "Y", "S", "V");
      const loaded = await columnsOf(page, "| アポカリプス |", "|");
      assert.equal(loaded.length, 1, (await screenRows(page)).join("\n"));
      await page.close();
    },
  );

  test("edits a line as a terminal does: Backspace, Ctrl-D", {}, async () => {
    const page = await openPage(session());
    await page.front();
    await page.type("あxあ");
    for (let i = 0; i < 3; ++i) await page.press("Backspace");
    await answer(page, "S");
    const rows = (await screenRows(page)).map((row) => row.trimEnd());
    assert.ok(rows.includes("command : S"), rows.join("\n"));
    assert.ok(rows.includes("魔法セットルーチン"), rows.join("\n"));

    // Ctrl-D at the start of a line ends the program; Enter starts it again.
    await page.press("d", { control: true });
    await page.waitFor(() => !document.getElementById("restart").hidden);
    const reads = await readsSoFar(page);
    await page.press("Enter");
    await waitForReading(page, reads);
    const banners = (await screenRows(page)).filter((row) => row.includes("セリュカ シミュレータ"));
    assert.equal(banners.length, 2);
    await page.close();
  });

  // With Web Locks (where the page has them) and with the lock records of
  // an origin without them: tries in a fixed order, one storage as another
  // tab's, each release awaited, so the answers are the same every run.
  test(
    "locks the slot file: an exclusive lock held, another exclusive one and a shared one wait",
    {},
    async () => {
      const page = await openPage(session());
      const outcomes = await page
        .evaluate(async () => {
          window.lockSteps = [];
          const kinds = { records: () => browserStorage({ webLocks: null }) };
          if (navigator.locks) kinds["web-locks"] = () => browserStorage();
          const outcome = {};
          for (const [kind, make] of Object.entries(kinds)) {
            const mine = make();
            const theirs = make();
            const name = `lock test ${kind}`;
            const said = (release) => (release ? "granted" : "waits");
            const steps = [];
            window.lockSteps.push(steps);
            const exclusive = await mine.lock(name, true);
            steps.push(`exclusive: ${said(exclusive)}`);
            const [second, shared] = [
              await theirs.lock(name, true),
              await theirs.lock(name, false),
            ];
            steps.push(`then exclusive: ${said(second)}`, `then shared: ${said(shared)}`);
            await exclusive();
            const firstShared = await theirs.lock(name, false);
            const secondShared = await mine.lock(name, false);
            steps.push(
              `let go, shared: ${said(firstShared)}`,
              `another shared: ${said(secondShared)}`,
            );
            steps.push(`then exclusive: ${said(await mine.lock(name, true))}`);
            await firstShared();
            await secondShared();
            steps.push(`all let go, exclusive: ${said(await theirs.lock(name, true))}`);
            outcome[kind] = steps;
          }
          return outcome;
        })
        .catch(async (error) => {
          const steps = await page.evaluate(() => JSON.stringify(window.lockSteps));
          throw new Error(`${error.message}; the steps taken: ${steps}`);
        });
      const expected = [
        "exclusive: granted",
        "then exclusive: waits",
        "then shared: waits",
        "let go, shared: granted",
        "another shared: granted",
        "then exclusive: waits",
        "all let go, exclusive: granted",
      ];
      assert.deepEqual(outcomes.records, expected);
      assert.deepEqual(outcomes["web-locks"], expected);

      // A lock record left by a tab closed in a save while the clock stood an
      // hour ahead: once the clock is set right, it is free after a lease at
      // most, not after the hour.
      const afterClockSetBack = await page.evaluate(async () => {
        const name = "lock test clock";
        const now = Date.now;
        Date.now = () => now() + 60 * 60 * 1000;
        const closed = await browserStorage({ webLocks: null }).lock(name, true);
        Date.now = now;
        const taken = await browserStorage({ webLocks: null }).lock(name, true);
        if (taken) await taken();
        return [Boolean(closed), Boolean(taken)];
      });
      assert.deepEqual(afterClockSetBack, [true, true]);

      // A page put away whole as it is left, to be shown again as it was
      // (the back and forward cache), keeps its lock records: what it was
      // doing goes on when it comes back, and must find whether its lock is
      // still its own.
      const putAway = await page.evaluate(async () => {
        const name = "lock test put away";
        const mine = browserStorage({ webLocks: null });
        const release = await mine.lock(name, true);
        dispatchEvent(new PageTransitionEvent("pagehide", { persisted: true }));
        await new Promise((resolve) => setTimeout(resolve, 100));
        const theirs = await browserStorage({ webLocks: null }).lock(name, true);
        if (theirs) await theirs();
        await release();
        return Boolean(theirs);
      });
      assert.equal(putAway, false, "another page took the lock of a page put away");
      await page.close();
    },
  );

  // The storage's answers as the program meets them, on a fake clock, with
  // each kind of lock the engine has here: each row's tabs are storages of
  // one page.
  test(
    "answers the program in time beside a frozen tab, and refuses a holder put out",
    {},
    async (t) => {
      const page = await openPage(session());
      await page.evaluate(installStorageClock);
      const kinds = await page.evaluate(() =>
        navigator.locks ? ["web-locks", "records"] : ["records"],
      );
      if (!kinds.includes("web-locks")) {
        t.diagnostic(`${engine.name}: no Web Locks on file:// here; lock records alone`);
      }
      const rows = {
        // Another tab frozen inside a transaction while it holds the lock:
        // the program's wait ends in Error09 within about 3.5 s, a read and
        // a write fail within their bound, and the write never lands.
        "a holder frozen inside a transaction": async function (kind) {
          const {
            fakeClock,
            countConnections,
            drive,
            freezeInTransaction,
            programLock,
            storageOf,
          } = window.storageClock;
          const name = `frozen holder ${kind}`;
          const holder = storageOf(kind, fakeClock());
          const held = await holder.lock(name, true);
          const frozen = await freezeInTransaction();
          const clock = fakeClock();
          const connections = countConnections();
          const files = new HostFiles(storageOf(kind, clock));
          const started = clock.now();
          const [outcome] = await drive(
            clock,
            connections,
            [
              (async () => {
                const saving = await files.open(name, Opening.save);
                const lock = await programLock(files, saving, clock);
                const waited = clock.now() - started;
                const reading = await files.open(name, Opening.read);
                const read = await files.read(reading, 10);
                const writing = await files.open(`${name} written`, Opening.create);
                files.write(writing, new Uint8Array([1]));
                const synced = await files.sync(writing);
                return { lock, waited, read, synced };
              })(),
            ],
            30,
          ).finally(() => {
            connections.stop();
            return frozen.thaw();
          });
          const landed = await browserStorage().exists(`${name} written`);
          await held();
          return {
            busy: outcome.lock === LockResult.busy,
            "Error09 within 3.5 s": outcome.waited >= 3000 && outcome.waited <= 3500,
            "read failed": outcome.read === undefined,
            "write failed": !outcome.synced,
            "write landed later": landed,
          };
        },
        // Three tabs, each saving for most of a second (a slow device), all
        // at once: each gets the lock within the program's wait, and the
        // waiting tabs look at the storage less than every 10 ms.
        "three slow contenders": async function (kind) {
          const { fakeClock, countConnections, drive, programLock, storageOf } =
            window.storageClock;
          const name = `contenders ${kind}`;
          const clock = fakeClock();
          const connections = countConnections();
          const started = clock.now();
          const saves = await drive(
            clock,
            connections,
            [0, 1, 2].map(async (tab) => {
              const files = new HostFiles(storageOf(kind, clock));
              const saving = await files.open(name, Opening.save);
              if ((await programLock(files, saving, clock)) !== LockResult.locked) return "Error09";
              const writing = await files.open(`${name} ${tab}`, Opening.create);
              files.write(writing, new Uint8Array([tab]));
              const stored = await files.close(writing);
              await clock.sleep(900);
              await files.close(saving);
              return stored ? "saved" : "not stored";
            }),
            5000,
          );
          connections.stop();
          return {
            saves,
            "looks fewer than one per 10 ms": connections.looks < (clock.now() - started) / 10,
          };
        },
        // A holder asleep past its lease, whose lock another tab took: its
        // next write is refused, nothing of it lands, and the program hears
        // that the lock was lost. One that slept as long while no other
        // took the lock goes on.
        "a lease that lapsed": async function (kind) {
          if (kind !== "records") return "no lease";
          const { fakeClock, storageOf } = window.storageClock;
          const name = "lapsed lease";
          const bytes = (text) => new TextEncoder().encode(text);
          const text = (data) => new TextDecoder().decode(data);
          const asleep = fakeClock();
          const awake = fakeClock(asleep.now());
          const sleeper = new HostFiles(storageOf(kind, asleep));
          const saving = await sleeper.open(name, Opening.create);
          await sleeper.tryLock(saving, true);
          const writing = await sleeper.open(name, Opening.create);
          sleeper.write(writing, bytes("the sleeper's"));
          awake.advanceTo(awake.now() + 6000);
          const other = new HostFiles(storageOf(kind, awake));
          const others = await other.open(name, Opening.create);
          const otherLock = await other.tryLock(others, true);
          other.write(others, bytes("the other's"));
          await other.sync(others);
          asleep.advanceTo(awake.now());
          const outcome = {
            "the other locks": otherLock === LockResult.locked,
            "the sleeper's write": await sleeper.sync(writing),
            "the sleeper's lock kept": sleeper.lockKept(saving),
            "its storage says": await sleeper.storage.store(name, bytes("x")).then(
              () => "stored",
              (error) => error.name,
            ),
            kept: text(await browserStorage().load(name)),
          };
          await sleeper.close(writing);
          await sleeper.close(saving);
          await other.close(others);

          const alone = fakeClock();
          const lone = new HostFiles(storageOf(kind, alone));
          const loneSaving = await lone.open(`${name} alone`, Opening.create);
          await lone.tryLock(loneSaving, true);
          alone.advanceTo(alone.now() + 6000);
          lone.write(loneSaving, bytes("alone"));
          outcome["alone, the write"] = await lone.sync(loneSaving);
          await lone.close(loneSaving);
          return outcome;
        },
      };
      const expected = {
        "a holder frozen inside a transaction": {
          busy: true,
          "Error09 within 3.5 s": true,
          "read failed": true,
          "write failed": true,
          "write landed later": false,
        },
        "three slow contenders": {
          saves: ["saved", "saved", "saved"],
          "looks fewer than one per 10 ms": true,
        },
        "a lease that lapsed": {
          "the other locks": true,
          "the sleeper's write": false,
          "the sleeper's lock kept": false,
          "its storage says": "LockLostError",
          kept: "the other's",
          "alone, the write": true,
        },
      };
      for (const kind of kinds) {
        for (const [row, body] of Object.entries(rows)) {
          const outcome = await page.evaluate(body, kind).catch((error) => {
            throw new Error(`${row}, ${kind}: ${error.message}`);
          });
          if (outcome === "no lease") continue;
          assert.deepEqual(outcome, expected[row], `${row}, ${kind}`);
        }
      }
      await page.close();
    },
  );

  // Where the engine can freeze a tab, the holder is one frozen in the
  // middle of a write, as a phone's browser freezes a background tab: every
  // other tab's storage waits behind its open transaction.
  test(
    "says Error09 while another holds the slot file, within the program's bound, though frozen",
    {},
    async (t) => {
      const page = await openPage(session());
      const { freeze } = engine.can;
      const holder = freeze ? await openPage(session()) : page;
      if (!freeze) {
        t.diagnostic(`${engine.name}: no tab can be frozen from here; the page holds the lock`);
      }
      // Held as another tab would, once the odds' run beside has let go.
      await holder.evaluate(installStorageClock);
      await holder.evaluate(async (freeze) => {
        const { storage } = window.seryukaPage;
        while (!(window.heldLock = await storage.lock("magicfield.dat", true))) {
          await new Promise((resolve) => setTimeout(resolve, 10));
        }
        if (freeze) window.frozenWrite = await window.storageClock.freezeInTransaction();
      }, freeze);
      const cdp = freeze ? await holder.cdp() : null;
      await answer(page, "I");
      await cdp?.send("Page.setWebLifecycleState", { state: "frozen" });
      try {
        await answer(page, "O", "2");
        const started = Date.now();
        await answer(page, "Y");
        const waited = Date.now() - started;
        t.diagnostic(`${engine.name}: Error09 ${waited} ms after the answer`);
        assert.ok(await screenHas(page, kBusy), (await screenRows(page)).join("\n"));
        assert.ok(waited >= kLockWait && waited < kLockWait + 1500, `Error09 after ${waited} ms`);
        // The page's lines say why, in words.
        const lines = await page.evaluate(() =>
          ["status", "storage-status"].map((id) => document.getElementById(id).textContent),
        );
        if (freeze) assert.match(lines[1], /時間内に答えませんでした/);
        assert.doesNotMatch(lines.join(""), /null|undefined/);
      } finally {
        await cdp?.send("Page.setWebLifecycleState", { state: "active" });
      }
      await holder.evaluate(async () => {
        await window.frozenWrite?.thaw();
        await window.heldLock();
      });
      await answer(page, "O", "2", "Y");
      assert.ok(await screenHas(page, kSaved), (await screenRows(page)).join("\n"));
      if (freeze) await holder.close();
      await page.close();
    },
  );

  test("keeps two tabs' saves made at once; the other shows a killed one's copy", {}, async (t) => {
    const first = await openPage(session());
    const second = await openPage(session());
    await answer(first, "S", "M", "1", "10", "y", "E", "E", "Y", "I", "O", "5");
    await answer(second, "S", "M", "3", "50", "y", "E", "E", "Y", "I", "O", "6");
    // Both answers are typed before either tab's program runs on.
    const reads = await Promise.all([first, second].map(readsSoFar));
    await Promise.all(
      [first, second].map((page) => page.evaluate(() => window.seryukaPage.cooked.type("Y\r"))),
    );
    // A tab in the background shows its output only once it is in front.
    for (const [index, page] of [first, second].entries()) {
      await page.front();
      await waitForReading(page, reads[index]);
    }
    const kept = lines(await keptFile(first, "magicfield.dat"));
    assert.notEqual(kept[5], lines(starter)[5], "the first tab's slot 5");
    assert.notEqual(kept[6], lines(starter)[6], "the second tab's slot 6");

    // The first tab's next save stops once its copy is stored (the storage
    // answers it no more), and the tab is closed so: the second, in front
    // all the while, shows the copy's buttons once the lock is let go.
    await first.evaluate(() => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (value, key) {
        const putting = put.call(this, value, key);
        if (key === "tempfiled.tmp") {
          this.transaction.addEventListener("complete", () => {
            indexedDB.open = () => {
              window.stuck = true;
              return {};
            };
          });
        }
        return putting;
      };
    });
    await answerAtOnce(first, "O", "7");
    await first.evaluate(() => window.seryukaPage.cooked.type("Y\r"));
    await first.waitFor(() => window.stuck === true);
    await first.close();
    if (!engine.can.tabsTalk) {
      t.diagnostic(
        `${engine.name}: its pages of file:// hear nothing from each other; the copy is ` +
          "shown at the focus, given by the page's script",
      );
      await second.evaluate(() => dispatchEvent(new FocusEvent("focus")));
    }
    await second.waitFor(() => !document.getElementById("leftover").hidden);
    assert.ok(await keptFile(second, "tempfiled.tmp"));
    await second.evaluate(() => window.seryukaPage.storage.remove("tempfiled.tmp"));
    await second.close();
  });

  test("carries magicfield.dat from disk and back, byte for byte", {}, async (t) => {
    const page = await openPage(session());
    // The starter file with a line end of Notepad's and bytes of no encoding.
    const mine = Buffer.concat([starter, Buffer.from("\r\n\x00\xff\x82\xa0\n", "latin1")]);
    const upload = path.join(session().profile, "magicfield.dat");
    fs.writeFileSync(upload, mine);
    await page.upload("#upload", upload);
    await page.waitFor(() => document.getElementById("replace").open);
    await page.click('#replace button[value="replace"]');
    await page.waitFor(() => document.getElementById("status").textContent !== "");
    assert.deepEqual(await keptFile(page, "magicfield.dat"), mine);
    if (!engine.can.download) {
      t.diagnostic(
        `${engine.name}: where a download lands cannot be set here; the download is not checked`,
      );
    } else {
      const downloads = fs.mkdtempSync(path.join(session().profile, "downloads-"));
      const cdp = await page.cdp();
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

  test(
    "starts and saves over plain http under a host name, where Web Locks are missing",
    {},
    async (t) => {
      if (!engine.can.hostName) {
        t.diagnostic(
          `${engine.name}: no host name can be mapped to the loopback here; not checked`,
        );
        return;
      }
      const server = await serve([]);
      try {
        const page = await openPage(
          session(),
          `http://${kHostName}:${server.address().port}/seryuka.html`,
        );
        const context = await page.evaluate(() => [
          isSecureContext,
          typeof navigator.locks,
          window.seryukaPage.storage.lockKind,
        ]);
        assert.deepEqual(context, [false, "undefined", "records"]);
        await answer(page, "S", "M", "1", "10", "y", "E", "E", "Y", "I", "O", "4", "Y");
        assert.ok(await screenHas(page, kSaved), (await screenRows(page)).join("\n"));
        assert.notEqual(lines(await keptFile(page, "magicfield.dat"))[4], lines(starter)[4]);
        assert.equal(await page.evaluate(() => document.getElementById("status").textContent), "");
        await page.close();
      } finally {
        server.close();
      }
    },
  );

  // Each save takes seconds on a CPU so slow: one here, more by hand
  // (SERYUKA_THROTTLED_SAVES=20).
  const saves = Number(process.env.SERYUKA_THROTTLED_SAVES || 1);
  test(
    `on a CPU slowed 20 times grants a free lock at every try, and saves (${saves}) with no false Error09`,
    {},
    async (t) => {
      if (!engine.can.throttle) {
        t.diagnostic(`${engine.name}: its CPU cannot be slowed from here; not checked`);
        return;
      }
      const page = await openPage(session());
      const cdp = await page.cdp();
      await cdp.send("Emulation.setCPUThrottlingRate", { rate: 20 });
      try {
        // A free lock is granted at every try, however long the browser takes.
        const tries = await page.evaluate(async () => {
          const granted = [];
          for (let tryAt = 0; tryAt < 10; ++tryAt) {
            const release = await window.seryukaPage.storage.lock("slowed lock test", true);
            granted.push(Boolean(release));
            if (release) await release();
          }
          return granted;
        });
        assert.deepEqual(tries, Array(10).fill(true));
        await answerAtOnce(page, "I");
        for (let save = 0; save < saves; ++save)
          await answerAtOnce(page, "O", String((save % 8) + 1), "Y");
        const rows = await screenRows(page);
        assert.equal(rows.filter((row) => row.includes(kSaved)).length, saves, rows.join("\n"));
        assert.ok(!rows.some((row) => row.includes("Error")), rows.join("\n"));
      } finally {
        await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
      }
      await page.close();
    },
  );

  test("asks a web server for the page alone, and nothing from file://", {}, async (t) => {
    const asked = [];
    const server = await serve(asked);
    let page;
    try {
      page = await openPage(session(), `http://127.0.0.1:${server.address().port}/seryuka.html`);
      await answer(page, "S");
      assert.ok(await screenHas(page, "魔法セットルーチン"));
    } finally {
      server.close();
    }
    assert.deepEqual(asked, ["/seryuka.html"]);
    // What the page makes itself: its downloads, its empty icon.
    const own = (url) =>
      url === pageUrl ||
      ["blob:", "data:", "http://127.0.0.1:", `http://${kHostName}:`].some((start) =>
        url.startsWith(start),
      );
    if (engine.name === "webkit") {
      t.diagnostic("webkit: the page's requests are seen over plain http only, through the proxy");
    }
    assert.deepEqual([...new Set(page.requests.filter((url) => !own(url)))], []);
    await page.close();
  });
}

describeInEngines("the page", defineTests);
