// seryuka --plan: the list made for the chances asked, from the built
// program, saved and read back as a player's script sees it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "console/platform.h"
#include "files/file.h"
#include "magic_lists.h"
#include "program.h"
#include "storage/file_layout.h"
#include "texts.h"

namespace {

// Every slot holds something, so that a slot overwritten by mistake shows.
std::string fullFile() {
  // Slot n holds magic 8 at place n, so no two slot lines are alike. Magic 1 at place 20 cannot be
  // cast and so adds no row with a bar to the odds.
  return slotFile([](int slot) { return slotLine(fieldWith({{slot, 8}, {20, 1}}), slot); });
}

// The words of the lines that carry a bar: the table of the plan, or of
// the odds of a slot.
std::vector<std::vector<std::string>> barLines(const std::string& output) {
  std::vector<std::vector<std::string>> lines;
  for (const std::string& line : linesOf(output)) {
    // This works on the raw bytes of either encoding: no byte of a multi-byte character in UTF-8
    // or Shift-JIS is '#' or a space, so neither this search nor the split below can cut a
    // character. Headings and messages carry no '#' and drop out here.
    if (line.find('#') == std::string::npos) continue;
    std::istringstream words(line);
    std::vector<std::string> split;
    for (std::string word; words >> word;) split.push_back(word);
    lines.push_back(split);
  }
  return lines;
}

std::string slotFilePath(const ScratchDirectory& directory) {
  return directory.path + "/" + kSlotFileName;
}

// The names in the folder, the slot file's among them.
std::vector<std::string> namesIn(const ScratchDirectory& directory) {
  // directory_iterator gives the names in no set order. The callers expect one name or none; a
  // test that expects more has to sort them first.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory.path)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

}  // namespace

// The plan's table is the odds of the slot it was saved into, word for word,
// but for the chance asked; every other line of the file is as it was.
TEST(Plan, ASavedPlanIsWhatTheOddsOfItsSlotSay) {
  // The 32 start places are shared out by chance, and each magic stands at the last place of its
  // share, since the starts before it lead to it. Chances of 50, 25 and 25 give 16, 8 and 8
  // starts, so places 16, 24 and 32. Three equal chances would be 10.67 starts each and become 11,
  // 11 and 10; the widest gap is 33.333 - 31.25 = 2.083.
  const struct {
    std::vector<std::string> asks;
    int slot;
    // In the last case the chances 1, 0.5 and 0.5 are worth less than one of the 32 starts, yet
    // each gets a whole one, 3.125%. That leaves 29 for the magic asked at 98%, which is 90.625%,
    // or 7.375 short.
    std::vector<std::vector<std::string>> table;  // place, asked, given, bar length
    std::string difference;                       // the last line, or empty
  } cases[] = {
      {{"10=50", "13=25", "47=25"},
       3,
       {{"16", "50%", "50%", "16"}, {"24", "25%", "25%", "8"}, {"32", "25%", "25%", "8"}},
       ""},
      {{"10=1", "13=1", "50=1"},
       8,
       {{"11", "33.333%", "34.375%", "11"},
        {"22", "33.333%", "34.375%", "11"},
        {"32", "33.333%", "31.25%", "10"}},
       "  指定確率との差は最大 2.083% です"},
      {{"47=98", "10=1.0", "13=.5", "8=0.5"},
       1,
       {{"29", "98%", "90.625%", "29"},
        {"30", "1%", "3.125%", "1"},
        {"31", "0.5%", "3.125%", "1"},
        {"32", "0.5%", "3.125%", "1"}},
       "  指定確率との差は最大 7.375% です"},
  };
  for (const char* locale : {"C.UTF-8", "C"}) {
    const ConsoleEncoding encoding =
        std::string(locale) == "C" ? ConsoleEncoding::kShiftJis : ConsoleEncoding::kUtf8;
    for (const auto& c : cases) {
      const std::string what = c.asks.front() + " in " + locale;
      ScratchDirectory directory;
      ASSERT_TRUE(writeWholeFile(slotFilePath(directory), fullFile()));
      std::vector<std::string> arguments = {"--plan"};
      arguments.insert(arguments.end(), c.asks.begin(), c.asks.end());
      arguments.insert(arguments.end(), {"--save", std::to_string(c.slot)});
      const ProgramRun plan = runSeryukaWith(directory, arguments, "", programEnvironment(locale));
      EXPECT_EQ(plan.exitStatus, 0) << what << plan.errors;
      EXPECT_EQ(plan.errors, "") << what;
      const std::string saved = convertText(kSaved, encoding);
      // This has to be an ASSERT: the subtraction below would wrap around if the output were
      // shorter than the message.
      ASSERT_TRUE(plan.output.ends_with(saved)) << what;
      const std::string shown = plan.output.substr(0, plan.output.size() - saved.size());
      const std::vector<std::string> lines = linesOf(shown);
      EXPECT_EQ(lines.front(), convertText("                                   魔法一覧", encoding))
          << what;
      // A plan that meets the chances exactly has no line about the difference, so its last line
      // is still a row with a bar.
      if (c.difference.empty()) {
        EXPECT_NE(lines.back().find('#'), std::string::npos) << what << ": no difference line";
      } else {
        EXPECT_EQ(lines.back(), convertText(c.difference, encoding)) << what;
      }

      // A second run reads the slot back from the disk, so the comparison below covers the saved
      // line itself and not just what the plan printed.
      const ProgramRun odds = runSeryukaWith(directory, {"--odds", std::to_string(c.slot)}, "",
                                             programEnvironment(locale));
      ASSERT_EQ(odds.exitStatus, 0) << what << odds.errors;
      std::vector<std::vector<std::string>> planned = barLines(shown);
      const std::vector<std::vector<std::string>> read = barLines(odds.output);
      ASSERT_EQ(planned.size(), c.table.size()) << what;
      for (std::size_t line = 0; line < planned.size(); ++line) {
        std::vector<std::string>& words = planned[line];
        // The five words are place, name, chance asked, chance given and bar; the fixed indexes
        // below rely on that count. The name has no column in `table` and is checked by the
        // comparison with the odds.
        ASSERT_EQ(words.size(), 5U) << what;
        EXPECT_EQ(words[0], c.table[line][0]) << what;
        EXPECT_EQ(words[2], c.table[line][1]) << what;
        EXPECT_EQ(words[3], c.table[line][2]) << what;
        EXPECT_EQ(std::to_string(words[4].size()), c.table[line][3]) << what;
        words.erase(words.begin() + 2);  // the chance asked, which the odds do not know
      }
      EXPECT_EQ(planned, read) << what << "\n" << shown << odds.output;

      std::string after;
      ASSERT_TRUE(readWholeFile(slotFilePath(directory), after));
      std::vector<std::string> expected = linesOf(fullFile());
      expected[static_cast<std::size_t>(c.slot)] = linesOf(after)[static_cast<std::size_t>(c.slot)];
      EXPECT_EQ(linesOf(after), expected) << what;
      EXPECT_EQ(namesIn(directory), std::vector<std::string>{kSlotFileName}) << what;
    }
  }
}

TEST(Plan, WithoutSaveTouchesNoFile) {
  ScratchDirectory directory;
  // The folder has no slot file, and success shows that a plan without --save needs none. Chances
  // are weights against their sum, not parts of 100: a lone 10=1 gets all 32 starts.
  const ProgramRun run = runSeryukaWith(directory, {"--plan", "10=1"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.errors, "");
  // The extra parentheses keep the commas inside the braces from being read as separators of macro
  // arguments.
  EXPECT_EQ(barLines(run.output),
            (std::vector<std::vector<std::string>>{
                {"32", "ファイア", "100%", "100%", std::string(kPlaceCount, '#')}}));
  EXPECT_TRUE(namesIn(directory).empty());
}

// Every word is read before the file is: a mistake anywhere is one line
// naming it, status 2, and the file as it was, with nothing beside it.
TEST(Plan, ABadAskIsOneLineNamingItAndTouchesNothing) {
  std::vector<std::string> tooMany = {"--plan"};
  // Stops at 34 words: --plan and 33 magics, one more than the 32 places can hold. Nothing else
  // bounds `magic`, so the loop relies on there being at least 33 castable numbers; the 33rd is
  // 47, which the expected message names.
  for (MagicId magic = kFirstMagic; tooMany.size() <= kPlaceCount + 1; ++magic) {
    if (isCastable(magic)) tooMany.push_back(std::to_string(magic) + "=1");
  }
  tooMany.insert(tooMany.end(), {"--save", "1"});
  const std::string notAChance =
      "a chance is a number above 0 and below 1000000, with at most 6 decimals: ";
  // A word is split at its first =, so 10=5=3 asks for the chance 5=3. Numbers are read strictly:
  // 010, +10 and full-width digits are no magic, and 1e2, inf and 1,5 are no chance. The word
  // after --save is taken as the slot whatever it looks like, so 10=1 there is a bad slot. Ahead
  // of --plan, 10=1 is an unknown option, while -h gets the message of --plan.
  const struct {
    std::vector<std::string> arguments;
    std::string line;  // what stands between "seryuka: " and " (see seryuka --help)"
  } cases[] = {
      {{"--plan"}, "--plan needs at least one MAGIC=CHANCE"},
      {{"--plan", "--save", "1"}, "--plan needs at least one MAGIC=CHANCE"},
      {{"--plan", "10"}, "a magic is asked for as MAGIC=CHANCE: 10"},
      {{"--plan", "10=1", "13"}, "a magic is asked for as MAGIC=CHANCE: 13"},
      {{"--plan", "51=1"}, "a magic is a number from 1 to 50: 51=1"},
      {{"--plan", "0=1"}, "a magic is a number from 1 to 50: 0=1"},
      {{"--plan", "010=1"}, "a magic is a number from 1 to 50: 010=1"},
      {{"--plan", "+10=1"}, "a magic is a number from 1 to 50: +10=1"},
      {{"--plan", "=1"}, "a magic is a number from 1 to 50: =1"},
      {{"--plan", "１０=1"}, "a magic is a number from 1 to 50: １０=1"},
      {{"--plan", "1=50"}, "Seryuka cannot cast magic 1: 1=50"},
      {{"--plan", "10=50", "48=50"}, "Seryuka cannot cast magic 48: 48=50"},
      {{"--plan", "10=0"}, notAChance + "10=0"},
      {{"--plan", "10=0.000"}, notAChance + "10=0.000"},
      {{"--plan", "10=-1"}, notAChance + "10=-1"},
      {{"--plan", "10=+1"}, notAChance + "10=+1"},
      {{"--plan", "10=1e2"}, notAChance + "10=1e2"},
      {{"--plan", "10=inf"}, notAChance + "10=inf"},
      {{"--plan", "10=nan"}, notAChance + "10=nan"},
      {{"--plan", "10="}, notAChance + "10="},
      {{"--plan", "10=."}, notAChance + "10=."},
      {{"--plan", "10=1.2.3"}, notAChance + "10=1.2.3"},
      {{"--plan", "10=1,5"}, notAChance + "10=1,5"},
      {{"--plan", "10=1.0000001"}, notAChance + "10=1.0000001"},
      {{"--plan", "10=1000000"}, notAChance + "10=1000000"},
      {{"--plan", "10=5=3"}, notAChance + "10=5=3"},
      {{"--plan", "10= 5"}, notAChance + "10= 5"},
      {{"--plan", "10=1", "13=1", "10=2"}, "a magic is asked for twice: 10=2"},
      {{"--plan", "10=1", "10=1"}, "a magic is asked for twice: 10=1"},
      {tooMany, "a plan holds at most 32 magics: 47=1"},
      {{"--plan", "10=1", "--save"}, "--save needs a slot from 1 to 8 after it"},
      {{"--plan", "10=1", "--save", "9"}, "a slot is a number from 1 to 8: 9"},
      {{"--plan", "10=1", "--save", "0"}, "a slot is a number from 1 to 8: 0"},
      {{"--plan", "10=1", "--save", "12"}, "a slot is a number from 1 to 8: 12"},
      {{"--plan", "--save", "10=1"}, "a slot is a number from 1 to 8: 10=1"},
      {{"--plan", "10=1", "--save", "1", "--save", "2"}, "--save is given twice"},
      {{"--plan", "--save", "1", "10=1", "--save", "1"}, "--save is given twice"},
      {{"--plan", "10=1", "--odds"}, "--plan takes nothing but MAGIC=CHANCE and --save SLOT"},
      {{"--plan", "10=1", "--plan"}, "--plan takes nothing but MAGIC=CHANCE and --save SLOT"},
      {{"--plan", "-V", "10=1"}, "--plan takes nothing but MAGIC=CHANCE and --save SLOT"},
      {{"-h", "--plan", "10=1"}, "--plan takes nothing but MAGIC=CHANCE and --save SLOT"},
      {{"10=1", "--plan"}, "unknown option: 10=1"},
  };
  for (const auto& c : cases) {
    ScratchDirectory directory;
    ASSERT_TRUE(writeWholeFile(slotFilePath(directory), fullFile()));
    const ProgramRun run = runSeryukaWith(directory, c.arguments);
    EXPECT_EQ(run.exitStatus, 2) << c.line;
    EXPECT_EQ(run.output, "") << c.line;
    EXPECT_EQ(run.errors, "seryuka: " + c.line + " (see seryuka --help)\n");
    std::string after;
    // Some cases carry a valid --save 1 before or after the mistake, and slot 1 is not empty, so a
    // save made too early would change the file.
    EXPECT_TRUE(readWholeFile(slotFilePath(directory), after) && after == fullFile()) << c.line;
    EXPECT_EQ(namesIn(directory), std::vector<std::string>{kSlotFileName}) << c.line;
  }
}

// In Japanese, the magic the ability cannot cast is named.
TEST(Plan, AMistakeIsInTheUsersLanguage) {
  ScratchDirectory directory;
  // LANG picks the language, and the hint at the end of the line is Japanese too. Magic 10 is a
  // valid ask, so the message has to name the second one. Without --save the missing slot file
  // plays no part.
  const ProgramRun run = runSeryukaWith(directory, {"--plan", "10=1", "1=50"}, "",
                                        environmentWith({"LANG=ja_JP.UTF-8"}));
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.errors,
            "seryuka: ケアル はセリュカで使用できない魔法です: 1=50（使い方は seryuka --help）\n");
}

// The save fails as the file menu's does, its message on standard error,
// status 1, and no plan: nothing was saved.
TEST(Plan, ASaveThatFailsIsItsMessageAndStatusOne) {
  ScratchDirectory directory;
  // No slot file exists yet. --save writes into a file that is already there and must not create
  // one, which the check for an empty folder confirms.
  const ProgramRun missing = runSeryukaWith(directory, {"--plan", "10=1", "--save", "2"});
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_EQ(missing.output, "");
  EXPECT_EQ(missing.errors, "magicfield.datが開けません Error01\n");
  EXPECT_TRUE(namesIn(directory).empty());

  ASSERT_TRUE(writeWholeFile(slotFilePath(directory), fullFile()));
  // The test process holds the lock, so the program meets it as another process's. Without the
  // check below, a lock that was not obtained would show up as a save that succeeds.
  const SavingFile other = openForSaving(slotFilePath(directory).c_str());
  ASSERT_EQ(other.lock, LockResult::kLocked);
  const ProgramRun locked = runSeryukaWith(directory, {"--plan", "10=1", "--save", "2"});
  EXPECT_EQ(locked.exitStatus, 1);
  EXPECT_EQ(locked.output, "");
  EXPECT_EQ(locked.errors, "magicfield.datは他のプログラムが使用中です Error09\n");
  std::string after;
  EXPECT_TRUE(readWholeFile(slotFilePath(directory), after) && after == fullFile());
}

// The installed program, in a folder without a slot file, says where its
// starter file lies, as --odds does.
TEST(Plan, AFolderWithoutASlotFileIsToldWhereTheStarterFileIs) {
  namespace fs = std::filesystem;
  ScratchDirectory prefix;
  fs::create_directories(prefix.path + "/bin");
  fs::create_directories(prefix.path + "/share/seryuka");
  const std::string program = prefix.path + "/bin/seryuka";
  // The copy runs from a prefix laid out like an installation, with bin and share/seryuka side by
  // side. copy_file keeps the permissions, so the copy can be started.
  fs::copy_file(programPath(), program);
  const std::string starter = prefix.path + "/share/seryuka/" + kSlotFileName;
  ASSERT_TRUE(writeWholeFile(starter, startingFile()));
  // The working folder is kept apart from the prefix, so the slot file is missing where the
  // program looks for it while the starter file exists elsewhere.
  ScratchDirectory play;
  const std::vector<std::string> environment = programEnvironment("C.UTF-8");
  const ProgramRun run =
      runProgram({program, "--plan", "10=1", "--save", "1"}, play.path, environment, "");
  const ProgramRun odds = runProgram({program, "--odds"}, play.path, environment, "");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.output, "");
  // The message gives the path with links resolved, so the expected path goes through canonical as
  // well; a temporary folder may be reached through a link.
  EXPECT_NE(run.errors.find(fs::canonical(starter).string()), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors, odds.errors);
}
