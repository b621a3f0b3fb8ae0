// The player's guide is written in several places: the README, both manual
// pages, the README.txt of each download, the --help texts and the page.
// What they state of the program must be what the program does: its main
// menu's letters, its error numbers and the messages they quote, the names
// of its files and its options.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/platform.h"
#include "console/user_language.h"
#include "program.h"
#include "shell/command_line.h"

namespace {

struct Guide {
  std::string name;
  std::string text;  // with roff's escapes and fonts and the README's backquotes taken out
  bool namesTheMainMenu;
};

std::string sourceFile(const std::string& path) {
  std::ifstream file(std::string(SERYUKA_SOURCE_DIR) + "/" + path, std::ios::binary);
  EXPECT_TRUE(file) << path;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The text as a reader sees it, near enough for the facts below.
std::string plain(std::string text) {
  text = std::regex_replace(text, std::regex(R"(\\:\\c\n|\\c\n)"), "");  // joined lines
  text =
      std::regex_replace(text, std::regex(R"(^\.(B|I|BR|RB|IR|RI) )", std::regex::multiline), "");
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  text = std::regex_replace(text, std::regex(R"(\\%|\\&|`)"), "");
  return text;
}

std::vector<Guide> guides() {
  std::string readme = sourceFile("README.md");
  readme = readme.substr(0, readme.find("\n## For developers"));
  std::vector<Guide> all = {
      {"README.md", plain(readme), true},
      {"man/seryuka.1.in", plain(sourceFile("man/seryuka.1.in")), true},
      {"man/ja/seryuka.1.in", plain(sourceFile("man/ja/seryuka.1.in")), true},
      {"data/linux/README.txt", sourceFile("data/linux/README.txt"), true},
      {"data/windows/README.txt", sourceFile("data/windows/README.txt"), true},
      {"web/page.html", sourceFile("web/page.html"), false},
  };
  for (const Language language : {Language::kEnglish, Language::kJapanese}) {
    for (const Platform platform : {Platform::kPosix, Platform::kWindows}) {
      all.push_back({"--help", helpText(language, platform), false});
    }
  }
  return all;
}

std::set<std::string> allMatches(const std::string& text, const std::regex& pattern,
                                 int group = 1) {
  std::set<std::string> found;
  for (auto match = std::sregex_iterator(text.begin(), text.end(), pattern);
       match != std::sregex_iterator(); ++match) {
    found.insert((*match)[group]);
  }
  return found;
}

// The program's messages that have an error number, by number: each text
// is written once, as a literal in the sources.
std::map<std::string, std::string> programErrors() {
  std::map<std::string, std::string> errors;
  const std::regex literal(R"re("([^"\n]*(Error[0-9]{2}))\\n")re");
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::string(SERYUKA_SOURCE_DIR) + "/src")) {
    const std::string path = entry.path().string();
    if (entry.path().extension() != ".cc" || path.ends_with("_test.cc")) continue;
    std::ifstream file(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    for (auto match = std::sregex_iterator(text.begin(), text.end(), literal);
         match != std::sregex_iterator(); ++match) {
      errors[(*match)[2]] = (*match)[1];
    }
  }
  return errors;
}

}  // namespace

TEST(PlayersGuide, NamesTheMainMenusLettersAsTheProgramsHelpGivesThem) {
  const ScratchDirectory directory;
  const ProgramRun run = runSeryuka(directory, "H\n");
  const std::set<std::string> letters = allMatches(run.output, std::regex(R"(\n +([A-Z]) +\()"));
  ASSERT_EQ(letters.size(), 5U) << run.output;
  // From where the main menu is named to the end of that sentence.
  const std::regex sentence(R"((メインメニュー(:|は)|The main menu takes)([\s\S]*?)(。|;))");
  for (const Guide& guide : guides()) {
    std::smatch match;
    if (!std::regex_search(guide.text, match, sentence)) {
      EXPECT_FALSE(guide.namesTheMainMenu) << guide.name << " names no main menu";
      continue;
    }
    const std::string named = match[3];
    EXPECT_EQ(allMatches(named, std::regex(R"(\b([A-Z])\b)")), letters)
        << guide.name << ": " << named;
  }
}

TEST(PlayersGuide, QuotesTheProgramsErrorsAndFiles) {
  const std::map<std::string, std::string> errors = programErrors();
  ASSERT_FALSE(errors.empty());
  std::set<std::string> files;
  for (const auto& [number, message] : errors) {
    const auto named = allMatches(message, std::regex(R"(([a-z]+\.(dat|tmp)))"));
    files.insert(named.begin(), named.end());
  }
  ASSERT_EQ(files, (std::set<std::string>{"magicfield.dat", "tempfiled.tmp"}));
  for (const Guide& guide : guides()) {
    for (const std::string& number : allMatches(guide.text, std::regex("(Error[0-9]{2})"))) {
      EXPECT_TRUE(errors.contains(number)) << guide.name << " names " << number;
    }
    // A message quoted whole is the program's, byte for byte.
    const std::regex quoted("「((?:(?!「|」)[\\s\\S])*(Error[0-9]{2}))」");
    for (auto match = std::sregex_iterator(guide.text.begin(), guide.text.end(), quoted);
         match != std::sregex_iterator(); ++match) {
      const auto found = errors.find((*match)[2]);
      if (found == errors.end()) continue;
      if ((*match)[1] != (*match)[2]) {
        EXPECT_EQ((*match)[1], found->second) << guide.name;
      }
    }
    for (const std::string& file : allMatches(guide.text, std::regex(R"(([a-z]+\.(dat|tmp))\b)"))) {
      EXPECT_TRUE(files.contains(file)) << guide.name << " names " << file;
    }
  }
}

TEST(PlayersGuide, GivesOnlyOptionsTheProgramHas) {
  const std::string usage = helpText(Language::kEnglish, Platform::kPosix);
  const std::set<std::string> options = allMatches(usage, std::regex(R"(\s(-{1,2}[a-zA-Z]+))"));
  ASSERT_TRUE(options.contains("--odds")) << usage;
  const std::regex given(R"(seryuka(\.exe)? +(-{1,2}[a-zA-Z]+))");
  for (const Guide& guide : guides()) {
    for (const std::string& option : allMatches(guide.text, given, 2)) {
      EXPECT_TRUE(options.contains(option)) << guide.name << " gives " << option;
    }
  }
}
