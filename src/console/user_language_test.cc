#include "console/user_language.h"

#include <gtest/gtest.h>

TEST(LanguageForSettings, FollowsTheRuleOfGettext) {
  constexpr Language kJa = Language::kJapanese;
  constexpr Language kEn = Language::kEnglish;
  const struct {
    LanguageSettings settings;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
    Language expected;
  } cases[] = {
      {{"", "", "", ""}, kEn},  // no locale at all, as in many containers
      {{"", "", "", "ja_JP.UTF-8"}, kJa},
      {{"", "", "", "ja_JP.eucJP"}, kJa},
      {{"", "", "", "ja"}, kJa},
      {{"", "", "", "en_US.UTF-8"}, kEn},
      {{"", "", "", "jv_ID"}, kEn},
      {{"", "", "", "japanese"}, kEn},  // only the code of the language counts
      // The first of LC_ALL, LC_MESSAGES and LANG that is set decides.
      {{"", "C", "ja_JP.UTF-8", "ja_JP.UTF-8"}, kEn},
      {{"", "", "ja_JP.UTF-8", "en_US.UTF-8"}, kJa},
      {{"", "", "en_GB.UTF-8", "ja_JP.UTF-8"}, kEn},
      {{"", "ja_JP.UTF-8", "C", "C"}, kJa},
      // LANGUAGE goes first, unless the locale is C or POSIX.
      {{"ja", "", "", "en_US.UTF-8"}, kJa},
      {{"en", "", "", "ja_JP.UTF-8"}, kEn},
      {{"fr:ja_JP:en", "", "", "de_DE.UTF-8"}, kJa},
      {{"de:fr", "", "", "ja_JP.UTF-8"}, kEn},  // no texts in the list: untranslated
      {{":ja", "", "", "de_DE.UTF-8"}, kJa},
      {{"ja", "C", "", ""}, kEn},
      {{"ja", "POSIX", "", ""}, kEn},
      {{"ja", "C.UTF-8", "", ""}, kEn},
      {{"ja", "", "", ""}, kEn},
      {{"ja", "", "", "C.UTF-8"}, kEn},
  };
  for (const auto& c : cases) {
    const LanguageSettings& s = c.settings;
    EXPECT_EQ(languageForSettings(s), c.expected)
        << "LANGUAGE=" << s.language << " LC_ALL=" << s.lcAll << " LC_MESSAGES=" << s.lcMessages
        << " LANG=" << s.lang;
  }
}
