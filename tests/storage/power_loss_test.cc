// Saves on the disk in memory, cut short by a power loss just before each
// of their operations, or by a failure of each. Whatever stops a save, the
// lines the player had are on disk whole, in magicfield.dat (old or new) or
// in tempfiled.tmp (old), and the next start's load and save say what lies
// there: Error08 while a copy that differs from the file is there, else the
// save goes through. A load that meets a failure says so or reads the slots
// as they are.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "magic_lists.h"
#include "memory_disk.h"
#include "slot_io/slot_messages.h"
#include "slot_states.h"
#include "storage/file_layout.h"
#include "storage/load.h"
#include "storage/save.h"
#include "storage/slot_line.h"
#include "texts.h"

namespace {

struct Save {
  int slot;
  const MagicField* field;
};

// The file before the saves, and the saves made one after another.
struct Scenario {
  const char* what;
  const std::string* tail;
  std::vector<Save> saves;
  std::uint64_t statesPerPoint;  // all of them when there are no more, else drawn
};

// The next start saves into the slot the first save wrote, so that the
// old list and the new one differ there.
constexpr int kNextSlot = 5;

// The file before and after each save of the scenario.
std::vector<SlotState> statesOf(const Scenario& scenario) {
  SlotState state;
  state.slots[kNextSlot - 1] = kSecondList;  // what the first save replaces
  state.tail = scenario.tail;
  std::vector<SlotState> states = {state};
  for (const Save& save : scenario.saves)
    states.push_back(states.back().saved(save.slot, *save.field));
  return states;
}

std::optional<std::string> fileIn(const DiskFiles& files, const char* name) {
  const auto found = files.find(name);
  if (found == files.end()) return std::nullopt;
  return found->second;
}

std::string describe(const DiskFiles& files) {
  std::string text;
  for (const auto& [name, bytes] : files) {
    text += " " + name + " (" + std::to_string(bytes.size()) + " bytes)";
  }
  return text.empty() ? " no files" : text;
}

// Every line the player had, whole on disk, during the save from `old` to
// `saved`.
testing::AssertionResult holdsEveryLine(const DiskFiles& files, const SlotState& old,
                                        const SlotState& saved) {
  if (holdsEveryLine(fileIn(files, kSlotFileName), fileIn(files, kCopyFileName), old, saved)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "no whole list on disk:" << describe(files);
}

// What a save leaves in the file when it works: its lines with the slot's
// replaced, and the lines up to the slot added when it is shorter.
std::string savedOver(const std::string& file, int slot, const MagicField& field) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < file.size();) {
    const std::size_t end = file.find('\n', at);
    lines.push_back(end == std::string::npos ? file.substr(at) + "\n"
                                             : file.substr(at, end + 1 - at));
    at = end == std::string::npos ? file.size() : end + 1;
  }
  for (auto index = static_cast<int>(lines.size()); index <= slot; ++index) {
    std::string line;
    if (index == 0) line = "\n";
    if (index > 0) writeSlotLine(line, MagicField{}, index);
    lines.push_back(line);
  }
  lines[static_cast<std::size_t>(slot)].clear();
  writeSlotLine(lines[static_cast<std::size_t>(slot)], field, slot);
  std::string joined;
  for (const std::string& line : lines) joined += line;
  return joined;
}

// Whether the copy is what an interrupted save leaves: one with lines that
// differ from the file's.
bool copyDiffers(const std::string& slotFile, const std::optional<std::string>& copy) {
  if (!copy || copy->empty() || copy == slotFile) return false;
  return !(!slotFile.empty() && slotFile.back() != '\n' && copy == slotFile + "\n");
}

// The next start on these files: the load sees the lists there and says
// whether a copy was left; the save says Error08 and changes nothing while
// such a copy is there, and otherwise saves.
void expectNextStart(const DiskFiles& files, const std::vector<SlotState>& states,
                     const std::string& when) {
  memoryDisk().restart(files);
  const std::optional<std::string> slotFile = fileIn(files, kSlotFileName);
  ASSERT_TRUE(slotFile) << when << ": magicfield.dat is gone";
  const bool differs = copyDiffers(*slotFile, fileIn(files, kCopyFileName));

  const StoredSlots loaded = readStoredSlots({kNextSlot});
  ASSERT_FALSE(loaded.problem) << when;
  EXPECT_EQ(loaded.interruptedSave, differs) << when;
  for (const SlotState& state : states) {
    if (slotFile != state.text() && slotFile != state.lines()) continue;
    EXPECT_EQ(loaded.slots.at(0).read, SlotRead::kNumbers) << when;
    EXPECT_EQ(loaded.slots.at(0).field, state.slots[kNextSlot - 1]) << when;
  }

  const StoreOutcome outcome = storeSlot(kNextSlot, kNextList);
  if (differs) {
    EXPECT_EQ(outcome.problem, SlotProblem::kInterruptedSave) << when;
    EXPECT_EQ(memoryDisk().files(), files) << when << ", saved again";
    return;
  }
  EXPECT_FALSE(outcome.problem) << when;
  EXPECT_EQ(outcome.copy, CopyEnd::kRemoved) << when;
  EXPECT_EQ(memoryDisk().contents(kSlotFileName), savedOver(*slotFile, kNextSlot, kNextList))
      << when << ", saved again";
  EXPECT_FALSE(memoryDisk().contents(kCopyFileName)) << when << ", saved again";
}

// A fresh disk with the scenario's file, and each save made on it; where
// each save's operations end.
std::vector<std::size_t> runSaves(const Scenario& scenario, const SlotState& before,
                                  std::optional<std::size_t> lossAt = std::nullopt) {
  memoryDisk().reset();
  memoryDisk().put(kSlotFileName, before.text());
  if (lossAt) memoryDisk().loseAt(*lossAt);
  std::vector<std::size_t> ends;
  for (const Save& save : scenario.saves) {
    storeSlot(save.slot, *save.field);
    ends.push_back(memoryDisk().log().size());
  }
  return ends;
}

struct Checked {
  std::size_t points = 0;
  std::uint64_t states = 0;
};

// A power loss just before every operation of the saves, and after the
// last, each followed by the next start on every disk it may leave.
Checked checkEveryLossPoint(const Scenario& scenario) {
  const std::vector<SlotState> states = statesOf(scenario);
  const std::vector<std::size_t> ends = runSaves(scenario, states[0]);
  Checked checked;
  for (std::size_t point = 0; point <= ends.back(); ++point) {
    runSaves(scenario, states[0], point);
    std::size_t save = 0;
    while (save + 1 < ends.size() && point >= ends[save]) ++save;
    const MemoryDisk crashed = memoryDisk();
    const std::string when =
        std::string(scenario.what) + ", power lost before operation " + std::to_string(point) +
        (point < ends.back() ? std::string(" (") + nameOf(crashed.log()[point].op) + " " +
                                   crashed.log()[point].name + ")"
                             : std::string(" (after the saves)"));
    crashed.eachLossState(
        scenario.statesPerPoint, static_cast<unsigned>(point), [&](const DiskFiles& files) {
          ++checked.states;
          EXPECT_TRUE(holdsEveryLine(files, states[save], states[save + 1])) << when;
          expectNextStart(files, states, when);
        });
    ++checked.points;
    if (testing::Test::HasFailure()) break;  // one loss point's failures say enough
  }
  return checked;
}

TEST(PowerLoss, EveryListSurvivesALossAtEveryPointOfASaveAndOfTwoSavesInARow) {
  const MagicField firstList = someMagics();
  const Save first{5, &firstList};
  const Save second{2, &kSecondList};
  const Scenario scenarios[] = {
      {"one save of a short file", &kShortTail, {first}, 1 << 16},
      {"two saves of a short file", &kShortTail, {first, second}, 1 << 16},
      {"one save of a long file", &kLongTail, {first}, 64},
      {"two saves of a long file", &kLongTail, {first, second}, 64},
  };
  const auto start = std::chrono::steady_clock::now();
  Checked all;
  for (const Scenario& scenario : scenarios) {
    const Checked checked = checkEveryLossPoint(scenario);
    std::cout << scenario.what << ": " << checked.points << " loss points, " << checked.states
              << " disk states\n";
    all.points += checked.points;
    all.states += checked.states;
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::cout << "in all: " << all.points << " loss points, " << all.states << " disk states, "
            << took.count() << " s\n";
}

TEST(SaveFailure, AFailureAtEveryStepIsSaidLosesNothingAndIsNoSuccess) {
  const MagicField firstList = someMagics();
  const Scenario scenario = {"a save", &kShortTail, {{5, &firstList}}, 1 << 16};
  const std::vector<SlotState> states = statesOf(scenario);
  const SlotState& old = states[0];
  const SlotState& saved = states[1];
  runSaves(scenario, old);
  const std::vector<DiskStep> steps = memoryDisk().log();
  std::size_t runs = 0;
  for (std::size_t index = 0; index < steps.size(); ++index) {
    for (const DiskError error : errorsOf(steps[index].op)) {
      memoryDisk().reset();
      memoryDisk().put(kSlotFileName, old.text());
      memoryDisk().failAt(index, error);
      const StoreOutcome outcome = storeSlot(5, firstList);
      const std::string when = std::string(nameOf(error)) + " at operation " +
                               std::to_string(index) + " (" + nameOf(steps[index].op) + " " +
                               steps[index].name + "), saying " + storeOutcomeText(outcome);
      const DiskFiles files = memoryDisk().files();
      const std::optional<std::string> slotFile = fileIn(files, kSlotFileName);
      const std::optional<std::string> copy = fileIn(files, kCopyFileName);
      if (stored(outcome)) {
        EXPECT_EQ(slotFile, saved.text()) << when;
        EXPECT_TRUE(!copy || copy == saved.text() || outcome.copy == CopyEnd::kGone) << when;
      } else {
        EXPECT_TRUE(outcome.problem) << when << ": no message";
        EXPECT_TRUE(slotFile == old.text() || slotFile == old.lines()) << when;
        EXPECT_TRUE(!copy || copy == old.lines()) << when;
      }
      // Nor would a power loss now lose anything.
      const MemoryDisk failed = memoryDisk();
      failed.eachLossState(scenario.statesPerPoint, static_cast<unsigned>(index),
                           [&](const DiskFiles& lost) {
                             EXPECT_TRUE(holdsEveryLine(lost, old, saved)) << when << ", then lost";
                           });
      expectNextStart(files, states, when);
      ++runs;
    }
  }
  std::cout << steps.size() << " operations, " << runs << " failures\n";
}

// One step of a save, as the disk sees it: the `occurrence`-th operation of
// that kind on that name, counted from the first `after` when there is one.
struct SaveStep {
  DiskOp op;
  const char* name;
  int occurrence;
  std::optional<DiskStep> after;
};

SaveStep at(DiskOp op, const char* name, int occurrence = 1,
            std::optional<DiskStep> after = std::nullopt) {
  return {op, name, occurrence, std::move(after)};
}

std::optional<std::size_t> indexOf(const std::vector<DiskStep>& log, const SaveStep& step) {
  std::size_t index = 0;
  if (step.after) {
    while (index < log.size() &&
           (log[index].op != step.after->op || log[index].name != step.after->name)) {
      ++index;
    }
  }
  for (int left = step.occurrence; index < log.size(); ++index) {
    if (log[index].op == step.op && log[index].name == step.name && --left == 0) return index;
  }
  return std::nullopt;
}

// What lies on disk after a failure: the file untouched, restored from the
// copy (its lines, the last one given its line end), or saved.
enum class SlotFileAfter { kUntouched, kRestored, kSaved };

// And the copy: gone, holding the lines as they were, or the saved file.
enum class CopyAfter { kGone, kLines, kSaved };

const DiskStep kRewriteOpened{DiskOp::kOpenForWriting, kSlotFileName};
const DiskStep kRewriteSynced{DiskOp::kSync, kSlotFileName};

TEST(SaveFailure, EachFailingStepHasItsMessage) {
  using enum DiskOp;
  const struct {
    const char* what;
    SaveStep step;
    DiskError error;
    const char* message;
    SlotFileAfter slotFile;
    CopyAfter copy;
  } cases[] = {
      {"the file cannot be opened at the store", at(kOpenForSaving, kSlotFileName), DiskError::kIo,
       "magicfield.datが読み込めません Error06\n", SlotFileAfter::kUntouched, CopyAfter::kGone},
      // Read alone, under a shared lock, until the rewrite's own open.
      {"the file may only be read at the store", at(kOpenForSaving, kSlotFileName),
       DiskError::kAccess, "書き込みました\n", SlotFileAfter::kSaved, CopyAfter::kGone},
      {"the copy cannot be created", at(kOpenForWriting, kCopyFileName), DiskError::kAccess,
       "tempfiled.tmpが開けません Error02\n", SlotFileAfter::kUntouched, CopyAfter::kGone},
      // The open that fails on a full disk has made the name already.
      {"the copy is left empty by a full disk", at(kOpenForWriting, kCopyFileName),
       DiskError::kNoSpace, "tempfiled.tmpが開けません Error02\n", SlotFileAfter::kUntouched,
       CopyAfter::kGone},
      {"reading the file fails", at(kRead, kSlotFileName), DiskError::kIo,
       "magicfield.datが読み込めません Error06\n", SlotFileAfter::kUntouched, CopyAfter::kGone},
      {"writing the copy fails", at(kWrite, kCopyFileName), DiskError::kNoSpace,
       "tempfiled.tmpに書き込めません Error04\n", SlotFileAfter::kUntouched, CopyAfter::kGone},
      {"cutting the copy at its end fails", at(kCut, kCopyFileName), DiskError::kIo,
       "tempfiled.tmpに書き込めません Error04\n", SlotFileAfter::kUntouched, CopyAfter::kGone},
      {"flushing the copy fails", at(kSync, kCopyFileName), DiskError::kIo,
       "tempfiled.tmpに書き込めません Error04\n", SlotFileAfter::kUntouched, CopyAfter::kGone},
      {"closing the copy fails", at(kClose, kCopyFileName), DiskError::kIo,
       "tempfiled.tmpに書き込めません Error04\n", SlotFileAfter::kUntouched, CopyAfter::kGone},
      {"the folder cannot be flushed", at(kSyncFolder, "."), DiskError::kIo,
       "tempfiled.tmpに書き込めません Error04\n", SlotFileAfter::kUntouched, CopyAfter::kGone},
      // The first open looks for a leftover. The file is untouched, so a
      // copy that fails its check is not needed.
      {"the copy cannot be opened again", at(kOpenForReading, kCopyFileName, 2), DiskError::kAccess,
       "tempfiled.tmpが読み込めません Error07\n", SlotFileAfter::kUntouched, CopyAfter::kGone},
      {"checking the copy fails", at(kRead, kCopyFileName), DiskError::kIo,
       "tempfiled.tmpが読み込めません Error07\n", SlotFileAfter::kUntouched, CopyAfter::kGone},
      {"the file cannot be opened for writing", at(kOpenForWriting, kSlotFileName),
       DiskError::kAccess, "magicfield.datが開けません Error03\n", SlotFileAfter::kUntouched,
       CopyAfter::kLines},
      {"reading the copy fails", at(kRead, kCopyFileName, 1, kRewriteOpened), DiskError::kIo,
       "tempfiled.tmpが読み込めません Error07\n", SlotFileAfter::kRestored, CopyAfter::kGone},
      {"rewriting the file fails", at(kWrite, kSlotFileName), DiskError::kNoSpace,
       "magicfield.datに書き込めません Error05\n", SlotFileAfter::kRestored, CopyAfter::kGone},
      {"cutting the file at its end fails", at(kCut, kSlotFileName), DiskError::kIo,
       "magicfield.datに書き込めません Error05\n", SlotFileAfter::kRestored, CopyAfter::kGone},
      {"flushing the file fails", at(kSync, kSlotFileName), DiskError::kIo,
       "magicfield.datに書き込めません Error05\n", SlotFileAfter::kRestored, CopyAfter::kGone},
      {"closing the file fails", at(kClose, kSlotFileName, 1, kRewriteOpened), DiskError::kIo,
       "magicfield.datに書き込めません Error05\n", SlotFileAfter::kRestored, CopyAfter::kGone},
      {"the file does not read back", at(kRead, kSlotFileName, 1, kRewriteSynced), DiskError::kIo,
       "magicfield.datが書き込んだとおりに残りません Error11\n"
       "このフォルダのファイルシステムはファイルを正しく保てないようです\n",
       SlotFileAfter::kRestored, CopyAfter::kGone},
      {"the file cannot be opened to be read back",
       at(kOpenForReading, kSlotFileName, 1, kRewriteSynced), DiskError::kIo,
       "magicfield.datが書き込んだとおりに残りません Error11\n"
       "このフォルダのファイルシステムはファイルを正しく保てないようです\n",
       SlotFileAfter::kRestored, CopyAfter::kGone},
      // A copy that stays is made the same as the saved file: a spare that
      // the next save overwrites, not what an interrupted save leaves.
      {"the copy cannot be removed", at(kRemove, kCopyFileName), DiskError::kAccess,
       "tempfiled.tmpが削除できませんでした\n書き込みました\n", SlotFileAfter::kSaved,
       CopyAfter::kSaved},
      // Gone already: the error leaves it in place all the same.
      {"the copy is gone when it is to be removed", at(kRemove, kCopyFileName), DiskError::kMissing,
       "tempfiled.tmpがありません\n削除できませんでした\n書き込みました\n", SlotFileAfter::kSaved,
       CopyAfter::kLines},
      // A file system without locks: the save goes on as it would without them.
      {"no locks here", at(kLock, kSlotFileName), DiskError::kNoLocks, "書き込みました\n",
       SlotFileAfter::kSaved, CopyAfter::kGone},
      // Another program's lock, let go of a moment later: the save waits.
      {"the lock is held a moment", at(kLock, kSlotFileName), DiskError::kBusyLock,
       "書き込みました\n", SlotFileAfter::kSaved, CopyAfter::kGone},
      // Any other refusal stops the save before it touches anything.
      {"the lock fails", at(kLock, kSlotFileName), DiskError::kIo,
       "magicfield.datがロックできません Error10\n", SlotFileAfter::kUntouched, CopyAfter::kGone},
  };
  const MagicField firstList = someMagics();
  const Scenario scenario = {"a save", &kLongTail, {{5, &firstList}}, 0};
  const std::vector<SlotState> states = statesOf(scenario);
  runSaves(scenario, states[0]);
  const std::vector<DiskStep> steps = memoryDisk().log();
  for (const auto& c : cases) {
    const std::optional<std::size_t> index = indexOf(steps, c.step);
    ASSERT_TRUE(index) << c.what << ": no such step in the save";
    memoryDisk().reset();
    memoryDisk().put(kSlotFileName, states[0].text());
    memoryDisk().failAt(*index, c.error);
    EXPECT_EQ(storeOutcomeText(storeSlot(5, firstList)), c.message) << c.what;
    const std::string expected = c.slotFile == SlotFileAfter::kUntouched  ? states[0].text()
                                 : c.slotFile == SlotFileAfter::kRestored ? states[0].lines()
                                                                          : states[1].text();
    EXPECT_EQ(memoryDisk().contents(kSlotFileName), expected) << c.what;
    const std::optional<std::string> copy = c.copy == CopyAfter::kLines ? states[0].lines()
                                            : c.copy == CopyAfter::kSaved
                                                ? states[1].text()
                                                : std::optional<std::string>();
    EXPECT_EQ(memoryDisk().contents(kCopyFileName), copy) << c.what;
    if (c.copy != CopyAfter::kSaved) continue;
    EXPECT_EQ(storeOutcomeText(storeSlot(5, firstList)), "書き込みました\n")
        << c.what << ", saved again";
    EXPECT_FALSE(memoryDisk().contents(kCopyFileName)) << c.what << ", saved again";
  }
}

// After a failed rewrite the copy goes only once the file reads back as its
// lines again. Here the flush fails, and the way back's write is said done
// by a failing drive that keeps nothing: the copy keeps the lines, and the
// next start says that a save was interrupted.
TEST(SaveFailure, TheCopyStaysUntilTheRestoredFileReadsBackWhole) {
  const MagicField firstList = someMagics();
  const Scenario scenario = {"a save", &kShortTail, {{5, &firstList}}, 0};
  const std::vector<SlotState> states = statesOf(scenario);
  runSaves(scenario, states[0]);
  const std::optional<std::size_t> flush =
      indexOf(memoryDisk().log(), at(DiskOp::kSync, kSlotFileName));
  ASSERT_TRUE(flush);
  const auto saveFailing = [&](const std::vector<std::pair<std::size_t, DiskError>>& failures) {
    memoryDisk().reset();
    memoryDisk().put(kSlotFileName, states[0].text());
    for (const auto& [index, error] : failures) memoryDisk().failAt(index, error);
    return storeOutcomeText(storeSlot(5, firstList));
  };
  // The way back comes only after a rewrite that failed.
  saveFailing({{*flush, DiskError::kIo}});
  const std::optional<std::size_t> wayBack =
      indexOf(memoryDisk().log(), at(DiskOp::kWrite, kSlotFileName, 1, kRewriteSynced));
  ASSERT_TRUE(wayBack);

  EXPECT_EQ(saveFailing({{*flush, DiskError::kIo}, {*wayBack, DiskError::kLost}}),
            "magicfield.datに書き込めません Error05\n");
  const DiskFiles files = memoryDisk().files();
  EXPECT_EQ(fileIn(files, kCopyFileName), states[0].lines());
  memoryDisk().restart(files);
  EXPECT_TRUE(readStoredSlots({kNextSlot}).interruptedSave);
  expectNextStart(files, states, "after a way back that was lost");
}

// A file system that says it emptied the file and cut it where the rewrite
// ends, and kept the old end all the same: the rewrite, shorter than the old
// file, reads back with bytes after it, and the file gets its lines back.
TEST(SaveFailure, AFileThatKeepsItsOldEndIsNotKept) {
  const std::string before = joined({"header\n", emptySlot(1), std::string(300, '9') + "\n"});
  memoryDisk().reset();
  memoryDisk().put(kSlotFileName, before);
  storeSlot(2, someMagics());
  const std::optional<std::size_t> opened =
      indexOf(memoryDisk().log(), at(DiskOp::kOpenForWriting, kSlotFileName));
  const std::optional<std::size_t> cut =
      indexOf(memoryDisk().log(), at(DiskOp::kCut, kSlotFileName));
  ASSERT_TRUE(opened && cut);
  memoryDisk().reset();
  memoryDisk().put(kSlotFileName, before);
  memoryDisk().failAt(*opened, DiskError::kLost);
  memoryDisk().failAt(*cut, DiskError::kLost);
  EXPECT_EQ(storeOutcomeText(storeSlot(2, someMagics())),
            "magicfield.datが書き込んだとおりに残りません Error11\n"
            "このフォルダのファイルシステムはファイルを正しく保てないようです\n");
  EXPECT_EQ(memoryDisk().contents(kSlotFileName), before);
  EXPECT_FALSE(memoryDisk().contents(kCopyFileName));
}

// The slots 1 and 5 of the file: as the report of saved lists reads them,
// and as the load dialogue does, which opens the file first and reads the
// slot once it is picked. Nothing when a problem stopped the reading.
std::optional<std::vector<StoredSlot>> loadedSlots(bool dialogue) {
  if (!dialogue) {
    StoredSlots stored = readStoredSlots({1, kNextSlot});
    if (stored.problem) {
      EXPECT_TRUE(stored.slots.empty());
      return std::nullopt;
    }
    return stored.slots;
  }
  const LoadingFile loading = openForLoading();
  if (loading.problem) return std::nullopt;
  std::vector<StoredSlot> slots;
  for (const int slot : {1, kNextSlot}) {
    const LoadedSlot loaded = readStoredSlot(loading, slot);
    if (loaded.problem) return std::nullopt;
    slots.push_back(loaded.stored);
  }
  return slots;
}

// A load that meets a failure at any step says so, or reads the slots as
// they are: it never gives a slot the file does not hold, nor leaves one out.
TEST(LoadFailure, AFailureAtEveryStepIsSaidOrReadsTheSlotsAsTheyAre) {
  SlotState state;
  state.slots[0] = someMagics();
  state.slots[kNextSlot - 1] = kSecondList;
  for (const bool dialogue : {false, true}) {
    memoryDisk().reset();
    memoryDisk().put(kSlotFileName, state.text());
    loadedSlots(dialogue);
    const std::vector<DiskStep> steps = memoryDisk().log();
    for (std::size_t index = 0; index < steps.size(); ++index) {
      for (const DiskError error : errorsOf(steps[index].op)) {
        memoryDisk().reset();
        memoryDisk().put(kSlotFileName, state.text());
        memoryDisk().failAt(index, error);
        const std::string when = std::string(dialogue ? "the load dialogue" : "the report") + ", " +
                                 nameOf(error) + " at operation " + std::to_string(index) + " (" +
                                 nameOf(steps[index].op) + " " + steps[index].name + ")";
        const std::optional<std::vector<StoredSlot>> slots = loadedSlots(dialogue);
        if (!slots) continue;
        ASSERT_EQ(slots->size(), 2u) << when;
        for (const StoredSlot& slot : *slots) {
          EXPECT_EQ(slot.read, SlotRead::kNumbers) << when << ", slot " << slot.slot;
          EXPECT_EQ(slot.field, state.slots[static_cast<std::size_t>(slot.slot) - 1])
              << when << ", slot " << slot.slot;
        }
      }
    }
  }
}

// A save that lands as a new file, as on a cloud drive, between the load's
// open and the pick: the slot is read from the new file.
TEST(Load, ReadsTheSlotFromTheFileAsItIsWhenPicked) {
  memoryDisk().reset();
  memoryDisk().put(kSlotFileName, startingFile());
  const LoadingFile loading = openForLoading();
  ASSERT_FALSE(loading.problem);
  memoryDisk().unlink(kSlotFileName);
  memoryDisk().put(kSlotFileName, slotFileWith(kNextSlot, kSecondList));
  const LoadedSlot loaded = readStoredSlot(loading, kNextSlot);
  ASSERT_FALSE(loaded.problem);
  EXPECT_EQ(loaded.stored.read, SlotRead::kNumbers);
  EXPECT_EQ(loaded.stored.field, kSecondList);
}

}  // namespace
