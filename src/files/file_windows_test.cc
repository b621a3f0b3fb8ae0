// What the Windows file decides by itself: what a refused lock means, that
// a device is no file, and when a removed file's name goes.
#include "files/file_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "files.h"
#include "files/file.h"

namespace {

// Whether this system frees the name of a file deleted while another
// handle holds it (NTFS since Windows 10 1607; not wine): a probe file held
// open, asked to go at once, then looked for.
bool namesGoAtOnce() {
  constexpr auto kDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
  constexpr DWORD kDeleteAtOnce = 0x1 | 0x2;  // delete, with POSIX semantics
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  if (!writeWholeFile("probe", "x")) return false;
  const HANDLE held = CreateFileA("probe", GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  const HANDLE deleter = CreateFileA("probe", DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD flags = kDeleteAtOnce;
  SetFileInformationByHandle(deleter, kDispositionInfoEx, &flags, sizeof flags);
  CloseHandle(deleter);
  const bool gone = !std::filesystem::exists("probe");
  CloseHandle(held);
  std::filesystem::remove("probe");
  return gone;
}

// A scanner that shares deletes keeps a file it holds. Where the system
// frees the name at once, the next save finds it free to make its copy
// under; elsewhere the name stays until the scanner lets go, and then goes
// with it.
TEST(SlotFile, ARemovedFileLeavesItsNameAsSoonAsTheSystemCan) {
  const InScratchDirectory directory;
  ASSERT_FALSE(directory.path().empty()) << "no scratch directory";
  const bool atOnce = namesGoAtOnce();
  ASSERT_TRUE(writeWholeFile("removed", "x"));
  const HANDLE other =
      CreateFileA("removed", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  EXPECT_EQ(removeFile("removed"), Removal::kRemoved);
  EXPECT_EQ(std::filesystem::exists("removed"), !atOnce)
      << (atOnce ? "at once" : "on the last close");
  if (atOnce) {
    EXPECT_TRUE(openForWriting("removed", Links::kRefuse, true).isOpen());
  }
  CloseHandle(other);
  if (!atOnce) {
    EXPECT_FALSE(std::filesystem::exists("removed"));
  }
}

// Another program's lock is waited for; only a file system without such
// locks lets the save go on unlocked, and any other refusal stops it (the
// callers' side of each outcome is tested with real locks and faults).
TEST(SlotFile, ARefusedLockSaysWhyByItsError) {
  const struct {
    DWORD error;
    LockResult result;
  } cases[] = {
      {ERROR_LOCK_VIOLATION, LockResult::kBusy},
      {ERROR_INVALID_FUNCTION, LockResult::kUnsupported},
      {ERROR_NOT_SUPPORTED, LockResult::kUnsupported},
      {ERROR_INVALID_PARAMETER, LockResult::kUnsupported},
      {ERROR_NETNAME_DELETED, LockResult::kFailed},
      {ERROR_UNEXP_NET_ERR, LockResult::kFailed},
      {ERROR_NO_SYSTEM_RESOURCES, LockResult::kFailed},
      {ERROR_ACCESS_DENIED, LockResult::kFailed},
      {ERROR_INVALID_HANDLE, LockResult::kFailed},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lockResultOfError(c.error), c.result) << "error " << c.error;
  }
}

TEST(SlotFile, ADeviceIsNoSlotFile) {
  EXPECT_FALSE(openForReading("NUL", Links::kFollow).isOpen());
  EXPECT_FALSE(openForWriting("NUL", Links::kRefuse, true).isOpen());
}

}  // namespace
