// The panel that makes a list from the chances the player wants: rows of a
// magic and its chance, the program's plan of them (seryuka --plan) shown
// as soon as a row changes, and that plan saved into a slot by the
// program's own save once the player agrees. The arithmetic and the save
// are the program's; the panel only asks and shows.
"use strict";

// The magics the ability can cast, [number, name] each, as the program
// gives them (castableMagics); none until it has.
let planMagics = [];

// How long the typing of a chance may pause before the plan is made again:
// a run a key would be thrown away at the next one.
const kPlanDelay = 250; // ms
const kPlanUsageStatus = 2; // a mistake in what was asked, as the program's status

// The panel speaks the page's language, whatever the browser's is, so that
// a row's mistake is told in the words of the rest of the page.
const planEnvironment = () => ({ ...pageEnvironment(), LANG: "ja_JP.UTF-8" });

// One run of the program with `args` over the page's files: its status,
// and what it wrote to its output and to its errors.
async function runForText(args) {
  const decoders = { 1: new TextDecoder(), 2: new TextDecoder() };
  const written = { 1: "", 2: "" };
  const host = {
    interactive: false,
    read: async () => null,
    dropTypedAhead() {},
    write(stream, bytes) {
      written[stream] += decoders[stream].decode(bytes, { stream: true });
      return true;
    },
    environment: planEnvironment(),
    files: new HostFiles(page.storage),
    failed: showFailure,
  };
  const status = await runSeryuka(createSeryuka, page.compiled, host, args);
  return { status, output: written[1], errors: written[2] };
}

// The program's lines, for the status line, which is one.
const oneLine = (text) => text.trimEnd().split("\n").join(" ");

const planRows = () => [...document.querySelectorAll("#plan-rows > li")];

// The rows as the program takes them, MAGIC=CHANCE, the chance as typed
// (full-width digits, as a Japanese input method gives them, made plain).
const asksOfRows = () =>
  planRows().map((row) => {
    const chance = row.querySelector(".plan-chance").value.normalize("NFKC").trim();
    return `${row.querySelector(".plan-magic").value}=${chance}`;
  });

// Each row's controls named by its place among the rows.
function nameRows() {
  planRows().forEach((row, index) => {
    const number = index + 1;
    row.querySelector(".plan-magic").setAttribute("aria-label", `${number} 行目の魔法`);
    row.querySelector(".plan-chance").setAttribute("aria-label", `${number} 行目の確率`);
    row.querySelector(".plan-remove").setAttribute("aria-label", `${number} 行目を削除`);
  });
}

// What the program answered: the plan, or the line that says what is wrong.
function showPlanAnswer({ status, output, errors }) {
  document.getElementById("plan-view").textContent = status === 0 ? output : "";
  const error = document.getElementById("plan-error");
  error.textContent = status === kPlanUsageStatus ? errors.split("\n")[0] : errors.trimEnd();
  error.hidden = error.textContent === "";
}

// The plan of the rows, made again; the answer of a run that a later one
// overtook is not shown.
let planRunsAsked = 0;
let planTimer = null;
async function showPlan() {
  const run = ++planRunsAsked;
  const answer = await runForText(["--plan", ...asksOfRows()]);
  if (run === planRunsAsked) showPlanAnswer(answer);
  return answer;
}

function planSoon(delay) {
  clearTimeout(planTimer);
  planTimer = setTimeout(() => showPlan().catch(showFailure), delay);
}

// A new row, of the first magic that no row holds yet; none before the
// magics are known.
function addPlanRow() {
  if (planMagics.length === 0) return null;
  const held = new Set(planRows().map((row) => row.querySelector(".plan-magic").value));
  const row = document.getElementById("plan-row").content.firstElementChild.cloneNode(true);
  const magic = row.querySelector(".plan-magic");
  for (const [id, name] of planMagics) magic.add(new Option(name, String(id)));
  const [first] = planMagics.find(([id]) => !held.has(String(id))) || planMagics[0];
  magic.value = String(first);
  document.getElementById("plan-rows").append(row);
  nameRows();
  return row;
}

// Removes a row; the focus goes to the next row's remove button, or the
// one of the row before, or the add button, so that the keyboard keeps its place.
function removePlanRow(row) {
  const rows = planRows();
  const at = rows.indexOf(row);
  const next = rows[at + 1] || rows[at - 1];
  row.remove();
  nameRows();
  (next?.querySelector(".plan-remove") || document.getElementById("plan-add")).focus();
}

const chosenSlot = () => document.getElementById("plan-slot").value;

// The plan saved into the chosen slot by the program's save, once the
// player agrees to lose what the slot holds, and only while it still holds
// that; `afterChange()` once the save was tried.
async function savePlan(afterChange) {
  clearTimeout(planTimer);
  const asks = asksOfRows();
  const plan = await showPlan();
  if (plan.status !== 0) {
    say("魔法欄を作れなかったので、保存しませんでした。");
    return;
  }
  const slot = chosenSlot();
  const held = await runForText(["--odds", slot]);
  if (held.status !== 0) {
    say(oneLine(held.errors));
    return;
  }
  const dialog = document.getElementById("plan-save-dialog");
  for (const name of dialog.querySelectorAll(".slot")) name.textContent = slot;
  dialog.querySelector(".held").textContent = held.output + held.errors;
  if ((await ask(dialog)) !== "save") return;
  const now = await runForText(["--odds", slot]);
  if (now.status !== 0 || now.output !== held.output) {
    say(`スロット ${slot} の中身が変わっていたので、保存しませんでした。もう一度お試しください。`);
    return;
  }
  const saved = await runForText(["--plan", ...asks, "--save", slot]);
  // The save's words follow the plan on its output; its failure is on its errors.
  const told = saved.output.startsWith(plan.output)
    ? saved.output.slice(plan.output.length)
    : saved.output;
  say(`スロット ${slot}: ${oneLine(told + saved.errors)}`);
  await afterChange();
}

// The panel's rows and its save; `afterChange()` once a save may have
// changed the slot file. Nothing runs until the player changes a row.
function connectPlanPanel(afterChange) {
  const rows = document.getElementById("plan-rows");
  castableMagics()
    .then((magics) => {
      planMagics = magics;
      addPlanRow();
    })
    .catch(showFailure);
  rows.addEventListener("input", (event) => {
    if (event.target.classList.contains("plan-chance")) planSoon(kPlanDelay);
  });
  rows.addEventListener("change", (event) => {
    if (event.target.classList.contains("plan-magic")) planSoon(0);
  });
  rows.addEventListener("keydown", (event) => {
    if (event.key === "Enter" && event.target.classList.contains("plan-chance")) {
      event.preventDefault();
      planSoon(0);
    }
  });
  rows.addEventListener("click", (event) => {
    const remove = event.target.closest(".plan-remove");
    if (!remove) return;
    removePlanRow(remove.closest("li"));
    planSoon(0);
  });
  document.getElementById("plan-add").addEventListener("click", () => {
    addPlanRow()?.querySelector(".plan-magic").focus();
    planSoon(0);
  });
  const save = document.getElementById("plan-save");
  document.getElementById("plan-slot").addEventListener("change", () => {
    save.textContent = `スロット ${chosenSlot()} に保存`;
  });
  connectControl("plan-save", () => savePlan(afterChange));
}
