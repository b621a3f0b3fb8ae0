// Packs the page into one file that needs nothing else: the styles, the
// scripts, the module and the starter slot file, all inside, and a
// Content-Security-Policy that lets no request leave it. The same inputs
// give the same bytes.
//   node web/pack.js BUILD_DIR STARTER_FILE OUTPUT
"use strict";

const crypto = require("crypto");
const fs = require("fs");
const path = require("path");

const web = __dirname;
const [build, starter, output] = process.argv.slice(2);

const read = (file) => fs.readFileSync(file, "utf8");
const packages = path.join(web, "node_modules", "@xterm");
const scripts = [
  path.join(packages, "xterm", "lib", "xterm.js"),
  path.join(packages, "addon-unicode11", "lib", "addon-unicode11.js"),
  ...require("./page_scripts.js").map(({ file, built }) => path.join(built ? build : web, file)),
].map((file) =>
  read(file)
    .replace(/<\/(script)/gi, "<\\/$1")
    .replace(/\n\/\/# sourceMappingURL=.*$/m, ""),
);

const hash = (text) => `'sha256-${crypto.createHash("sha256").update(text).digest("base64")}'`;
const policy = [
  "default-src 'none'",
  `script-src ${scripts.map(hash).join(" ")} 'wasm-unsafe-eval'`,
  "style-src 'unsafe-inline'", // xterm.js lays out its rows with style attributes
  "img-src blob: data:",
  "base-uri 'none'",
  "form-action 'none'",
].join("; ");

const style = [path.join(packages, "xterm", "css", "xterm.css"), path.join(web, "page.css")]
  .map(read)
  .join("\n");
const html = read(path.join(web, "page.html"))
  .replace("@CSP@", () => policy)
  .replace("@STYLE@", () => style)
  .replace("@STARTER@", () => fs.readFileSync(starter).toString("base64"))
  .replace("@MODULE@", () => fs.readFileSync(path.join(build, "seryuka.wasm")).toString("base64"))
  .replace("@SCRIPTS@", () => scripts.map((text) => `<script>${text}</script>`).join("\n"));
fs.writeFileSync(output, html);
