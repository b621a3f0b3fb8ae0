// The Windows file's own failure paths, on real files under its own Win32
// calls, each of which is made to fail in turn: what the save says, that
// nothing it did not finish is called done, and the way back to the lines
// the file had.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "slot_states.h"
#include "storage/slot_file.h"
#include "storage/store_slot.h"
#include "win32_faults.h"

namespace {

const std::string kTail = "the last line";
constexpr int kSlot = 5;

std::optional<std::string> contents(const char* name) {
  std::ifstream file(name, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

class WindowsFileFaultTest : public testing::Test {
 protected:
  void SetUp() override {
    before_.tail = &kTail;
    before_.slots[kSlot - 1] = kSecondList;
    saved_ = before_.saved(kSlot, kFirstList);
    previous_ = std::filesystem::current_path();
    directory_ = std::filesystem::temp_directory_path() /
                 ("seryuka-faults-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(directory_);
    std::filesystem::current_path(directory_);
    start();
  }

  void TearDown() override {
    resetWin32Faults();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
  }

  // The file as it was before the save, no copy, and no faults.
  void start() {
    std::filesystem::remove(kCopyFileName);
    std::ofstream(kSlotFileName, std::ios::binary | std::ios::trunc) << before_.text();
    resetWin32Faults();
  }

  // The Win32 call of a whole save that is the `occurrence`-th of its kind
  // on that file, counted from its first `after` call when there is one.
  std::size_t callOf(Win32Call call, const char* name, int occurrence = 1,
                     std::optional<Win32Call> after = std::nullopt) {
    start();
    EXPECT_EQ(said(storeSlot(kSlot, kFirstList)), "書き込みました\n");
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
    const std::optional<std::string> slotFile = contents(kSlotFileName);
    const std::optional<std::string> copy = contents(kCopyFileName);
    const bool differs =
        copy && !copy->empty() && copy != slotFile && copy != slotFile.value() + "\n";
    const std::string next = said(storeSlot(kSlot, kFirstList));
    if (differs) {
      EXPECT_EQ(next, slotMessageText(SlotMessage::kInterruptedSave)) << when;
      EXPECT_EQ(contents(kSlotFileName), slotFile) << when;
      EXPECT_EQ(contents(kCopyFileName), copy) << when;
      return;
    }
    EXPECT_EQ(next, "書き込みました\n") << when;
    EXPECT_EQ(contents(kSlotFileName), saved_.text()) << when;
    EXPECT_FALSE(contents(kCopyFileName)) << when;
  }

  SlotState before_;
  SlotState saved_;

 private:
  std::filesystem::path previous_;
  std::filesystem::path directory_;
};

TEST_F(WindowsFileFaultTest, AFailureOfEveryWin32CallIsSaidAndLosesNothing) {
  start();
  ASSERT_EQ(said(storeSlot(kSlot, kFirstList)), "書き込みました\n");
  const std::vector<Win32Step> calls = win32Calls();
  for (std::size_t index = 0; index < calls.size(); ++index) {
    start();
    failWin32Call(index, ERROR_IO_DEVICE);
    const StoreOutcome outcome = storeSlot(kSlot, kFirstList);
    const std::string when = std::string(nameOf(calls[index].call)) + " on " + calls[index].name +
                             " (call " + std::to_string(index) + ") fails, and the save says " +
                             said(outcome);
    const std::optional<std::string> slotFile = contents(kSlotFileName);
    const std::optional<std::string> copy = contents(kCopyFileName);
    if (outcome.stored) {
      EXPECT_EQ(slotFile, saved_.text()) << when;
      EXPECT_TRUE(!outcome.problem || outcome.problem == SlotMessage::kCopyKept) << when;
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
  EXPECT_EQ(said(storeSlot(kSlot, kFirstList)), "magicfield.datに書き込めません Error05\n");
  EXPECT_EQ(contents(kSlotFileName), before_.lines());
  EXPECT_FALSE(contents(kCopyFileName));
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
    EXPECT_EQ(said(storeSlot(kSlot, kFirstList)), c.message) << when;
    EXPECT_EQ(contents(kSlotFileName), c.slotFile) << when;
    EXPECT_FALSE(contents(kCopyFileName)) << when;
    expectNextSave(when);
  }
}

// Refused each time it is asked, past the retries: the file is saved, and
// the copy that stays is made the saved file's, a spare for the next save.
TEST_F(WindowsFileFaultTest, ADeleteRefusedForGoodLeavesASpareOfTheSavedFile) {
  failWin32Call(callOf(Win32Call::kSetFileInformation, kCopyFileName), ERROR_ACCESS_DENIED, true);
  EXPECT_EQ(said(storeSlot(kSlot, kFirstList)),
            "tempfiled.tmpが削除できませんでした\n書き込みました\n");
  EXPECT_EQ(contents(kSlotFileName), saved_.text());
  EXPECT_EQ(contents(kCopyFileName), saved_.text());
  expectNextSave("after the refused delete");
}

// The rewrite fails, and so does every write of the way back: the copy
// keeps the lines, and the next save stops at it.
TEST_F(WindowsFileFaultTest, AWayBackThatFailsTooLeavesTheCopyWhole) {
  failWin32Call(callOf(Win32Call::kWriteFile, kSlotFileName), ERROR_DISK_FULL, true);
  EXPECT_EQ(said(storeSlot(kSlot, kFirstList)), "magicfield.datに書き込めません Error05\n");
  EXPECT_EQ(contents(kCopyFileName), before_.lines());
  expectNextSave("after the failed way back");
}

}  // namespace
