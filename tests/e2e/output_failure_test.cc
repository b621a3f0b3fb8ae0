// Output that cannot be written: the program stops at the first write that
// fails, says so on standard error, and ends with status 1, instead of
// reading all its input for nobody. A pipe whose reader has gone ends it
// quietly by SIGPIPE instead, as it ends other programs.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "console/platform.h"
#include "magic_lists.h"
#include "program.h"
#include "storage/file_layout.h"
#include "storage/slot_line.h"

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

TEST(OutputFailure, APipeClosedAfterOneLineEndsTheProgramBySigpipeQuietly) {
  // Every place and every slot full: a report far longer than the pipe holds.
  MagicField full{};
  for (int place = 0; place < kPlaceCount; ++place) full[place] = place + 1;
  const std::string file = slotFile([&full](int slot) { return slotLine(full, slot); });
  ScratchDirectory directory;
  ASSERT_TRUE(writeWholeFile(directory.path + "/" + kSlotFileName, file));
  const ProgramRun run = runProgramClosingOutputAfterLine({programPath(), "--odds"}, directory.path,
                                                          programEnvironment("C.UTF-8"));
  EXPECT_EQ(run.output, "スロット1\n");
  EXPECT_EQ(run.signal, SIGPIPE);
  EXPECT_EQ(run.errors, "");
}
