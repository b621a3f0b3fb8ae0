/*
 * Checks encodingForLocale over a table of locale facts, none of which needs an installed locale.
 * One loop builds the facts of each row and compares the result, so a new case is one more row.
 * With a codeset the names are ignored; without one, the first name that is set decides alone.
 */
#include "console/locale_encoding.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Differs from an empty codeset, which would count as known and give Shift-JIS without a look at
// the names.
constexpr std::nullopt_t kNotInstalled = std::nullopt;

}  // namespace

TEST(EncodingForLocale, FollowsTheCodesetOrTheNameOfAMissingLocale) {
  const struct {
    std::optional<std::string_view> codeset;
    // An empty string stands for an unset variable and is passed over; a null pointer would not
    // do, since a string_view is built from it.
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    // A name alone never gives EUC-JP: "eucJP" as the codeset does, but "ja_JP.eucJP" without a
    // codeset falls to Shift-JIS.
    ConsoleEncoding expected;
  } cases[] = {
      // An installed locale: its codeset decides, whatever the names say.
      {"UTF-8", "", "", "ja_JP.UTF-8", ConsoleEncoding::kUtf8},
      {"utf8", "", "", "", ConsoleEncoding::kUtf8},
      {"EUC-JP", "", "", "ja_JP.eucJP", ConsoleEncoding::kEucJp},
      {"eucJP", "", "", "", ConsoleEncoding::kEucJp},
      {"EUC-JP-MS", "", "", "", ConsoleEncoding::kEucJp},
      {"SHIFT_JIS", "", "", "ja_JP.SJIS", ConsoleEncoding::kShiftJis},
      {"ANSI_X3.4-1968", "C", "", "", ConsoleEncoding::kShiftJis},
      {"ANSI_X3.4-1968", "", "", "ja_JP.UTF-8", ConsoleEncoding::kShiftJis},
      {"ISO-8859-1", "", "", "", ConsoleEncoding::kShiftJis},
      // Not installed: the first name that is set, LC_ALL before LC_CTYPE
      // before LANG, names UTF-8 or it does not.
      {kNotInstalled, "", "", "ja_JP.UTF-8", ConsoleEncoding::kUtf8},
      {kNotInstalled, "", "", "ja_JP.utf8", ConsoleEncoding::kUtf8},
      {kNotInstalled, "", "", "de_DE.Utf-8@euro", ConsoleEncoding::kUtf8},
      {kNotInstalled, "", "C.UTF-8", "ja_JP.SJIS", ConsoleEncoding::kUtf8},
      {kNotInstalled, "en_US.UTF-8", "ja_JP", "ja_JP.SJIS", ConsoleEncoding::kUtf8},
      {kNotInstalled, "ja_JP", "", "ja_JP.UTF-8", ConsoleEncoding::kShiftJis},
      {kNotInstalled, "", "ja_JP.SJIS", "ja_JP.UTF-8", ConsoleEncoding::kShiftJis},
      {kNotInstalled, "", "", "ja_JP.eucJP", ConsoleEncoding::kShiftJis},
      {kNotInstalled, "", "", "ja_JP@UTF-8", ConsoleEncoding::kShiftJis},
      {kNotInstalled, "", "", "ja_JP.UTF-16", ConsoleEncoding::kShiftJis},
      {kNotInstalled, "", "", "", ConsoleEncoding::kShiftJis},
  };
  for (const auto& c : cases) {
    // The values must follow the member order of LocaleFacts: the three names share one type, so a
    // swap would still compile.
    const LocaleFacts facts{c.codeset, c.lcAll, c.lcCtype, c.lang};
    EXPECT_EQ(encodingForLocale(facts), c.expected)
        << "codeset " << c.codeset.value_or("(not installed)") << ", LC_ALL=" << c.lcAll
        << " LC_CTYPE=" << c.lcCtype << " LANG=" << c.lang;
  }
}
