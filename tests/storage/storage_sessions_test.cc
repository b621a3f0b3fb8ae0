// Many sessions on one magicfield.dat at once, as when a player keeps two
// terminals open in one folder or runs a scripted session several times
// together: saves take turns, loads never see a save half way, and a lock
// held too long by another program is said rather than waited out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <latch>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "magic_lists.h"
#include "program.h"
#include "storage/slot_file.h"
#include "storage/slot_line.h"
#include "texts.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr Tool kFlock{"flock", "util-linux"};
const std::string kBusy = "magicfield.datは他のプログラムが使用中です Error09\n";

constexpr int kSavers = 7;   // each saves its own slot, 1 to 7
constexpr int kLoaders = 4;  // each loads slot 1 while it is saved
constexpr int kRounds = 40;

// What slot `slot` holds before the sessions start.
MagicField oldList(int slot) {
  MagicField field{};
  field[static_cast<std::size_t>(slot) + 7] = 7;
  return field;
}

// What the session saving into `slot` sets and saves: places `slot` and 32.
MagicField newList(int slot) {
  MagicField field{};
  field[static_cast<std::size_t>(slot) - 1] = 10;
  field[kPlaceCount - 1] = 50;
  return field;
}

std::string saveInput(int slot) {
  const std::string place = std::to_string(slot);
  return "S\nM\n" + place + "\n10\ny\n32\n50\ny\nE\n.\nI\nO\n" + place + "\ny\n";
}

// Loads slot 1, shows it, and declines.
const std::string kLoadSlot1 = "I\nI\n1\nv\nn\n";

// A header of odd bytes, and after slot 8 a line long enough that a copy
// takes several reads and writes, and a last line without a line end.
const std::string kHeader = "seryuka slots \xFF\xFE\r\n";
const std::string kTail =
    "after slot 8\n" + std::string(std::size_t{200} << 10, 'z') + "\nno line end";

// The file with slots 1 to `savedUpTo` holding their new lists, the rest
// their old ones; before any save, the tail lacks its last line end.
std::string slotFile(int savedUpTo) {
  std::string file = kHeader;
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    file += slotLine(slot <= savedUpTo ? newList(slot) : oldList(slot), slot);
  }
  return file + kTail + (savedUpTo > 0 ? "\n" : "");
}

std::string slotFilePath(const ScratchDirectory& directory) {
  return directory.path + "/magicfield.dat";
}

// The program's output for the input on the file, run alone.
std::string aloneOutput(const std::string& file, const std::string& input) {
  ScratchDirectory directory;
  EXPECT_TRUE(writeWholeFile(slotFilePath(directory), file));
  return runSeryuka(directory, input).output;
}

// Runs the programs all at once, each from a thread of its own.
std::vector<ProgramRun> runTogether(const ScratchDirectory& directory,
                                    const std::vector<std::string>& inputs) {
  std::vector<ProgramRun> runs(inputs.size());
  std::latch start(static_cast<std::ptrdiff_t>(inputs.size()));
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      runs[i] = runSeryuka(directory, inputs[i]);
    });
  }
  for (std::thread& thread : threads) thread.join();
  return runs;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// What went wrong in a round, and how often, over all rounds.
struct Faults {
  std::map<std::string, int> counts;
  std::string first;

  void add(const std::string& kind, const std::string& detail) {
    if (counts[kind]++ == 0 && first.empty()) first = kind + ": " + detail;
  }
  std::string summary() const {
    std::string text;
    for (const auto& [kind, count] : counts) text += kind + ": " + std::to_string(count) + "\n";
    return text + "first: " + first.substr(0, 2000);
  }
};

// The file after a round: the header byte for byte, every slot whose save
// said it was written holding the new list and every other slot its old
// one, the lines after slot 8 kept, and no copy left behind.
void checkFile(const ScratchDirectory& directory, const std::vector<bool>& saidSaved,
               const std::string& where, Faults& faults) {
  std::string text;
  if (readWholeFile(directory.path + "/tempfiled.tmp", text)) faults.add("copy left", where);
  if (!readWholeFile(slotFilePath(directory), text)) {
    faults.add("file gone", where);
    return;
  }
  const std::vector<std::string> lines = linesOf(text);
  if (lines.empty() || lines[0] + "\n" != kHeader) faults.add("header torn", where);
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    const auto index = static_cast<std::size_t>(slot);
    const bool saved = slot <= kSavers && saidSaved[index - 1];
    std::string expected = slotLine(saved ? newList(slot) : oldList(slot), slot);
    expected.pop_back();
    if (lines.size() > index && lines[index] == expected) continue;
    faults.add(saved ? "said written, list not in its slot" : "slot torn",
               where + ", slot " + std::to_string(slot));
  }
  const std::vector<std::string> tail = linesOf(kTail);
  if (lines.size() != kSlotCount + 1 + tail.size() ||
      !std::equal(tail.begin(), tail.end(),
                  lines.end() - static_cast<std::ptrdiff_t>(tail.size()))) {
    faults.add("lines after slot 8 torn", where);
  }
}

TEST(ManySessions, SavesTakeTurnsAndLoadsSeeWholeSlots) {
  std::vector<std::string> inputs;
  std::vector<std::string> alone;
  for (int slot = 1; slot <= kSavers; ++slot) {
    inputs.push_back(saveInput(slot));
    alone.push_back(aloneOutput(slotFile(0), inputs.back()));
    ASSERT_TRUE(contains(alone.back(), kSaved)) << alone.back();
  }
  const std::set<std::string> loadOutputs = {aloneOutput(slotFile(0), kLoadSlot1),
                                             aloneOutput(slotFile(1), kLoadSlot1)};
  ASSERT_EQ(loadOutputs.size(), 2u);
  for (int i = 0; i < kLoaders; ++i) inputs.push_back(kLoadSlot1);

  ScratchDirectory directory;
  Faults faults;
  for (int round = 1; round <= kRounds; ++round) {
    ASSERT_TRUE(writeWholeFile(slotFilePath(directory), slotFile(0)));
    const std::vector<ProgramRun> runs = runTogether(directory, inputs);
    std::vector<bool> saidSaved;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const std::string& output = runs[i].output;
      const std::string where = "round " + std::to_string(round) + ", session " +
                                std::to_string(i + 1) + ":\n" + output.substr(output.size() / 2);
      if (i < alone.size()) {
        saidSaved.push_back(contains(output, kSaved));
        if (output == alone[i]) continue;
        faults.add(contains(output, "Error08")   ? "save met a neighbour's copy"
                   : contains(output, " Error0") ? "save failed"
                                                 : "save said other than alone",
                   where);
      } else if (loadOutputs.count(output) == 0) {
        faults.add("load saw neither the old nor the new list", where);
      }
    }
    checkFile(directory, saidSaved, "round " + std::to_string(round), faults);
  }
  EXPECT_TRUE(faults.counts.empty()) << faults.summary();
}

// Another program holding magicfield.dat locked: util-linux's flock, run
// from a thread for `hold`. Constructed once the lock is held.
class LockHolder {
 public:
  LockHolder(const ScratchDirectory& directory, const char* kind, std::chrono::milliseconds hold)
      : path_(slotFilePath(directory)) {
    const std::string seconds = std::to_string(static_cast<double>(hold.count()) / 1000);
    thread_ = std::thread([this, &directory, kind, seconds] {
      runProgram({toolPath(kFlock), kind, path_, "sleep", seconds}, directory.path,
                 programEnvironment("C.UTF-8"), "");
    });
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!isLocked() && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(isLocked()) << "flock never took the lock";
  }
  ~LockHolder() { thread_.join(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

 private:
  bool isLocked() const {
    const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    const bool locked = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (fd >= 0) close(fd);
    return locked;
  }

  std::string path_;
  std::thread thread_;
};

struct TimedRun {
  ProgramRun run;
  Clock::duration took;
};

TimedRun timedRun(const ScratchDirectory& directory, const std::string& input,
                  std::vector<std::string> prefix = {}) {
  const auto start = Clock::now();
  ProgramRun run = runSeryuka(directory, input, std::move(prefix));
  return {std::move(run), Clock::now() - start};
}

// Room for a sanitized build to start on a busy machine.
constexpr auto kMargin = std::chrono::seconds(5);

TEST(SlotFileLock, ALockHeldLongerThanTheWaitIsSaidAndNothingChanges) {
  REQUIRE_TOOL(kFlock);
  ScratchDirectory directory;
  ASSERT_TRUE(writeWholeFile(slotFilePath(directory), slotFile(0)));
  const LockHolder holder(directory, "--exclusive", kLockWait + kMargin);
  TimedRun save, load;
  std::thread saving([&] { save = timedRun(directory, saveInput(1)); });
  load = timedRun(directory, "I\nI\n");
  saving.join();

  EXPECT_TRUE(contains(save.run.output, "よろしいですか？ (y/n) : " + kBusy)) << save.run.output;
  EXPECT_FALSE(contains(save.run.output, kSaved));
  // The load gives up before it asks for a slot.
  EXPECT_TRUE(contains(load.run.output, "command : " + kBusy + "command : ")) << load.run.output;
  EXPECT_FALSE(contains(load.run.output, "読み込むスロット"));
  for (const TimedRun* run : {&save, &load}) EXPECT_GE(run->took, kLockWait);
  std::string text;
  ASSERT_TRUE(readWholeFile(slotFilePath(directory), text));
  EXPECT_EQ(text, slotFile(0));
  EXPECT_FALSE(readWholeFile(directory.path + "/tempfiled.tmp", text));
}

TEST(SlotFileLock, ALockLetGoWithinTheWaitOnlyDelays) {
  REQUIRE_TOOL(kFlock);
  ScratchDirectory directory;
  ASSERT_TRUE(writeWholeFile(slotFilePath(directory), slotFile(0)));
  constexpr auto kHold = std::chrono::seconds(1);
  TimedRun save;
  {
    const LockHolder holder(directory, "--exclusive", kHold);
    save = timedRun(directory, saveInput(1));
  }
  EXPECT_TRUE(contains(save.run.output, kSaved)) << save.run.output;
  EXPECT_GE(save.took, kHold / 2);
  std::string text;
  ASSERT_TRUE(readWholeFile(slotFilePath(directory), text));
  EXPECT_EQ(text, slotFile(1));

  // Loads share: another program's shared lock, held longer than a load
  // would wait, holds no load up.
  const LockHolder reader(directory, "--shared", kLockWait + kMargin);
  const TimedRun load = timedRun(directory, "I\nI\n1\ny\n");
  EXPECT_TRUE(contains(load.run.output, "読み込みました\n")) << load.run.output;
  EXPECT_LT(load.took, kLockWait);
}

// A save that takes the lock after the load has looked for a leftover copy,
// made with strace: every lock after the first finds the file locked
// (EAGAIN, which is EWOULDBLOCK).
TEST(SlotFileLock, ALoadThatFindsTheFileLockedAtTheSlotLoadsNothing) {
  REQUIRE_TOOL(kStrace);
  ScratchDirectory directory;
  ASSERT_TRUE(writeWholeFile(slotFilePath(directory), slotFile(1)));
  const TimedRun load =
      timedRun(directory, "I\nI\n1\ny\n",
               {toolPath(kStrace), "-f", "-qq", "-o", "/dev/null", "-P", slotFilePath(directory),
                "-e", "inject=flock:error=EAGAIN:when=2+"});
  EXPECT_TRUE(contains(load.run.output, "読み込むスロットを指定してください : " + kBusy))
      << load.run.output;
  EXPECT_FALSE(contains(load.run.output, "よろしいですか"));
  EXPECT_GE(load.took, kLockWait);
}

}  // namespace
