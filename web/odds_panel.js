// The panel beside the terminal: the odds of the saved slots, the program's
// --odds report from a run of its own.
"use strict";

async function showOdds() {
  const decoder = new TextDecoder();
  let text = "";
  const host = {
    interactive: false,
    read: async () => null,
    dropTypedAhead() {},
    write(stream, bytes) {
      text += decoder.decode(bytes, { stream: true });
      return true;
    },
    environment: pageEnvironment(),
    files: new HostFiles(page.storage),
    failed: showFailure,
  };
  await runSeryuka(createSeryuka, page.compiled, host, ["--odds"]);
  const odds = document.getElementById("odds");
  odds.textContent = text;
  fitPanelText(odds);
}
