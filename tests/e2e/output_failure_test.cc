// Output that cannot be written: the program stops at the first write that
// fails, says so on standard error, and ends with status 1, instead of
// reading all its input for nobody.
#include <gtest/gtest.h>

#include <string>

#include "program.h"

TEST(OutputFailure, AFullDeviceStopsTheProgramAtOnce) {
  ScratchDirectory directory;
  // Far more answers than the program could ever take before its first
  // write: it must not read them all.
  std::string answers;
  for (int i = 0; i < 10000; ++i) answers += "S\nV\nE\nY\n";
  for (const char* locale : {"C", "C.UTF-8"}) {
    const ProgramRun run = runProgramWritingTo({programPath()}, directory.path,
                                               programEnvironment(locale), answers, "/dev/full");
    EXPECT_EQ(run.exitStatus, 1) << locale;
    EXPECT_EQ(run.errors, "seryuka: cannot write to standard output\n") << locale;
  }
}
