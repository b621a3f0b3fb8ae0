// ESLint's checks of the page's scripts, the node runner and the tests
// (npm run lint, from scripts/lint.sh). The page's scripts are classic
// scripts that share one global scope, in the order web/pack.js gives.
"use strict";

const js = require("@eslint/js");
const globals = require("globals");

// What each page script leaves in the page's scope for the others.
const pageScripts = {
  "host_files.js": ["HostFiles", "Opening", "LockResult", "Removal"],
  "browser_storage.js": ["browserStorage"],
  "terminal.js": ["CookedTerminal", "SpokenOutput"],
  "run.js": ["runSeryuka"],
  "page.js": [],
};
const shared = (names) => Object.fromEntries(names.map((name) => [name, "readonly"]));
const pageScope = shared([
  "Terminal", // xterm.js
  "Unicode11Addon",
  "createSeryuka", // the module's script, built by emscripten
  ...Object.values(pageScripts).flat(),
]);
// The scope a page script sees: all but its own.
const scopeOf = (file) =>
  Object.fromEntries(
    Object.entries(pageScope).filter(([name]) => !pageScripts[file].includes(name)),
  );

module.exports = [
  { ignores: ["node_modules/**"] },
  js.configs.recommended,
  {
    files: ["**/*.js"],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: "commonjs",
      globals: { ...globals.node },
    },
    rules: {
      // A page script's functions are there for the scripts after it.
      "no-unused-vars": [
        "error",
        { vars: "local", args: "after-used", caughtErrors: "none", varsIgnorePattern: "^_" },
      ],
      // A terminal's text is full of control characters, a slot line of
      // runs of spaces.
      "no-control-regex": "off",
      "no-regex-spaces": "off",
    },
  },
  {
    // The tests hand functions to the page, which run there.
    files: ["tests/**/*.js"],
    languageOptions: { globals: { ...globals.node, ...globals.browser, ...pageScope } },
  },
  // The page's scripts; those that node loads too export when it does.
  ...Object.keys(pageScripts).map((file) => ({
    files: [file],
    languageOptions: {
      sourceType: "script",
      globals: { ...globals.browser, ...scopeOf(file), module: "readonly", require: "readonly" },
    },
  })),
];
