// The Windows file's own failure paths, on real files under its own Win32
// calls, each of which is made to fail in turn: what the save says, that
// nothing it did not finish is called done, and the way back to the lines
// the file had.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

#include "files.h"
#include "magic_lists.h"
#include "slot_io/slot_messages.h"
#include "slot_states.h"
#include "storage/file_layout.h"
#include "storage/save.h"
#include "win32_faults.h"

namespace {

constexpr int kSlot = 5;

class WindowsFileFaultTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(directory_.path().empty()) << "no scratch directory";
    before_.slots[kSlot - 1] = kSecondList;
    saved_ = before_.saved(kSlot, someMagics());
    start();
  }

  void TearDown() override { resetWin32Faults(); }

  // The file as it was before the save, no copy, and no faults.
  void start() {
    std::filesystem::remove(kCopyFileName);
    ASSERT_TRUE(writeWholeFile(kSlotFileName, before_.text()));
    resetWin32Faults();
  }

  // The Win32 call of a whole save that is the `occurrence`-th of its kind
  // on that file, counted from its first `after` call when there is one.
  std::size_t callOf(Win32Call call, const char* name, int occurrence = 1,
                     std::optional<Win32Call> after = std::nullopt) {
    start();
    EXPECT_EQ(storeOutcomeText(storeSlot(kSlot, someMagics())), "書き込みました\n");
    const std::vector<Win32Step> calls = win32Calls();
    std::size_t index = 0;
    while (after && index < calls.size() &&
           (calls[index].call != *after || calls[index].name != name)) {
      ++index;
    }
    for (; index < calls.size(); ++index) {
      if (calls[index].call == call && calls[index].name == name && --occurrence == 0) {
        start();
        return index;
      }
    }
    ADD_FAILURE() << "no " << nameOf(call) << " on " << name << " in a save";
    return calls.size();
  }

  // The next save, with the faults gone: Error08 while a copy other than
  // the file's lines is there, and nothing changed; else saved.
  void expectNextSave(const std::string& when) {
    resetWin32Faults();
    const std::optional<std::string> slotFile = fileContents(kSlotFileName);
    const std::optional<std::string> copy = fileContents(kCopyFileName);
    const bool differs =
        copy && !copy->empty() && copy != slotFile && copy != slotFile.value() + "\n";
    const std::string next = storeOutcomeText(storeSlot(kSlot, someMagics()));
    if (differs) {
      EXPECT_EQ(next, problemText(SlotProblem::kInterruptedSave)) << when;
      EXPECT_EQ(fileContents(kSlotFileName), slotFile) << when;
      EXPECT_EQ(fileContents(kCopyFileName), copy) << when;
      return;
    }
    EXPECT_EQ(next, "書き込みました\n") << when;
    EXPECT_EQ(fileContents(kSlotFileName), saved_.text()) << when;
    EXPECT_FALSE(fileContents(kCopyFileName)) << when;
  }

  SlotState before_;
  SlotState saved_;

 private:
  InScratchDirectory directory_;
};

TEST_F(WindowsFileFaultTest, AFailureOfEveryWin32CallIsSaidAndLosesNothing) {
  start();
  ASSERT_EQ(storeOutcomeText(storeSlot(kSlot, someMagics())), "書き込みました\n");
  const std::vector<Win32Step> calls = win32Calls();
  for (std::size_t index = 0; index < calls.size(); ++index) {
    start();
    failWin32Call(index, ERROR_IO_DEVICE);
    const StoreOutcome outcome = storeSlot(kSlot, someMagics());
    const std::string when = std::string(nameOf(calls[index].call)) + " on " + calls[index].name +
                             " (call " + std::to_string(index) + ") fails, and the save says " +
                             storeOutcomeText(outcome);
    const std::optional<std::string> slotFile = fileContents(kSlotFileName);
    const std::optional<std::string> copy = fileContents(kCopyFileName);
    if (stored(outcome)) {
      EXPECT_EQ(slotFile, saved_.text()) << when;
      EXPECT_NE(outcome.copy, CopyEnd::kGone) << when;
      EXPECT_TRUE(!copy || copy == saved_.text()) << when;
    } else {
      EXPECT_TRUE(outcome.problem) << when;
      EXPECT_TRUE(slotFile == before_.text() || slotFile == before_.lines()) << when;
      EXPECT_TRUE(!copy || copy == before_.lines()) << when;
    }
    expectNextSave(when);
  }
  std::cout << calls.size() << " Win32 calls in a save, each failed in turn\n";
}

TEST_F(WindowsFileFaultTest, AWriteThatFailsAfterTheCopyIsMadeGetsTheLinesBack) {
  failWin32Call(callOf(Win32Call::kWriteFile, kSlotFileName), ERROR_DISK_FULL);
  EXPECT_EQ(storeOutcomeText(storeSlot(kSlot, someMagics())),
            "magicfield.datに書き込めません Error05\n");
  EXPECT_EQ(fileContents(kSlotFileName), before_.lines());
  EXPECT_FALSE(fileContents(kCopyFileName));
  expectNextSave("after the failed write");
}

// A file is written only once it is flushed and then closed: the close
// that fails after a good flush is no success either.
TEST_F(WindowsFileFaultTest, AFlushOrACloseThatFailsIsNoSuccess) {
  const struct {
    const char* name;
    Win32Call call;
    std::optional<Win32Call> after;
    const char* message;
    std::string slotFile;
  } cases[] = {
      {kCopyFileName, Win32Call::kFlushFileBuffers, std::nullopt,
       "tempfiled.tmpに書き込めません Error04\n", before_.text()},
      {kSlotFileName, Win32Call::kFlushFileBuffers, std::nullopt,
       "magicfield.datに書き込めません Error05\n", before_.lines()},
      {kCopyFileName, Win32Call::kCloseHandle, Win32Call::kFlushFileBuffers,
       "tempfiled.tmpに書き込めません Error04\n", before_.text()},
      {kSlotFileName, Win32Call::kCloseHandle, Win32Call::kFlushFileBuffers,
       "magicfield.datに書き込めません Error05\n", before_.lines()},
  };
  for (const auto& c : cases) {
    const std::string when = std::string(nameOf(c.call)) + " of " + c.name + " fails";
    failWin32Call(callOf(c.call, c.name, 1, c.after), ERROR_IO_DEVICE);
    EXPECT_EQ(storeOutcomeText(storeSlot(kSlot, someMagics())), c.message) << when;
    EXPECT_EQ(fileContents(kSlotFileName), c.slotFile) << when;
    EXPECT_FALSE(fileContents(kCopyFileName)) << when;
    expectNextSave(when);
  }
}

// Refused each time it is asked, past the retries: the file is saved, and
// the copy that stays is made the saved file's, a spare for the next save.
TEST_F(WindowsFileFaultTest, ADeleteRefusedForGoodLeavesASpareOfTheSavedFile) {
  failWin32Call(callOf(Win32Call::kSetFileInformation, kCopyFileName), ERROR_ACCESS_DENIED, true);
  EXPECT_EQ(storeOutcomeText(storeSlot(kSlot, someMagics())),
            "tempfiled.tmpが削除できませんでした\n書き込みました\n");
  EXPECT_EQ(fileContents(kSlotFileName), saved_.text());
  EXPECT_EQ(fileContents(kCopyFileName), saved_.text());
  expectNextSave("after the refused delete");
}

// The rewrite fails, and so does every write of the way back: the copy
// keeps the lines, and the next save stops at it.
TEST_F(WindowsFileFaultTest, AWayBackThatFailsTooLeavesTheCopyWhole) {
  failWin32Call(callOf(Win32Call::kWriteFile, kSlotFileName), ERROR_DISK_FULL, true);
  EXPECT_EQ(storeOutcomeText(storeSlot(kSlot, someMagics())),
            "magicfield.datに書き込めません Error05\n");
  EXPECT_EQ(fileContents(kCopyFileName), before_.lines());
  expectNextSave("after the failed way back");
}

}  // namespace
