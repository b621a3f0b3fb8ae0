// The options of the built program: each answers on its stream with its
// status and writes nothing else, nor starts the interactive program.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>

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
OptionRun runWith(const std::vector<std::string>& arguments, const std::string& locale) {
  ScratchDirectory directory;
  std::vector<std::string> argv = {programPath()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  OptionRun result;
  result.run = runProgram(argv, directory.path, programEnvironment(locale), "E\ny\n");
  result.directoryStaysEmpty = std::filesystem::is_empty(directory.path);
  return result;
}

}  // namespace

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutput) {
  const struct {
    std::vector<std::string> arguments;
    const char* locale;
    std::string output;
  } cases[] = {
      {{"-h"}, "C.UTF-8", std::string(helpText())},
      {{"--help"}, "C", convertText(helpText(), ConsoleEncoding::kShiftJis)},
      {{"-V"}, "C", "seryuka " SERYUKA_VERSION "\n"},
      {{"--version"}, "C.UTF-8", "seryuka " SERYUKA_VERSION "\n"},
  };
  for (const auto& c : cases) {
    const OptionRun option = runWith(c.arguments, c.locale);
    EXPECT_EQ(option.run.exitStatus, 0) << c.arguments[0];
    EXPECT_EQ(option.run.output, c.output) << c.arguments[0];
    EXPECT_EQ(option.run.errors, "") << c.arguments[0];
    EXPECT_TRUE(option.directoryStaysEmpty) << c.arguments[0];
  }
}

TEST(CommandLine, AnyOtherArgumentIsOneLineOnStandardError) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--bogus"}, {"magicfield.dat"}, {"-h", "-x"}, {""}}) {
    const OptionRun option = runWith(arguments, "C.UTF-8");
    const std::string& errors = option.run.errors;
    EXPECT_EQ(option.run.exitStatus, 2) << errors;  // what a caller sees
    EXPECT_EQ(option.run.output, "");
    EXPECT_TRUE(option.directoryStaysEmpty);
    EXPECT_NE(errors.find(": " + arguments.back() + "（"), std::string::npos) << errors;
    EXPECT_NE(errors.find("--help"), std::string::npos) << errors;
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
  }
}
