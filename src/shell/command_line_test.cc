#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>

#include "console/platform.h"

TEST(CommandLine, OptionsAnswerOnStandardOutput) {
  const std::string help = convertText(helpText(), ConsoleEncoding::kShiftJis);
  const struct {
    std::vector<std::string_view> arguments;
    std::string output;
  } cases[] = {
      {{"-h"}, help},
      {{"--help"}, help},
      {{"-V"}, versionLine()},
      {{"--version"}, versionLine()},
      {{"-h", "--version"}, help},  // the first option decides
      {{"-V", "-h"}, versionLine()},
  };
  for (const auto& c : cases) {
    const CommandLineReply reply = replyToCommandLine(c.arguments, ConsoleEncoding::kShiftJis);
    EXPECT_EQ(reply.output, c.output) << c.arguments.front();
    EXPECT_EQ(reply.errors, "") << c.arguments.front();
    EXPECT_EQ(reply.status, 0) << c.arguments.front();
  }
}

TEST(CommandLine, AnyOtherArgumentIsNamedOnStandardError) {
  const struct {
    std::vector<std::string_view> arguments;
    std::string_view named;
  } cases[] = {
      {{"-x"}, "-x"},       {{"--helps"}, "--helps"},
      {{"help"}, "help"},   {{"-H"}, "-H"},
      {{"-hV"}, "-hV"},     {{"-"}, "-"},
      {{"--"}, "--"},       {{"--help", "extra"}, "extra"},
      {{"-V", "-v"}, "-v"}, {{"\x82\xA0"}, "\x82\xA0"},  // bytes as typed, never converted
  };
  for (const auto& c : cases) {
    const CommandLineReply reply = replyToCommandLine(c.arguments, ConsoleEncoding::kUtf8);
    EXPECT_EQ(reply.output, "") << c.named;
    EXPECT_EQ(reply.status, 2) << c.named;  // what a caller sees
    EXPECT_NE(reply.errors.find(std::string(": ") + std::string(c.named)), std::string::npos)
        << reply.errors;
    EXPECT_NE(reply.errors.find("seryuka --help"), std::string::npos) << reply.errors;
    EXPECT_EQ(std::count(reply.errors.begin(), reply.errors.end(), '\n'), 1) << reply.errors;
    EXPECT_EQ(reply.errors.back(), '\n');
  }
}

TEST(CommandLine, HelpTellsWhatAPlayerNeedsOnEightyColumns) {
  const std::string help(helpText());
  for (const char* needed :
       {"対話式", "パイプ", "magicfield.dat", "作業ディレクトリ", "LC_ALL", "LC_CTYPE", "LANG",
        "UTF-8", "EUC-JP", "CP932", "--help", "--version", "--odds"}) {
    EXPECT_NE(help.find(needed), std::string::npos) << needed;
  }
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LT(shiftJisWidth(line), 80) << line;
  }
  EXPECT_EQ(convertText(helpText(), ConsoleEncoding::kEucJp).find('?'), std::string::npos);
  EXPECT_EQ(convertText(helpText(), ConsoleEncoding::kShiftJis).find('?'), std::string::npos);
}

TEST(CommandLine, VersionIsOneLineWithTheName) {
  EXPECT_TRUE(std::regex_match(versionLine(), std::regex("seryuka [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << versionLine();
}
