// How the console's encoding follows from the user's locale. Kept apart from
// setlocale and getenv so that every locale can be tried without having it
// installed.
#pragma once

#include <optional>
#include <string_view>

#include "text/encoding.h"

// What the process learns about its locale at start-up.
struct LocaleFacts {
  // nl_langinfo(CODESET) after setlocale(LC_CTYPE, ""); nullopt when that
  // setlocale failed, as it does for a locale that is not installed.
  std::optional<std::string_view> codeset;
  // The environment's LC_ALL, LC_CTYPE and LANG; empty when unset.
  std::string_view lcAll;
  std::string_view lcCtype;
  std::string_view lang;
};

// UTF-8 when the codeset is UTF-8, or when the locale could not be loaded and
// the first of LC_ALL, LC_CTYPE and LANG that is set names a UTF-8 codeset;
// EUC-JP when the codeset is EUC-JP; Shift-JIS otherwise, C and POSIX included.
ConsoleEncoding encodingForLocale(const LocaleFacts& facts);
