// The rule the C library and gettext follow to find which locale a category
// of the environment names.
#pragma once

#include <string_view>

// The first of LC_ALL, the category's own variable (LC_CTYPE, LC_MESSAGES)
// and LANG that is set, empty when none is; an empty value counts as unset.
std::string_view localeInEffect(std::string_view lcAll, std::string_view category,
                                std::string_view lang);
