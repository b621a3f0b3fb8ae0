/*
 * The tests call the reply functions directly and compare the text and status that come back, so
 * nothing is written to a console. The larger ones run through a table of cases and hold every row
 * to the same checks. Expected text must be in the encoding that the reply was asked for, so the
 * UTF-8 help is converted before it is compared. Failure messages carry the argument, the missing
 * word or the language, because a failing loop would otherwise not tell which case broke.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "console/platform.h"
#include "texts.h"

namespace {

// The loops over this list hold the replies to both languages; a language added to the program is
// tested by them only once it stands here too.
constexpr Language kLanguages[] = {Language::kEnglish, Language::kJapanese};

// The cast matters where plain char is signed: byte 0x82 would be negative there, compare as below
// 0x80 and pass for ASCII. Empty text counts as ASCII.
bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// For failure messages. Any value but kJapanese reads as English, so a third language would need
// its own branch.
const char* nameOf(Language language) {
  return language == Language::kJapanese ? "Japanese" : "English";
}

}  // namespace

TEST(CommandLine, OptionsAnswerOnStandardOutput) {
  for (const Language language : kLanguages) {
    // helpText gives UTF-8 while the reply is in the console's encoding, so the expected help is
    // converted first. versionLine() is compared as it is, since VersionIsOneLineWithTheName holds
    // it to an ASCII pattern.
    const std::string help =
        convertText(helpText(language, buildPlatform()), ConsoleEncoding::kShiftJis);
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
      const CommandLineReply reply =
          replyToCommandLine(c.arguments, ConsoleEncoding::kShiftJis, language);
      EXPECT_EQ(reply.output, c.output) << c.arguments.front() << " in " << nameOf(language);
      EXPECT_EQ(reply.errors, "") << c.arguments.front();
      EXPECT_EQ(reply.status, 0) << c.arguments.front();
    }
  }
}

// Each mistake is one line naming the argument and the help, with status 2;
// English in ASCII, Japanese in the console's encoding.
TEST(CommandLine, AMistakeIsOneLineOnStandardErrorInTheUsersLanguage) {
  struct MistakeCase {
    std::vector<std::string_view> arguments;
    std::string_view named;  // empty: the line names no argument
  };
  // Slots 0 and 9 lie just outside the range 1 to 8, and 12 begins with a valid digit, so reading
  // one digit alone would let it through. An argument that is no option is named even after a
  // valid option, as in --help extra. The last rows put an option where it may not stand, and
  // there the line names nothing.
  const MistakeCase cases[] = {
      {{"-x"}, "-x"},           {{"--helps"}, "--helps"},
      {{"help"}, "help"},       {{"-H"}, "-H"},
      {{"-hV"}, "-hV"},         {{"-"}, "-"},
      {{"--"}, "--"},           {{"--help", "extra"}, "extra"},
      {{"-V", "-v"}, "-v"},     {{"\x82\xA0"}, "\x82\xA0"},  // bytes as typed, never converted
      {{"--odds", "0"}, "0"},   {{"--odds", "9"}, "9"},
      {{"--odds", "12"}, "12"}, {{"--odds", "1", "x"}, "x"},
      {{"--odds", "-V"}, ""},   {{"--odds", "2", "--odds"}, ""},
      {{"-h", "--odds"}, ""},
  };
  // A bad ask is named by the whole word typed, such as 51=1, and a bad slot by the slot alone. In
  // 10=1 10=2 the second ask repeats magic 10, so it is the one named.
  const MistakeCase planCases[] = {
      {{"--plan"}, ""},
      {{"--plan", "10"}, "10"},
      {{"--plan", "51=1"}, "51=1"},
      {{"--plan", "1=50"}, "1=50"},  // named by its name in Japanese
      {{"--plan", "10=0"}, "10=0"},
      {{"--plan", "10=1", "10=2"}, "10=2"},
      {{"--plan", "10=1", "--save"}, ""},
      {{"--plan", "10=1", "--save", "9"}, "9"},
      {{"--plan", "10=1", "--save", "1", "--save", "2"}, ""},
      {{"--plan", "--odds"}, ""},
      {{"-V", "--plan"}, ""},
  };
  // Both tables go through the same checks, so they are joined; a row added to either is tested in
  // both languages.
  std::vector<MistakeCase> every(std::begin(cases), std::end(cases));
  every.insert(every.end(), std::begin(planCases), std::end(planCases));
  for (const Language language : kLanguages) {
    for (const auto& c : every) {
      const std::string what = std::string(c.arguments.back()) + " in " + nameOf(language);
      const CommandLineReply reply =
          replyToCommandLine(c.arguments, ConsoleEncoding::kShiftJis, language);
      const std::string& errors = reply.errors;
      EXPECT_EQ(reply.output, "") << what;
      EXPECT_EQ(reply.status, 2) << what;  // what a caller sees
      if (!c.named.empty()) {
        // The colon and space tie the match to the place where the message names its argument; a
        // bare search for x or 0 could match elsewhere in the line.
        EXPECT_NE(errors.find(": " + std::string(c.named)), std::string::npos) << errors;
      }
      EXPECT_NE(errors.find("seryuka --help"), std::string::npos) << errors;
      // The first line end must also be the last byte, which proves that there is exactly one
      // line.
      EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
      // The argument is echoed as typed and may hold non-ASCII bytes even in an English message,
      // so it is cut out before the wording is judged. The check works both ways: what is left of
      // a Japanese message must still hold a non-ASCII byte.
      std::string withoutArgument = errors;
      if (!c.named.empty()) withoutArgument.erase(errors.find(c.named), c.named.size());
      EXPECT_EQ(isAscii(withoutArgument), language == Language::kEnglish) << errors;
    }
  }
}

TEST(CommandLine, HelpTellsWhatAPlayerNeedsOnEightyColumns) {
  const struct {
    Language language;
    Platform platform;
    std::vector<const char*> needed;
  } cases[] = {
      {Language::kJapanese, Platform::kPosix, {"対話式",         "cat answers.txt | seryuka",
                                               "magicfield.dat", "作業ディレクトリ",
                                               "LC_ALL",         "LC_CTYPE",
                                               "LANG",           "UTF-8",
                                               "EUC-JP",         "CP932",
                                               "LANGUAGE",       "LC_MESSAGES",
                                               "空の行",         "「.」で 1 段階",
                                               "「.」を 3 回",   "E で",
                                               "決まった順",     "--help",
                                               "--version",      "--odds",
                                               "--plan",         "--save"}},
      {Language::kEnglish,
       Platform::kPosix,
       {"speaks Japanese",
        "interactive",
        "cat answers.txt | seryuka",
        "magicfield.dat",
        "working directory",
        "LC_ALL",
        "LC_CTYPE",
        "LANG",
        "UTF-8",
        "EUC-JP",
        "CP932",
        "LANGUAGE",
        "LC_MESSAGES",
        "empty line",
        "one step",
        "three \".\"",
        "E leaves",
        "fixed sequence",
        "--help",
        "--version",
        "--odds",
        "--plan",
        "--save"}},
      {Language::kJapanese,
       Platform::kWindows,
       {"type answers.txt | seryuka.exe", "コードページ", "CP932", "表示言語", "空の行",
        "「.」を 3 回", "決まった順", "--odds"}},
      {Language::kEnglish,
       Platform::kWindows,
       {"type answers.txt | seryuka.exe", "code page", "CP932", "display language", "empty line",
        "three \".\"", "fixed sequence", "--odds"}},
  };
  for (const auto& c : cases) {
    const std::string help = helpText(c.language, c.platform);
    for (const char* needed : c.needed) {
      EXPECT_NE(help.find(needed), std::string::npos) << needed;
    }
    for (const std::string& line : linesOf(help)) {
      // At most 79 columns pass. The width is counted in columns because a Japanese character's
      // bytes in UTF-8 do not tell its width on the screen.
      EXPECT_LT(textColumns(line, ConsoleEncoding::kShiftJis), 80) << line;
    }
    for (const ConsoleEncoding encoding : {ConsoleEncoding::kEucJp, ConsoleEncoding::kShiftJis}) {
      // A question mark in the converted text is taken as a character that the encoding could not
      // hold. The help must therefore use no question mark of its own.
      EXPECT_EQ(convertText(help, encoding).find('?'), std::string::npos) << nameOf(c.language);
    }
  }
  EXPECT_TRUE(isAscii(helpText(Language::kEnglish, Platform::kPosix)));
  EXPECT_TRUE(isAscii(helpText(Language::kEnglish, Platform::kWindows)));
}

// Run under wine in the Windows build: the program's own --help speaks of
// Windows there, of locales and cat nowhere.
TEST(CommandLine, TheHelpIsThePlatformsOwn) {
  for (const Language language : kLanguages) {
    const std::string help =
        replyToCommandLine({"--help"}, ConsoleEncoding::kUtf8, language).output;
    const bool windows = buildPlatform() == Platform::kWindows;
    for (const char* posixOnly : {"LC_ALL", "LC_CTYPE", "LANG", "EUC-JP", "cat "}) {
      // Two truth values are compared: on Windows each word must be absent, elsewhere each must be
      // present. LANG also matches inside LANGUAGE, so on Windows its absence rules out both
      // names. The space after cat keeps it from matching inside a word such as indicate.
      EXPECT_EQ(help.find(posixOnly) == std::string::npos, windows) << posixOnly;
    }
    EXPECT_EQ(help.find("type answers.txt | seryuka.exe") != std::string::npos, windows);
  }
}

TEST(CommandLine, TheOutputFailureLineIsInTheUsersLanguage) {
  // English text is ASCII and has the same bytes in Shift-JIS, so a plain literal will do; the
  // Japanese line is asked for in UTF-8 to match its literal.
  EXPECT_EQ(outputFailedLine(ConsoleEncoding::kShiftJis, Language::kEnglish),
            "seryuka: cannot write to standard output\n");
  EXPECT_EQ(outputFailedLine(ConsoleEncoding::kUtf8, Language::kJapanese),
            "seryuka: 標準出力に書き込めません\n");
}

TEST(CommandLine, VersionIsOneLineWithTheName) {
  // regex_match must match the whole string, so the line end is required and nothing may follow
  // it.
  EXPECT_TRUE(std::regex_match(versionLine(), std::regex("seryuka [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << versionLine();
}
