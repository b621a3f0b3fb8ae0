// The options of the built program: each answers on its stream with its
// status and writes nothing else, nor starts the interactive program.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/platform.h"
#include "program.h"
#include "text/encoding.h"

namespace {

// What one run left to check: its streams and status, and whether its working directory was still
// empty afterwards.
struct OptionRun {
  ProgramRun run;
  bool directoryStaysEmpty = false;
};

// Runs the program with the arguments and a line of answers that would end
// it at once, should it start the interactive program after all.
OptionRun runOption(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment) {
  ScratchDirectory directory;
  OptionRun result;
  result.run = runSeryukaWith(directory, arguments, "E\ny\n", environment);
  result.directoryStaysEmpty = std::filesystem::is_empty(directory.path);
  return result;
}

}  // namespace

// The expected help comes from helpText itself, so this checks which language, encoding and stream
// are chosen, not the wording.
TEST(CommandLine, HelpAndVersionAnswerOnStandardOutputInTheUsersLanguage) {
  const std::string english = helpText(Language::kEnglish, Platform::kPosix);
  const std::string japanese = helpText(Language::kJapanese, Platform::kPosix);
  // The rows fix the order in which the locale variables count. LC_MESSAGES wins over LANG, and
  // LANGUAGE=ja turns a German locale Japanese but is ignored under C.UTF-8. An SJIS locale also
  // changes the bytes of the help, not only its language.
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::string output;
  } cases[] = {
      {{"--help"}, environmentWith({"LC_ALL=C"}), english},
      {{"--help"}, environmentWith({"LANG=ja_JP.UTF-8"}), japanese},
      {{"-h"}, environmentWith({}), english},  // no locale at all
      {{"-h"}, environmentWith({"LC_ALL=C.UTF-8", "LANGUAGE=ja"}), english},
      {{"-h"}, environmentWith({"LANG=de_DE.UTF-8", "LANGUAGE=ja"}), japanese},
      {{"-h"}, environmentWith({"LANG=ja_JP.SJIS", "LC_MESSAGES=en_US.UTF-8"}), english},
      {{"-h"},
       environmentWith({"LC_ALL=ja_JP.SJIS"}),
       convertText(japanese, ConsoleEncoding::kShiftJis)},
      {{"-V"}, environmentWith({"LC_ALL=C"}), "seryuka " SERYUKA_VERSION "\n"},
      {{"--version"}, environmentWith({"LANG=ja_JP.UTF-8"}), "seryuka " SERYUKA_VERSION "\n"},
  };
  for (const auto& c : cases) {
    // The last environment entry serves as the label, so the list must not be empty, even for the
    // row that sets no locale.
    const std::string what = c.arguments[0] + " with " + c.environment.back();
    const OptionRun option = runOption(c.arguments, c.environment);
    EXPECT_EQ(option.run.exitStatus, 0) << what;
    EXPECT_EQ(option.run.output, c.output) << what;
    EXPECT_EQ(option.run.errors, "") << what;
    EXPECT_TRUE(option.directoryStaysEmpty) << what;
  }
}

// Only the end of the message is compared, so whatever precedes the colon is left open.
TEST(CommandLine, AnyOtherArgumentIsOneLineOnStandardError) {
  const struct {
    const char* language;
    std::string before;  // the argument
    std::string after;
  } languages[] = {
      {"LC_ALL=C", ": ", " (see seryuka --help)\n"},
      {"LANG=ja_JP.UTF-8", ": ", "（使い方は seryuka --help）\n"},
  };
  for (const auto& language : languages) {
    // The offending argument stands last in each list, which is why back() names it below. A valid
    // -h before it does not rescue the run, and an empty argument is refused like any other.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--bogus"}, {"magicfield.dat"}, {"-h", "-x"}, {""}}) {
      const OptionRun option = runOption(arguments, environmentWith({language.language}));
      const std::string& errors = option.run.errors;
      EXPECT_EQ(option.run.exitStatus, 2) << errors;  // what a caller sees
      EXPECT_EQ(option.run.output, "");
      EXPECT_TRUE(option.directoryStaysEmpty);
      EXPECT_TRUE(errors.ends_with(language.before + arguments.back() + language.after)) << errors;
      // The first line end is also the last byte, so there is exactly one line. With no text at
      // all both sides would be npos; the ends_with check above rules that out.
      EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
    }
  }
}
