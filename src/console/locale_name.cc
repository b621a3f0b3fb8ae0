/*
 * Picks the first non-empty name; the result views the caller's text, which must outlive it.
 */
#include "console/locale_name.h"

std::string_view localeInEffect(std::string_view lcAll, std::string_view category,
                                std::string_view lang) {
  for (const std::string_view name : {lcAll, category, lang}) {
    if (!name.empty()) return name;
  }
  return {};
}
