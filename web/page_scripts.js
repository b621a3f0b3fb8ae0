// The page's scripts, in the order the page runs them (web/pack.js), each
// with the names it leaves in the page's one scope for the scripts after
// it (web/eslint.config.js). A room of the page is a file listed here,
// after page_base.js and before page.js, which wires it in.
"use strict";

module.exports = [
  { file: "host_files.js", leaves: ["HostFiles", "Opening", "LockResult", "Removal"] },
  { file: "browser_storage.js", leaves: ["browserStorage"] },
  { file: "terminal.js", leaves: ["CookedTerminal", "SpokenOutput"] },
  { file: "run.js", leaves: ["runSeryuka"] },
  // The module's script, built by emscripten into the build folder.
  { file: "seryuka.js", built: true, leaves: ["createSeryuka"] },
  {
    file: "page_base.js",
    leaves: [
      ...["kSlotFile", "kCopyFile", "page", "nameOf", "bytesOfBase64", "sameBytes"],
      ...["say", "sayAfter", "showFailure", "sayOfStorage", "ask", "giveBackFocus", "tapped"],
      ...["connectControl", "withSlotFileLocked", "keptOrNull", "download", "downloadKept"],
      ...["looksLikeSlotFile", "castableMagics", "pageEnvironment"],
    ],
  },
  { file: "watched_storage.js", leaves: ["watchedStorage"] },
  {
    file: "layout.js",
    leaves: [
      ...["kTerminalColumns", "kTerminalRows", "kLargestFont", "fitTerminal", "fitPanelText"],
      "connectLayout",
    ],
  },
  { file: "leftover.js", leaves: ["showLeftover", "connectLeftover"] },
  { file: "odds_panel.js", leaves: ["showOdds"] },
  { file: "slot_file_transfer.js", leaves: ["connectSlotFileTransfer"] },
  { file: "plan_panel.js", leaves: ["connectPlanPanel"] },
  { file: "page.js", leaves: [] },
];
