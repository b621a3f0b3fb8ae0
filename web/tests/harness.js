// The browsers that the page tests drive, each behind one small page object,
// so that every test runs alike in Chromium and Firefox (puppeteer-core) and
// in WebKit (WebKitWebDriver through selenium-webdriver, under xvfb-run):
//   page.evaluate(fn, ...args)   fn's answer (JSON), run in the page
//   page.waitFor(fn, ...args)    until fn's answer in the page is true
//   page.type(text), page.press(key, {control, shift, times}) (a key by its
//   DOM name: "Tab", "ArrowLeft", "F5", " "), page.click(selector),
//   page.tap(selector), page.upload(selector, file), page.viewport(width,
//   height, {touch}) (Chromium loads the page again for a touch screen),
//   page.reload(), page.front(), page.close(),
//   page.screenshot(file)
//   engine.newPage(url), engine.close()
// What an engine cannot do here is in engine.can (downloads, a throttled
// CPU, a host name for the loopback: kHostName, through a proxy in WebKit,
// a touch screen, a page as narrow as a phone's, messages between its pages
// of file://, an accessibility tree, a tab frozen as a phone's browser
// freezes one in the background); a test leaves out just that check,
// saying so.
"use strict";

const { spawn } = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const net = require("node:net");
const os = require("node:os");
const path = require("node:path");

const kWait = 20000; // generous: a loaded machine may be slow
const kPoll = 20;
const kWebKitPoll = 50;
// The host name that the engines that can map one take for the loopback.
const kHostName = "seryuka.test";
const kMiniBrowser = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The process groups this process started: each browser, and xvfb-run with
// Xvfb, the driver and its browser. Each is ended with this process, at its
// exit and at a signal that ends it (a timeout, Ctrl-C): none of them hears
// of that by itself, in a group of its own.
const groups = new Set();
function endGroups() {
  for (const pid of groups) {
    try {
      process.kill(-pid, "SIGTERM");
    } catch {
      // already gone
    }
  }
  groups.clear();
}
process.on("exit", endGroups);
for (const signal of ["SIGINT", "SIGTERM", "SIGHUP"]) {
  process.on(signal, () => {
    endGroups();
    process.exit(128 + os.constants.signals[signal]);
  });
}

const engines = [
  {
    name: "chromium",
    needs: [["/usr/bin/chromium", "Debian package chromium"]],
    can: {
      download: true,
      throttle: true,
      hostName: true,
      touch: true,
      phoneWidth: true,
      tabsTalk: true,
      accessibilityTree: true,
      freeze: true,
    },
    open: (profile) => openPuppeteer("chrome", "/usr/bin/chromium", profile),
  },
  {
    name: "firefox",
    needs: [["/usr/bin/firefox-esr", "Debian package firefox-esr"]],
    can: {
      download: false,
      throttle: false,
      hostName: true,
      touch: false,
      coarsePointer: true, // at its start, for a browser of its own: startEngine's option
      phoneWidth: true,
      tabsTalk: true,
      freeze: false,
    },
    open: (profile, options) => openPuppeteer("firefox", "/usr/bin/firefox-esr", profile, options),
  },
  {
    name: "webkit",
    needs: [
      ["/usr/bin/WebKitWebDriver", "Debian package webkit2gtk-driver"],
      [kMiniBrowser, "Debian package webkit2gtk-driver"],
      ["/usr/bin/xvfb-run", "Debian package xvfb"],
    ],
    // Its window is no narrower than its frame allows, wider than a phone;
    // its pages of file:// hear no message from each other (BroadcastChannel).
    can: {
      download: false,
      throttle: false,
      hostName: true,
      touch: false,
      phoneWidth: false,
      tabsTalk: false,
      freeze: false,
    },
    open: openWebKit,
  },
];

// Why the engine cannot run here, or false when it can.
function missing(engine) {
  const lacking = engine.needs.filter(([file]) => !fs.existsSync(file));
  if (lacking.length === 0) return false;
  return lacking.map(([file, from]) => `${file} is missing (${from})`).join("; ");
}

// With `coarsePointer`, Firefox's pointer is a finger's, as on a phone
// (CSS's pointer: coarse), though it has no touch screen.
async function openPuppeteer(browser, executablePath, profile, { coarsePointer = false } = {}) {
  const puppeteer = require("puppeteer-core");
  const options = { browser, executablePath, headless: true, userDataDir: profile };
  const session =
    browser === "firefox"
      ? await puppeteer.launch({
          ...options,
          extraPrefsFirefox: {
            "network.dns.localDomains": kHostName,
            // A download opens no panel, which would take the keys from the page.
            "browser.download.alwaysOpenPanel": false,
            ...(coarsePointer && {
              "ui.primaryPointerCapabilities": 1,
              "ui.allPointerCapabilities": 1,
            }),
          },
        })
      : await puppeteer.launch({
          ...options,
          // Root has no user namespaces for Chromium's sandbox here.
          args: ["--no-sandbox", `--host-resolver-rules=MAP ${kHostName} 127.0.0.1`],
        });
  // Puppeteer starts the browser in a group of its own.
  const browserGroup = session.process()?.pid;
  if (browserGroup) groups.add(browserGroup);
  return {
    async newPage(url) {
      const page = await session.newPage();
      const requests = [];
      page.on("request", (request) => requests.push(request.url()));
      await page.goto(url);
      return puppeteerPage(page, requests);
    },
    async close() {
      await session.close();
      groups.delete(browserGroup);
    },
  };
}

function puppeteerPage(page, requests) {
  return {
    requests,
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    async waitFor(fn, ...args) {
      await page.waitForFunction(fn, { timeout: kWait, polling: kPoll }, ...args);
    },
    type: (text) => page.keyboard.type(text),
    async press(key, { control = false, shift = false, times = 1 } = {}) {
      if (control) await page.keyboard.down("Control");
      if (shift) await page.keyboard.down("Shift");
      for (let pressed = 0; pressed < times; ++pressed) await page.keyboard.press(key);
      if (shift) await page.keyboard.up("Shift");
      if (control) await page.keyboard.up("Control");
    },
    click: (selector) => page.click(selector),
    tap: (selector) => page.tap(selector),
    viewport: (width, height, { touch = false } = {}) =>
      page.setViewport(
        touch ? { width, height, isMobile: true, hasTouch: true } : { width, height },
      ),
    async upload(selector, file) {
      await (await page.$(selector)).uploadFile(file);
    },
    async reload() {
      await page.reload();
    },
    front: () => page.bringToFront(),
    close: () => page.close(),
    screenshot: (file) => page.screenshot({ path: file }),
    // Chromium's DevTools protocol, for what only it does.
    cdp: () => page.createCDPSession(),
  };
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// A proxy for WebKit, which maps no host name itself: every request goes
// to the loopback, at the port it asks for, whatever its host. Its
// `requests` are every URL asked for through it.
async function loopbackProxy() {
  const requests = [];
  const proxy = http.createServer((request, response) => {
    requests.push(request.url);
    const { port, pathname, search } = new URL(request.url);
    const options = { host: "127.0.0.1", port, path: pathname + search, method: request.method };
    const forwarded = http.request({ ...options, headers: request.headers }, (answer) => {
      response.writeHead(answer.statusCode, answer.headers);
      answer.pipe(response);
    });
    forwarded.on("error", () => {
      response.statusCode = 502;
      response.end();
    });
    request.pipe(forwarded);
  });
  await new Promise((resolve) => proxy.listen(0, "127.0.0.1", resolve));
  proxy.requests = requests;
  return proxy;
}

// WebKitWebDriver on a display of its own, started here and ended with the
// engine; one session, a window of it a page.
async function openWebKit() {
  const { Builder, Key, By } = require("selenium-webdriver");
  const proxy = await loopbackProxy();
  const port = await freePort();
  // Without compositing mode WebKit paints the page itself: no GL, which
  // on this display is drawn on the CPU, frame by frame, for the same page.
  const driverProcess = spawn(
    "/usr/bin/xvfb-run",
    ["-a", "/usr/bin/WebKitWebDriver", `--port=${port}`],
    {
      stdio: "ignore",
      detached: true,
      env: { ...process.env, WEBKIT_DISABLE_COMPOSITING_MODE: "1" },
    },
  );
  groups.add(driverProcess.pid);
  const stopDriver = () => {
    proxy.close();
    try {
      process.kill(-driverProcess.pid, "SIGTERM");
    } catch {
      // already gone
    }
    groups.delete(driverProcess.pid);
  };
  let driver;
  for (let waited = 0; !driver; waited += 100) {
    try {
      driver = await new Builder()
        .usingServer(`http://127.0.0.1:${port}`)
        .withCapabilities({
          browserName: "MiniBrowser",
          "webkitgtk:browserOptions": { binary: kMiniBrowser, args: ["--automation"] },
          proxy: { proxyType: "manual", httpProxy: `127.0.0.1:${proxy.address().port}` },
        })
        .build();
    } catch (error) {
      if (waited > kWait) {
        stopDriver();
        throw error;
      }
      await sleep(100);
    }
  }
  await driver.manage().setTimeouts({ script: kWait, pageLoad: kWait });
  // One page at a time talks to the driver, in the page's own window.
  let queue = Promise.resolve();
  let current = (await driver.getAllWindowHandles())[0];
  const serial = (work) => {
    const done = queue.then(work);
    queue = done.catch(() => {});
    return done;
  };
  const inWindow = (handle, work) =>
    serial(async () => {
      if (current !== handle) {
        await driver.switchTo().window(handle);
        current = handle;
      }
      return work();
    });
  const keys = {
    Enter: Key.ENTER,
    Backspace: Key.BACK_SPACE,
    Tab: Key.TAB,
    Escape: Key.ESCAPE,
    ArrowLeft: Key.ARROW_LEFT,
    ArrowUp: Key.ARROW_UP,
    ArrowRight: Key.ARROW_RIGHT,
    ArrowDown: Key.ARROW_DOWN,
    Home: Key.HOME,
    End: Key.END,
    PageUp: Key.PAGE_UP,
    PageDown: Key.PAGE_DOWN,
    Insert: Key.INSERT,
    Delete: Key.DELETE,
    F1: Key.F1,
    F5: Key.F5,
    F12: Key.F12,
  };
  // The session's first window stays empty, so that no page is the last one.
  const home = current;

  const webKitPage = (handle) => {
    const evaluate = (fn, ...args) =>
      inWindow(handle, async () => {
        const answer = await driver.executeAsyncScript(
          `const done = arguments[arguments.length - 1];
           Promise.resolve()
             .then(() => (${fn.toString()})(...arguments[0]))
             .then((value) => done({ value }), (error) => done({ error: String(error) }));`,
          args,
        );
        if ("error" in answer) throw new Error(answer.error);
        return answer.value;
      });
    return {
      // The driver shows no page's requests: those over http, of every page.
      requests: proxy.requests,
      evaluate,
      async waitFor(fn, ...args) {
        const until = Date.now() + kWait;
        while (!(await evaluate(fn, ...args))) {
          if (Date.now() > until) throw new Error(`waited in vain for ${fn}`);
          // Each look is a round trip through the driver: fewer than in the others.
          await sleep(kWebKitPoll);
        }
      },
      type: (text) => inWindow(handle, () => driver.actions().sendKeys(text).perform()),
      // Pressed `times` in one round trip through the driver.
      press: (key, { control = false, shift = false, times = 1 } = {}) =>
        inWindow(handle, () => {
          const actions = driver.actions();
          if (control) actions.keyDown(Key.CONTROL);
          if (shift) actions.keyDown(Key.SHIFT);
          actions.sendKeys(...Array(times).fill(keys[key] || key));
          if (shift) actions.keyUp(Key.SHIFT);
          if (control) actions.keyUp(Key.CONTROL);
          return actions.perform();
        }),
      click: (selector) => inWindow(handle, () => driver.findElement(By.css(selector)).click()),
      upload: (selector, file) =>
        inWindow(handle, () => driver.findElement(By.css(selector)).sendKeys(file)),
      tap: () => Promise.reject(new Error("webkit: no touch screen here (engine.can.touch)")),
      // The window's size: the page's is that less the window's frame.
      viewport: (width, height) =>
        inWindow(handle, () => driver.manage().window().setRect({ width, height })),
      reload: () => inWindow(handle, () => driver.navigate().refresh()),
      front: () => inWindow(handle, () => {}),
      close: () =>
        inWindow(handle, async () => {
          await driver.close();
          await driver.switchTo().window(home);
          current = home;
        }),
      screenshot: (file) =>
        inWindow(handle, async () =>
          fs.writeFileSync(file, await driver.takeScreenshot(), "base64"),
        ),
    };
  };

  return {
    newPage: async (url) => {
      const handle = await serial(async () => {
        // A window of its own: WebKit hides a tab that is not the front one.
        await driver.switchTo().newWindow("window");
        current = await driver.getWindowHandle();
        return current;
      });
      const page = webKitPage(handle);
      await inWindow(handle, () => driver.get(url));
      return page;
    },
    async close() {
      await driver.quit().catch(() => {});
      stopDriver();
    },
  };
}

// A profile folder for an engine, removed with it; `options` for its
// browser (`coarsePointer`, where engine.can says so).
async function startEngine(engine, options = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `seryuka-${engine.name}-`));
  const opened = await engine.open(profile, options);
  return {
    ...opened,
    profile,
    async close() {
      await opened.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Whether every missing browser fails rather than skips (CI's setting).
const requireAll = process.env.SERYUKA_REQUIRE_ALL_TESTS === "1";

module.exports = { engines, missing, startEngine, requireAll, kWait, kHostName };
