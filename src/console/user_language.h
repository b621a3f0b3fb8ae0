// The language of the messages about the command line: Japanese for a user
// whose language is Japanese, English otherwise. Kept apart from getenv so
// that every setting can be tried.
#pragma once

#include <string_view>

enum class Language { kEnglish, kJapanese };

// The environment's LANGUAGE, LC_ALL, LC_MESSAGES and LANG; empty when
// unset, which is also what an empty value means.
struct LanguageSettings {
  std::string_view language;
  std::string_view lcAll;
  std::string_view lcMessages;
  std::string_view lang;
};

// As gettext chooses the language of messages: the locale is the first of
// LC_ALL, LC_MESSAGES and LANG that is set; unless it is C or POSIX, the
// list in LANGUAGE goes first, and its first entry that is English or
// Japanese decides (nothing else has texts here).
Language languageForSettings(const LanguageSettings& settings);
