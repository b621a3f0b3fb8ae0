// seryuka --odds: the report of saved lists from the built program, its
// errors and its statuses as a script that runs it sees them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/platform.h"
#include "files/file.h"
#include "magic_lists.h"
#include "program.h"
#include "storage/file_layout.h"
#include "storage/slot_line.h"

namespace {

// The worked list of the use probability in slot 2, a magic held twice and
// a value outside 0 to 50 in slot 5, a bad line in slot 7, the rest empty.
std::string savedFile() {
  // The 32 places form a ring: from each start place the search runs forward, past place 32 to
  // place 1, until it meets a magic Seryuka can cast. In slot 2, starts 2 to 5 end at place 5,
  // because magic 1 at place 3 cannot be cast and is passed over: 4 of 32, or 12.5%. The other 28
  // starts end at place 1, which makes 87.5%.
  return slotFile([](int slot) {
    if (slot == 2) return slotLine(fieldWith({{1, 10}, {3, 1}, {5, 14}}), slot);
    // Magic 14 stands at places 2 and 6 and gets a row for each, not a sum. Place 2 takes starts 7
    // to 32, 1 and 2, which is 28; place 3 takes its own start alone, 3.125%; place 6 takes starts
    // 4 to 6, 9.375%. The value 999 at place 11 takes none.
    if (slot == 5) return slotLine(fieldWith({{2, 14}, {3, 10}, {6, 14}, {11, 999}}), slot);
    if (slot == 7) return std::string(" 01   02\n");
    return emptySlot(slot);
  });
}

const std::string kSlot2 =
    "スロット2\n"
    "  場所  魔法          使用確率  開始場所\n"
    "    01    ファイア       87.5%  ############################\n"
    "    05    ブリザド       12.5%  ####\n"
    "  セリュカが使用できない値\n"
    "    03     ケアル\n";
const std::string kSlot5 =
    "スロット5\n"
    "  場所  魔法          使用確率  開始場所\n"
    "    02    ブリザド       87.5%  ############################\n"
    "    03    ファイア      3.125%  #\n"
    "    06    ブリザド      9.375%  ###\n"
    "  セリュカが使用できない値\n"
    "    11   Not Found!\n";
const std::string kSlot7 = "スロット7\n  magicfield.datのフォーマットが不適です\n";

struct OddsRun {
  ProgramRun run;
  bool fileUntouched = false;  // the slot file as it was, and nothing beside it
};

// Runs --odds in a fresh folder, then compares the folder with what was put there. An empty
// `slotFile` means that no file is made at all, not a file of zero bytes.
OddsRun runOdds(const std::string& slotFile, const std::vector<std::string>& slots,
                const std::string& locale = "C.UTF-8") {
  ScratchDirectory directory;
  const std::string path = directory.path + "/" + kSlotFileName;
  if (!slotFile.empty()) {
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function with a
    // result cannot do.
    EXPECT_TRUE(writeWholeFile(path, slotFile));
  }
  std::vector<std::string> arguments = {"--odds"};
  arguments.insert(arguments.end(), slots.begin(), slots.end());
  OddsRun odds;
  // Answers that would end the dialogues at once, should they start.
  odds.run = runSeryukaWith(directory, arguments, "E\ny\n", programEnvironment(locale));
  const auto entries = std::distance(std::filesystem::directory_iterator(directory.path),
                                     std::filesystem::directory_iterator());
  std::string after;
  odds.fileUntouched = slotFile.empty()
                           ? entries == 0
                           : entries == 1 && readWholeFile(path, after) && after == slotFile;
  return odds;
}

}  // namespace

TEST(Odds, ReportsTheSlotsAskedForOrEverySlotThatHoldsAnything) {
  // With no slot named, the slots that hold something come in ascending order, the unreadable slot
  // 7 among them. Named slots come in the order asked, 5 before 2, and an empty one such as slot 1
  // gets its own message instead of being left out. A blank line separates two blocks but does not
  // follow the last.
  const struct {
    std::vector<std::string> slots;
    std::string report;
  } cases[] = {
      {{}, kSlot2 + "\n" + kSlot5 + "\n" + kSlot7},
      {{"5"}, kSlot5},
      {{"5", "2"}, kSlot5 + "\n" + kSlot2},
      {{"1"}, "スロット1\n  使用できる魔法がないので、毎ターン通常攻撃が選択されます\n"},
      {{"7"}, kSlot7},
  };
  for (const auto& c : cases) {
    const OddsRun odds = runOdds(savedFile(), c.slots);
    const std::string named = c.slots.empty() ? "every slot" : c.slots.front();
    EXPECT_EQ(odds.run.exitStatus, 0) << named;
    EXPECT_EQ(odds.run.output, c.report) << named;
    EXPECT_EQ(odds.run.errors, "") << named;
    EXPECT_TRUE(odds.fileUntouched) << named;
  }
}

TEST(Odds, WritesInTheConsolesEncoding) {
  const OddsRun odds = runOdds(savedFile(), {"2", "5", "7"}, "C");
  EXPECT_EQ(odds.run.exitStatus, 0);
  EXPECT_EQ(odds.run.output,
            convertText(kSlot2 + "\n" + kSlot5 + "\n" + kSlot7, ConsoleEncoding::kShiftJis));
  // The empty text means no slot file, which brings out a message on standard error: that stream
  // is converted just as standard output is.
  const OddsRun missing = runOdds("", {}, "C");
  EXPECT_EQ(missing.run.errors,
            convertText("magicfield.datが開けません Error01\n", ConsoleEncoding::kShiftJis));
}

TEST(Odds, SaysWhatTheFileLacks) {
  // A slot whose line is missing is passed over when no slot is named, but gets a message when it
  // is asked for; either way the status is 0. In the first case a single magic at place 1 is
  // reached from all 32 starts, hence 100% and a bar of 32.
  const struct {
    const char* what;
    std::string slotFile;
    std::vector<std::string> slots;
    std::string report;
  } cases[] = {
      {"a short file, every slot",
       "header\n" + slotLine(fieldWith({{1, 8}}), 1),
       {},
       "スロット1\n  場所  魔法          使用確率  開始場所\n"
       "    01      デス          100%  ################################\n"},
      {"a short file, a slot beyond it",
       "header\n",
       {"3"},
       "スロット3\n  magicfield.datにスロット3がありません\n"},
      {"nothing saved",
       "header\n" + slotLine(MagicField{}, 1),
       {},
       "magicfield.datに空でないスロットがありません\n"},
  };
  for (const auto& c : cases) {
    const OddsRun odds = runOdds(c.slotFile, c.slots);
    EXPECT_EQ(odds.run.exitStatus, 0) << c.what;
    EXPECT_EQ(odds.run.output, c.report) << c.what;
    EXPECT_EQ(odds.run.errors, "") << c.what;
  }
}

TEST(Odds, AMistakeInTheArgumentsIsOneLineOnStandardErrorAndStatusTwo) {
  const struct {
    // The option is part of the words here, since some cases put something before it or give it
    // twice. 0 and 9 lie just outside slots 1 to 8, 12 must not pass as its first digit, and a
    // full-width ３ is not accepted as a digit.
    std::vector<std::string> arguments;
    std::string named;  // in the line, after ": "
  } cases[] = {
      {{"--odds", "0"}, "0"},        {{"--odds", "9"}, "9"},
      {{"--odds", "12"}, "12"},      {{"--odds", "x"}, "x"},
      {{"--odds", "2", "-1"}, "-1"}, {{"--odds", ""}, ""},
      {{"--odds", "３"}, "３"},      {{"--odds", "--help"}, "--odds"},
      {{"-V", "--odds"}, "--odds"},  {{"--odds", "1", "--odds"}, "--odds"},
  };
  for (const auto& c : cases) {
    ScratchDirectory directory;
    ASSERT_TRUE(writeWholeFile(directory.path + "/" + kSlotFileName, savedFile()));
    const ProgramRun run = runSeryukaWith(directory, c.arguments, "E\ny\n");
    const std::string& errors = run.errors;
    EXPECT_EQ(run.exitStatus, 2) << errors;
    EXPECT_EQ(run.output, "") << errors;
    EXPECT_NE(errors.find(c.named), std::string::npos) << errors;
    EXPECT_NE(errors.find("seryuka --help"), std::string::npos) << errors;
    // The first newline is also the last byte, so there is exactly one line. An empty text would
    // match too, npos being the largest size_t, but the search for the hint above rules that out.
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
  }
}

TEST(Odds, AFileThatCannotBeReadIsItsMessageAndStatusOne) {
  ScratchDirectory directory;
  const std::string path = directory.path + "/" + kSlotFileName;
  const struct {
    const char* what;
    void (*make)(const std::string& path);
  } cases[] = {
      {"no file", [](const std::string&) {}},
      {"a directory", [](const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0700), 0); }},
      {"a link to nowhere",
       [](const std::string& path) { ASSERT_EQ(symlink("nowhere", path.c_str()), 0); }},
  };
  for (const auto& c : cases) {
    // The cases share one path, so what the previous one made must go first. remove_all removes a
    // link itself and not its target, and is no error when nothing is there.
    std::filesystem::remove_all(path);
    c.make(path);
    const ProgramRun run = runSeryukaWith(directory, {"--odds"});
    EXPECT_EQ(run.exitStatus, 1) << c.what;
    EXPECT_EQ(run.output, "") << c.what;
    EXPECT_EQ(run.errors, "magicfield.datが開けません Error01\n") << c.what;
  }
}

// Another program keeps the file locked for longer than a load waits.
TEST(Odds, AFileKeptLockedIsError09AndStatusOne) {
  ScratchDirectory directory;
  const std::string path = directory.path + "/" + kSlotFileName;
  ASSERT_TRUE(writeWholeFile(path, savedFile()));
  const SavingFile other = openForSaving(path.c_str());
  ASSERT_EQ(other.lock, LockResult::kLocked);
  const ProgramRun run = runSeryukaWith(directory, {"--odds", "2"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "magicfield.datは他のプログラムが使用中です Error09\n");
}

// A save that stopped half way left its copy of the lines: the report says
// so on standard error, as the load does, and leaves both files alone.
TEST(Odds, TellsOfACopyLeftByAnInterruptedSave) {
  ScratchDirectory directory;
  const std::string path = directory.path + "/" + kSlotFileName;
  const std::string copyPath = directory.path + "/" + kCopyFileName;
  // Unlike the slot file, the copy holds slot 1 alone: a report drawn from it could not show slot
  // 2, and either file written over the other would show in the comparisons at the end.
  const std::string copy = "header\n" + slotLine(fieldWith({{1, 8}}), 1);
  ASSERT_TRUE(writeWholeFile(path, savedFile()));
  ASSERT_TRUE(writeWholeFile(copyPath, copy));
  const ProgramRun run = runSeryukaWith(directory, {"--odds", "2"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output, kSlot2);
  EXPECT_EQ(
      run.errors,
      "tempfiled.tmpが残っています Error08\n"
      "前回の書き込みが中断されたようです。確認して不要ならtempfiled.tmpを削除してください\n");
  std::string after;
  EXPECT_TRUE(readWholeFile(copyPath, after) && after == copy);
  EXPECT_TRUE(readWholeFile(path, after) && after == savedFile());
}

// The slot lines are read in pieces, as the load reads them: a header line
// of 64 MiB costs no memory.
TEST(Odds, ALongLineBeforeTheSlotsCostsNoMemory) {
  constexpr off_t kLongLine = off_t{64} << 20;
  ScratchDirectory directory;
  const std::string path = directory.path + "/" + kSlotFileName;
  ASSERT_TRUE(writeWholeFile(path, savedFile()));
  const ProgramRun small = runSeryukaWith(directory, {"--odds"});
  ASSERT_EQ(small.exitStatus, 0);

  ASSERT_TRUE(writeWholeFile(path, ""));
  ASSERT_EQ(truncate(path.c_str(), kLongLine), 0);  // a header line of NUL bytes, a hole
  // The newline ends the 64 MiB header, and the header of savedFile() is cut off, so slot 1 still
  // stands on the second line. The stream is a temporary that closes at the end of this statement,
  // before the program starts.
  std::ofstream(path, std::ios::binary | std::ios::app)
      << "\n"
      << savedFile().substr(savedFile().find('\n') + 1);
  const ProgramRun run = runSeryukaWith(directory, {"--odds"});
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(run.output, kSlot2 + "\n" + kSlot5 + "\n" + kSlot7);
  // 4096 KiB leaves room for the spread between runs; holding the long line whole would take 65536
  // KiB more.
  EXPECT_LT(run.peakMemoryKib, small.peakMemoryKib + 4096);
}
