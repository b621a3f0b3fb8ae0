// Runs node's test runner over the given files and folders, and fails
// where node's own exit status would not: when no test passed, when a test
// was left out by a name pattern (fewer ran than the files define), and,
// with SERYUKA_REQUIRE_ALL_TESTS=1, when any test skipped (a browser that
// is missing) or is marked to do.
//   node web/tests/run.js [node --test options and paths...]
"use strict";

const { spawn } = require("node:child_process");
const { once } = require("node:events");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

// How long the runner has, once told to stop, to end its tests' browsers.
const kStopGrace = 10000;

async function runTests(tap) {
  const run = spawn(
    process.execPath,
    [
      "--test",
      "--test-reporter=spec",
      "--test-reporter-destination=stdout",
      "--test-reporter=tap",
      `--test-reporter-destination=${tap}`,
      // The files side by side: their browsers wait more than they compute.
      "--test-concurrency=3",
      ...process.argv.slice(2),
    ],
    // A process group of its own, the files' processes with it: a signal
    // that stops this script (a timeout, Ctrl-C) is passed on to all of
    // them, and each file's harness ends the browsers it started.
    { stdio: "inherit", detached: true },
  );
  const passOn = (signal) => {
    try {
      process.kill(-run.pid, signal);
    } catch {
      return; // gone already
    }
    setTimeout(() => {
      try {
        process.kill(-run.pid, "SIGKILL");
      } catch {
        // gone
      }
    }, kStopGrace).unref();
  };
  let stoppedBy = null;
  for (const signal of ["SIGINT", "SIGTERM", "SIGHUP"]) {
    process.on(signal, () => {
      stoppedBy = signal;
      passOn(signal);
    });
  }
  const [status, signal] = await once(run, "exit");
  return { status, signal, stoppedBy };
}

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "seryuka-tests-"));
  const tap = path.join(folder, "report.tap");
  const run = await runTests(tap);
  const report = fs.existsSync(tap) ? fs.readFileSync(tap, "utf8") : "";
  fs.rmSync(folder, { recursive: true, force: true });
  if (run.stoppedBy) process.exit(128 + os.constants.signals[run.stoppedBy]);
  judge(run, report);
}

// Fails where node's exit status would not.
function judge(run, report) {
  // The last summary line of each count: "# pass 12".
  const count = (name) => {
    const found = [...report.matchAll(new RegExp(`^# ${name} (\\d+)$`, "gm"))].pop();
    return found ? Number(found[1]) : 0;
  };
  const unmatched = report.match(/# SKIP test name does not match pattern/g)?.length || 0;
  const faults = [];
  if (run.status !== 0) faults.push(`node --test exited with ${run.status ?? run.signal}`);
  if (count("pass") === 0) faults.push("no test passed");
  if (unmatched > 0) faults.push(`${unmatched} tests left out by a name pattern`);
  if (process.env.SERYUKA_REQUIRE_ALL_TESTS === "1") {
    if (count("skipped") > 0)
      faults.push(`${count("skipped")} skipped (SERYUKA_REQUIRE_ALL_TESTS=1)`);
    if (count("todo") > 0) faults.push(`${count("todo")} to do (SERYUKA_REQUIRE_ALL_TESTS=1)`);
  }
  if (faults.length > 0) {
    process.stderr.write(`the page tests fail: ${faults.join("; ")}\n`);
    process.exit(1);
  }
}

main();
