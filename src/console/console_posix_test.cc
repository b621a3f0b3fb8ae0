// The conversion by iconv, which alone speaks EUC-JP: a Windows console is
// always given Shift-JIS.
#include <gtest/gtest.h>

#include "console/platform.h"

TEST(EncodeText, WritesTheEucJpBytesOfTheProgramsTexts) {
  const struct {
    const char* utf8;
    const char* eucJp;
  } cases[] = {
      {"～", "\xA1\xC1"},  // the wave dash, not JIS X 0212's three-byte tilde
      {"―", "\xA1\xBD"},
      {"　", "\xA1\xA1"},
      {"command : ", "command : "},
      {"ゾンビー", "\xA5\xBE\xA5\xF3\xA5\xD3\xA1\xBC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(convertText(c.utf8, ConsoleEncoding::kEucJp), c.eucJp) << c.utf8;
  }
}
