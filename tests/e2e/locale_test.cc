// The encoding the built program writes in, from the locale it is started
// under: an EUC-JP locale made for the test, and locales that are named but
// not installed, where only a UTF-8 name is trusted.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "console/platform.h"
#include "program.h"
#include "skip_or_fail.h"
#include "text/encoding.h"

namespace {

// Answers that bring out both magic lists and two range messages, so the
// output holds kanji, kana, the wave dash ～ and the dash ―.
const char* const kAnswers = "S\nM\n1\nH\n99\n.\nE\nE\nY\nR\nS\nH\n99\n.\nE\nY\nE\ny\n";

// The environment with the given locale variables, with LOCPATH pointing
// the C library at `localeFolder` alone.
std::vector<std::string> localeEnvironment(const std::string& localeFolder,
                                           std::vector<std::string> variables) {
  variables.push_back("LOCPATH=" + localeFolder);
  return environmentWith(variables);
}

// What the program writes for kAnswers in a locale the C library has.
std::string outputIn(const std::string& locale) {
  ScratchDirectory directory;
  return runProgram({programPath()}, directory.path, programEnvironment(locale), kAnswers).output;
}

bool exists(const char* path) { return std::filesystem::exists(path); }

}  // namespace

TEST(Locale, AnEucJpLocaleGetsEucJp) {
  REQUIRE_TOOL(kLocaledef);
  if (!exists("/usr/share/i18n/locales/ja_JP") || !(exists("/usr/share/i18n/charmaps/EUC-JP.gz") ||
                                                    exists("/usr/share/i18n/charmaps/EUC-JP"))) {
    SKIP_OR_FAIL("no ja_JP locale source or EUC-JP charmap in /usr/share/i18n (package locales)");
  }
  ScratchDirectory locales;
  const ProgramRun made = runProgram(
      {toolPath(kLocaledef), "-i", "ja_JP", "-f", "EUC-JP", locales.path + "/ja_JP.eucJP"},
      locales.path, programEnvironment("C"), "");
  // What the program does is tested only once the locale is there.
  if (made.exitStatus != 0) SKIP_OR_FAIL("localedef could not make ja_JP.eucJP: " + made.errors);

  ScratchDirectory directory;
  const ProgramRun run =
      runProgram({programPath()}, directory.path,
                 localeEnvironment(locales.path, {"LANG=ja_JP.eucJP"}), kAnswers);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_NE(run.output.find("\xA5\xBB\xA5\xEA\xA5\xE5\xA5\xAB"), std::string::npos)
      << "no セリュカ in EUC-JP";
  EXPECT_NE(run.output.find("1\xA1\xC1"
                            "50"),
            std::string::npos)
      << "no 1～50 in EUC-JP";
  // The UTF-8 run pads the dash ― for the one column a UTF-8 terminal gives
  // it; EUC-JP pads as Shift-JIS does, two columns.
  std::string utf8 = outputIn("C.UTF-8");
  const std::string utf8Dash = "ゾンビ―     ";
  const std::size_t dash = utf8.find(utf8Dash);
  ASSERT_NE(dash, std::string::npos) << "no magic help with the dash";
  utf8.replace(dash, utf8Dash.size(), "ゾンビ―    ");
  EXPECT_EQ(run.output, convertText(utf8, ConsoleEncoding::kEucJp));
}

TEST(Locale, AMissingLocaleGetsUtf8OnlyWhenTheFirstNameSetSaysUtf8) {
  const std::string utf8 = outputIn("C.UTF-8");
  const std::string shiftJis = outputIn("C");
  const struct {
    std::vector<std::string> variables;
    const std::string& output;
  } cases[] = {
      {{"LANG=ja_JP.UTF-8"}, utf8},
      {{"LC_CTYPE=ja_JP.utf8", "LANG=ja_JP"}, utf8},
      {{"LC_ALL=ja_JP.eucJP", "LANG=ja_JP.UTF-8"}, shiftJis},
      {{"LANG=ja_JP"}, shiftJis},
  };
  ScratchDirectory noLocales;  // nothing installed, whatever the machine has
  for (const auto& c : cases) {
    ScratchDirectory directory;
    const ProgramRun run = runProgram({programPath()}, directory.path,
                                      localeEnvironment(noLocales.path, c.variables), kAnswers);
    EXPECT_EQ(run.exitStatus, 0) << c.variables[0];
    EXPECT_EQ(run.output, c.output) << c.variables[0];
  }
}
