// The magics the module gives the plan panel to offer: each is one the
// ability can cast, by the number the panel sends, and the program's plan
// names it as the panel does. As there are 35 such magics, the panel offers
// every one of them.
//   SERYUKA_PAGE=build-web/seryuka.html node --test web/tests/plan_magics_test.js
"use strict";

const assert = require("node:assert/strict");
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { it } = require("node:test");
const { requireAll } = require("./harness.js");
const { pagePath } = require("./page_helpers.js");

const program = path.join(path.dirname(pagePath), "seryuka.js");
const kMostAsked = 32; // the magics one plan may ask for
const kCastableCount = 35;

// The names of the plan's asks, in their order, as the program writes them.
function plannedNames(ids) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "seryuka-plan-"));
  try {
    const asks = ids.map((id) => `${id}=1`);
    const run = spawnSync(
      process.execPath,
      [path.join(__dirname, "..", "node.js"), program, "--plan", ...asks],
      { cwd: folder, env: { ...process.env, LANG: "ja_JP.UTF-8" }, encoding: "utf8" },
    );
    assert.equal(run.status, 0, run.stderr);
    const lines = run.stdout.split("\n");
    const heading = lines.findIndex((line) => line.includes("開始場所"));
    return lines.slice(heading + 1, heading + 1 + ids.length).map((line) => line.split(/ +/)[2]);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

it(
  "offers the magics the ability casts, by the program's numbers and names",
  { skip: !requireAll && !fs.existsSync(program) && `${program} is not built` },
  async () => {
    const compiled = await WebAssembly.compile(fs.readFileSync(program.replace(/\.js$/, ".wasm")));
    const module = await require(program)({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then(receive);
        return {};
      },
    });
    const castable = module
      .UTF8ToString(module._seryukaCastableMagics())
      .split("\n")
      .filter((line) => line !== "")
      .map((line) => line.split("\t"));
    assert.equal(new Set(castable.map(([id]) => id)).size, kCastableCount);
    for (let at = 0; at < castable.length; at += kMostAsked) {
      const some = castable.slice(at, at + kMostAsked);
      assert.deepEqual(
        plannedNames(some.map(([id]) => id)),
        some.map(([, name]) => name),
      );
    }
  },
);
