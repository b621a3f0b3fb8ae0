// The program as installed, bin/seryuka beside share/seryuka/magicfield.dat
// in a prefix of its own, run in a folder without a slot file: after the
// Error01 of --odds, of --plan's save or of the file menu's load or save,
// it says where its own starter file lies, wherever the prefix is, on
// standard error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/platform.h"
#include "magic_lists.h"
#include "program.h"
#include "storage/file_layout.h"

namespace {

namespace fs = std::filesystem;

const std::string kError01 = "magicfield.datが開けません Error01\n";

class StarterHint : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(prefix_.path + "/bin");
    fs::create_directories(prefix_.path + "/share/seryuka");
    program_ = prefix_.path + "/bin/seryuka";
    fs::copy_file(programPath(), program_);
    const std::string starter = prefix_.path + "/share/seryuka/" + kSlotFileName;
    ASSERT_TRUE(writeWholeFile(starter, startingFile()));
    starter_ = fs::canonical(starter).string();
  }

  // The installed program, or the one in the build folder, beside which
  // no starter file lies.
  ProgramRun run(const ScratchDirectory& play, const std::vector<std::string>& arguments,
                 const std::string& input, const std::vector<std::string>& environment,
                 bool installed = true) const {
    std::vector<std::string> argv = {installed ? program_ : programPath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runProgram(argv, play.path, environment, input);
  }

  ScratchDirectory prefix_;
  std::string program_;
  std::string starter_;
};

// The ways a player meets a folder without the slot file: the command
// line's, which say Error01 on standard error and end with status 1, and
// the file menu, whose loads and save each say it on standard output; the
// hint comes once.
const struct WayIn {
  const char* what;
  std::vector<std::string> arguments;
  std::string input;
} kWaysIn[] = {
    {"--odds", {"--odds"}, ""},
    {"--plan --save", {"--plan", "10=1", "--save", "2"}, ""},
    {"the file menu", {}, "I\nI\nO\nE\ny\nE\ny\n"},
};

bool onCommandLine(const WayIn& way) { return !way.arguments.empty(); }

}  // namespace

// Where something of that name is there, copying over it is no advice to
// give: a link to nowhere may lead to a drive not mounted.
TEST_F(StarterHint, NamesTheStarterFileWhereNothingOfThatNameIsThere) {
  const std::string hint =
      "seryuka: copy the starter slot file into this directory: " + starter_ + "\n";
  const struct {
    const char* what;
    void (*make)(const std::string& path);
    bool hinted;
  } cases[] = {
      {"nothing", [](const std::string&) {}, true},
      {"a folder", [](const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0700), 0); }, false},
      {"a link to nowhere",
       [](const std::string& path) { ASSERT_EQ(symlink("nowhere", path.c_str()), 0); }, false},
  };
  for (const WayIn& way : kWaysIn) {
    for (const auto& c : cases) {
      ScratchDirectory play;
      c.make(play.path + "/" + kSlotFileName);
      const std::vector<std::string> environment = programEnvironment("C.UTF-8");
      const ProgramRun run = this->run(play, way.arguments, way.input, environment);
      const std::string named = std::string(way.what) + ", " + c.what;
      EXPECT_EQ(run.exitStatus, onCommandLine(way) ? 1 : 0) << named;
      const std::string said = c.hinted ? hint : "";
      EXPECT_EQ(run.errors, onCommandLine(way) ? kError01 + said : said) << named;
      // The menus' own words stay as a program without a starter file says them.
      const ProgramRun plain = this->run(play, way.arguments, way.input, environment, false);
      EXPECT_EQ(run.output, plain.output) << named;
    }
  }
}

TEST_F(StarterHint, SpeaksTheUsersLanguageInTheConsolesEncoding) {
  const std::string japanese =
      "seryuka: 空のスロットファイルをこのディレクトリにコピーしてください: " + starter_ + "\n";
  const struct {
    const char* locale;
    ConsoleEncoding encoding;
  } cases[] = {
      {"LANG=ja_JP.UTF-8", ConsoleEncoding::kUtf8},
      {"LANG=ja_JP.SJIS", ConsoleEncoding::kShiftJis},
  };
  for (const WayIn& way : kWaysIn) {
    for (const auto& c : cases) {
      ScratchDirectory play;
      const ProgramRun run = this->run(play, way.arguments, way.input, environmentWith({c.locale}));
      const std::string said = onCommandLine(way) ? kError01 + japanese : japanese;
      EXPECT_EQ(run.errors, convertText(said, c.encoding)) << way.what << ", " << c.locale;
    }
  }
}
