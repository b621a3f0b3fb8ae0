// What a battle turn costs the program through a pipe: two write calls (the
// report at its line end, the prompt before the wait) and no memory that
// grows with the turns.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "program.h"

namespace {

// Three castable magics set, then B and `turns` turns (the first comes with
// B, every further one with an empty line), End, and out of the menus.
std::string sessionOf(std::size_t turns) {
  return "S\nM\n5\n10\ny\n12\n50\ny\n30\n8\ny\nE\nE\nY\nR\nB\n" + std::string(turns - 1, '\n') +
         "End\nE\nY\nE\nY\n";
}

// How many turns the program reported: one "N番目の「…」" line each.
std::size_t reportedTurns(const std::string& output) {
  std::size_t count = 0;
  for (std::size_t at = output.find("番目の「"); at != std::string::npos;
       at = output.find("番目の「", at + 1)) {
    ++count;
  }
  return count;
}

// The write calls of a session, as strace logs them.
long writeCalls(std::size_t turns) {
  ScratchDirectory directory, logDirectory;
  const std::string log = logDirectory.path + "/trace";
  const ProgramRun run =
      runProgram({toolPath(kStrace), "-f", "-qq", "-e", "trace=write", "-o", log, programPath()},
                 directory.path, tracedProgramEnvironment("C.UTF-8"), sessionOf(turns));
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(reportedTurns(run.output), turns);
  std::ifstream file(log);
  const std::string trace{std::istreambuf_iterator<char>(file), {}};
  const std::regex call("(^|\\s)write\\(");
  return std::distance(std::sregex_iterator(trace.begin(), trace.end(), call),
                       std::sregex_iterator());
}

TEST(BattleTurns, EachCostsTwoWriteCalls) {
  REQUIRE_TOOL(kStrace);
  constexpr long kTurns = 200;
  EXPECT_EQ(writeCalls(kTurns) - writeCalls(1), 2 * (kTurns - 1));
}

// A sanitized program's allocator settles some 2 MiB higher after a few
// thousand turns, and stays there: hence the 4 MiB, which a turn that kept
// 21 bytes would pass over.
TEST(BattleTurns, ManyCostNoMoreMemoryThanFew) {
  ScratchDirectory directory;
  // Freed memory that waits in a sanitizer's quarantine would look like growth.
  std::vector<std::string> environment = programEnvironment("C.UTF-8");
  addSanitizerOption(environment, "quarantine_size_mb=0");
  const auto peak = [&](std::size_t turns) {
    const ProgramRun run =
        runProgram({programPath()}, directory.path, environment, sessionOf(turns));
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(reportedTurns(run.output), turns);
    return run.peakMemoryKib;
  };
  const long few = peak(100);
  EXPECT_LT(peak(200000), few + 4096);
}

}  // namespace
