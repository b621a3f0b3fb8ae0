// Started with standard input, output or error closed, as some launchers
// do: the program fills them with /dev/null, so that no file it opens can
// take one of them and have console text written into it.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "magic_lists.h"
#include "program.h"
#include "storage/slot_line.h"

namespace {

// Place 1 gets magic 10, and the list goes to slot 5.
const std::string kSaveSlot5 = "S\nM\n1\n10\ny\nE\n.\nI\nO\n5\ny\n";

std::string savedFile() { return slotFileWith(5, fieldWith({{1, 10}})); }

TEST(StandardDescriptors, ClosedOnesAreFilledAndNeverHoldAFile) {
  REQUIRE_TOOL(kStrace);
  const struct {
    const char* redirections;
    std::string input;
    std::string after;       // magicfield.dat after the run
    const char* consoleUse;  // how strace -y shows a use of a filled descriptor
  } cases[] = {
      {">&- 2>&-", kSaveSlot5, savedFile(), "write(1</dev/null>"},
      {"<&-", "", startingFile(), "read(0</dev/null>"},
      {"<&- >&- 2>&-", "", startingFile(), "read(0</dev/null>"},
  };
  // A descriptor 0, 1 or 2 that strace shows on either file, in a call or
  // as what an open gave.
  const std::regex onConsoleDescriptor("[(= ][012]<[^>]*(magicfield\\.dat|tempfiled\\.tmp)>");
  for (const auto& c : cases) {
    ScratchDirectory directory, logDirectory;
    ASSERT_TRUE(writeWholeFile(directory.path + "/magicfield.dat", startingFile()));
    const std::string log = logDirectory.path + "/trace";
    const ProgramRun run =
        runProgram({toolPath(kStrace), "-f", "-qq", "-y", "-o", log, "/bin/sh", "-c",
                    std::string("exec \"$0\" ") + c.redirections, programPath()},
                   directory.path, tracedProgramEnvironment("C.UTF-8"), c.input);
    EXPECT_EQ(run.exitStatus, 0) << c.redirections << ": " << run.errors;
    std::string text;
    ASSERT_TRUE(readWholeFile(directory.path + "/magicfield.dat", text));
    EXPECT_EQ(text, c.after) << c.redirections;
    EXPECT_FALSE(readWholeFile(directory.path + "/tempfiled.tmp", text)) << c.redirections;
    std::string trace;
    ASSERT_TRUE(readWholeFile(log, trace));
    std::smatch found;
    EXPECT_FALSE(std::regex_search(trace, found, onConsoleDescriptor))
        << c.redirections << ": " << found.str();
    EXPECT_NE(trace.find(c.consoleUse), std::string::npos) << c.redirections;
  }
}

}  // namespace
