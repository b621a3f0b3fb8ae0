#include "console/locale_encoding.h"

#include <string>

#include "console/locale_name.h"

namespace {

// A codeset name as glibc, other C libraries and locale names spell it,
// reduced to lower-case letters and digits: "UTF-8", "utf8" and "Utf_8" all
// give "utf8"; "EUC-JP" and "eucJP" give "eucjp".
std::string plainCodeset(std::string_view name) {
  std::string plain;
  for (const char c : name) {
    if (c >= 'A' && c <= 'Z') {
      plain.push_back(static_cast<char>(c - 'A' + 'a'));
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      plain.push_back(c);
    }
  }
  return plain;
}

// The codeset part of a locale name, language[_territory][.codeset][@modifier].
std::string_view codesetOfName(std::string_view locale) {
  const std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view rest = locale.substr(dot + 1);
  return rest.substr(0, rest.find('@'));
}

}  // namespace

ConsoleEncoding encodingForLocale(const LocaleFacts& facts) {
  if (!facts.codeset) {
    // Not installed, as in most containers: the name alone still tells a
    // UTF-8 terminal.
    const std::string_view named = localeInEffect(facts.lcAll, facts.lcCtype, facts.lang);
    return plainCodeset(codesetOfName(named)) == "utf8" ? ConsoleEncoding::kUtf8
                                                        : ConsoleEncoding::kShiftJis;
  }
  const std::string codeset = plainCodeset(*facts.codeset);
  if (codeset == "utf8") return ConsoleEncoding::kUtf8;
  if (codeset == "eucjp" || codeset == "eucjpms") return ConsoleEncoding::kEucJp;
  return ConsoleEncoding::kShiftJis;
}
