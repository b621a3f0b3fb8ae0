// The options of the built program: each answers on its stream with its
// status and writes nothing else, nor starts the interactive program.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>

#include "console/encoding.h"
#include "console/platform.h"
#include "program.h"

namespace {

struct OptionRun {
  ProgramRun run;
  bool directoryStaysEmpty = false;
};

// Runs the program with the arguments and a line of answers that would end
// it at once, should it start the interactive program after all.
OptionRun runWith(const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment) {
  ScratchDirectory directory;
  std::vector<std::string> argv = {programPath()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  OptionRun result;
  result.run = runProgram(argv, directory.path, environment, "E\ny\n");
  result.directoryStaysEmpty = std::filesystem::is_empty(directory.path);
  return result;
}

// The locale's variables as given, and no others.
std::vector<std::string> withVariables(std::initializer_list<std::string> variables) {
  std::vector<std::string> environment = programEnvironment("");
  std::erase(environment, "LC_ALL=");
  environment.insert(environment.end(), variables);
  return environment;
}

}  // namespace

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutputInTheUsersLanguage) {
  const std::string english = helpText(Language::kEnglish, Platform::kPosix);
  const std::string japanese = helpText(Language::kJapanese, Platform::kPosix);
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::string output;
  } cases[] = {
      {{"--help"}, withVariables({"LC_ALL=C"}), english},
      {{"--help"}, withVariables({"LANG=ja_JP.UTF-8"}), japanese},
      {{"-h"}, withVariables({}), english},  // no locale at all
      {{"-h"}, withVariables({"LC_ALL=C.UTF-8", "LANGUAGE=ja"}), english},
      {{"-h"}, withVariables({"LANG=de_DE.UTF-8", "LANGUAGE=ja"}), japanese},
      {{"-h"}, withVariables({"LANG=ja_JP.SJIS", "LC_MESSAGES=en_US.UTF-8"}), english},
      {{"-h"},
       withVariables({"LC_ALL=ja_JP.SJIS"}),
       convertText(japanese, ConsoleEncoding::kShiftJis)},
      {{"-V"}, withVariables({"LC_ALL=C"}), "seryuka " SERYUKA_VERSION "\n"},
      {{"--version"}, withVariables({"LANG=ja_JP.UTF-8"}), "seryuka " SERYUKA_VERSION "\n"},
  };
  for (const auto& c : cases) {
    const std::string what = c.arguments[0] + " with " + c.environment.back();
    const OptionRun option = runWith(c.arguments, c.environment);
    EXPECT_EQ(option.run.exitStatus, 0) << what;
    EXPECT_EQ(option.run.output, c.output) << what;
    EXPECT_EQ(option.run.errors, "") << what;
    EXPECT_TRUE(option.directoryStaysEmpty) << what;
  }
}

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
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--bogus"}, {"magicfield.dat"}, {"-h", "-x"}, {""}}) {
      const OptionRun option = runWith(arguments, withVariables({language.language}));
      const std::string& errors = option.run.errors;
      EXPECT_EQ(option.run.exitStatus, 2) << errors;  // what a caller sees
      EXPECT_EQ(option.run.output, "");
      EXPECT_TRUE(option.directoryStaysEmpty);
      EXPECT_TRUE(errors.ends_with(language.before + arguments.back() + language.after)) << errors;
      EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
    }
  }
}
