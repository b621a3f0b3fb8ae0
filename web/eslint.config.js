// ESLint's checks of the page's scripts, the node runner and the tests
// (npm run lint, from scripts/lint.sh). The page's scripts are classic
// scripts that share one global scope, in the order web/pack.js gives.
"use strict";

const js = require("@eslint/js");
const globals = require("globals");

// What each page script leaves in the page's scope (web/page_scripts.js).
const pageScripts = require("./page_scripts.js");
const shared = (names) => Object.fromEntries(names.map((name) => [name, "readonly"]));
const xterm = ["Terminal", "Unicode11Addon"];
const pageScope = shared([...xterm, ...pageScripts.flatMap(({ leaves }) => leaves)]);
// The scope a page script sees: what the scripts before it leave, so that
// none reaches for a later one (the base for a room, a room for page.js).
const scopeOf = (index) =>
  shared([...xterm, ...pageScripts.slice(0, index).flatMap(({ leaves }) => leaves)]);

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
  ...pageScripts
    .map(({ file, built }, index) => ({
      files: built ? [] : [file],
      languageOptions: {
        sourceType: "script",
        globals: { ...globals.browser, ...scopeOf(index), module: "readonly", require: "readonly" },
      },
    }))
    .filter(({ files }) => files.length > 0),
];
