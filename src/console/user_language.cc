#include "console/user_language.h"

#include <optional>

#include "console/locale_name.h"

namespace {

constexpr char kListSeparator = ':';

// The language part of a locale or LANGUAGE entry: "ja" of "ja_JP.UTF-8@x".
std::string_view languagePart(std::string_view name) {
  return name.substr(0, name.find_first_of("_.@"));
}

// C.UTF-8 and the like are the C locale too, whatever their codeset.
bool isCLocale(std::string_view locale) {
  const std::string_view language = languagePart(locale);
  return language.empty() || language == "C" || language == "POSIX";
}

std::optional<Language> languageNamed(std::string_view name) {
  const std::string_view language = languagePart(name);
  if (language == "ja") return Language::kJapanese;
  if (language == "en") return Language::kEnglish;
  return std::nullopt;
}

}  // namespace

Language languageForSettings(const LanguageSettings& settings) {
  const std::string_view locale =
      localeInEffect(settings.lcAll, settings.lcMessages, settings.lang);
  if (isCLocale(locale)) return Language::kEnglish;
  if (settings.language.empty()) return languageNamed(locale).value_or(Language::kEnglish);
  // Like gettext, a list without a language that has texts falls back to
  // the untranslated ones, not to the locale.
  for (std::string_view list = settings.language; !list.empty();) {
    const std::size_t end = list.find(kListSeparator);
    if (const std::optional<Language> found = languageNamed(list.substr(0, end))) return *found;
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
  }
  return Language::kEnglish;
}
