// Output that cannot be written: the program stops at the first write that
// fails, says so on standard error, and ends with status 1, instead of
// reading all its input for nobody.
#include <gtest/gtest.h>

#include <string>

#include "console/platform.h"
#include "program.h"

TEST(OutputFailure, AFullDeviceStopsTheProgramAtOnce) {
  ScratchDirectory directory;
  // Far more answers than the program could ever take before its first
  // write: it must not read them all.
  std::string answers;
  for (int i = 0; i < 10000; ++i) answers += "S\nV\nE\nY\n";
  const struct {
    const char* locale;
    std::string line;  // in the user's language and the console's encoding
  } cases[] = {
      {"C", "seryuka: cannot write to standard output\n"},
      {"C.UTF-8", "seryuka: cannot write to standard output\n"},
      {"ja_JP.UTF-8", "seryuka: 標準出力に書き込めません\n"},
      {"ja_JP.SJIS",
       convertText("seryuka: 標準出力に書き込めません\n", ConsoleEncoding::kShiftJis)},
  };
  for (const auto& [locale, line] : cases) {
    const ProgramRun run = runProgramWritingTo({programPath()}, directory.path,
                                               programEnvironment(locale), answers, "/dev/full");
    EXPECT_EQ(run.exitStatus, 1) << locale;
    EXPECT_EQ(run.errors, line) << locale;
  }
}
