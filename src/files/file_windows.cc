// The file operations on Win32.
#include "files/file_windows.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

#include "files/file.h"
#include "files/file_platform.h"
#include "text/write_all.h"

struct PlatformFile {
  HANDLE handle;
};

void PlatformFileCloser::operator()(PlatformFile* file) const {
  CloseHandle(file->handle);
  delete file;
}

namespace {

// As on POSIX, an open file never keeps another instance from reading,
// writing or removing it: a load that waits at its prompt with the file
// open does not stop a save.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The most one ReadFile or WriteFile is asked to move: its count is a DWORD.
constexpr std::size_t kMaxTransfer = std::size_t{1} << 30;

// Virus scanners, indexers, backup and sync clients open a file for a
// moment whenever it changes, often sharing reads only. What meets them is
// tried again, with waits that grow, for about two seconds in all: long
// enough to outlast a scan, short enough that a player hardly waits.
constexpr DWORD kFirstRetryWait = 5;     // milliseconds
constexpr DWORD kLongestRetryWait = 80;  // shorter than the gaps between a scanner's looks
constexpr DWORD kRetryBudget = 2000;

// The delete that frees the name at once, even while another program still
// has the file open (NTFS since Windows 10 1607). MinGW's headers declare it
// only for builds that need that Windows, so it is spelt out here.
constexpr auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
constexpr DWORD kDispositionDelete = 0x1;
constexpr DWORD kDispositionPosixSemantics = 0x2;
struct DispositionInfoEx {
  DWORD flags;
};

constexpr auto kLockOffsetHigh = static_cast<DWORD>(kLockOffset >> 32);
constexpr auto kLockOffsetLow = static_cast<DWORD>(kLockOffset);

// The open handle as a file; closed when the open failed.
FileHandle adopt(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? FileHandle() : FileHandle(new PlatformFile{handle});
}

HANDLE handleOf(const FileHandle& file) { return file.platformFile()->handle; }

std::wstring wideName(const char* name) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, name, -1, nullptr, 0);
  if (size <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, name, -1, wide.data(), size);
  wide.pop_back();  // the terminator the count included
  return wide;
}

// Whether the error is what another program's brief hold gives: a sharing
// violation, its byte-range lock, or access denied, which is also what a
// file whose delete is still pending gives. Access denied for good (a
// read-only file to be written or removed, a directory) is not tried again.
bool heldByAnother(DWORD error, const std::wstring& name, bool toChange) {
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return true;
  if (error != ERROR_ACCESS_DENIED) return false;
  const DWORD attributes =
      name.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  return !(toChange && (attributes & FILE_ATTRIBUTE_READONLY) != 0);
}

// Makes the attempt until it works, fails for another reason than a hold,
// or the retries are spent; GetLastError then tells the last failure.
template <typename Attempt>
bool retried(Attempt attempt, const std::wstring& name = {}, bool toChange = true) {
  DWORD waited = 0;
  for (DWORD wait = kFirstRetryWait;; wait = std::min(2 * wait, kLongestRetryWait)) {
    if (attempt()) return true;
    const DWORD error = GetLastError();
    if (waited >= kRetryBudget || !heldByAnother(error, name, toChange)) {
      SetLastError(error);
      return false;
    }
    Sleep(wait);
    waited += wait;
  }
}

// Whether what the handle shows is known to be something a slot file may
// not be. A pipe or a device is never one. With links refused, neither is a
// reparse point (a symbolic link or a junction), which the open then gave
// as itself instead of following it. Windows refuses to open a read-only
// file for writing; wine run by root opens it all the same, so that is
// checked here too, before the file is emptied.
bool knownToBeRefused(HANDLE handle, Links links, bool forWriting) {
  const DWORD type = GetFileType(handle);
  if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) return true;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(handle, &info) == 0) return false;
  const DWORD attributes = info.dwFileAttributes;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
  if (links == Links::kRefuse && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return true;
  return forWriting && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Only a name known to be something else is refused: when the handle
// cannot be asked, the file is kept, and the reads and writes that follow
// report whatever is wrong. Binary throughout: no CR is ever added.
FileHandle openRegular(const char* name, DWORD access, DWORD disposition, Links links) {
  const DWORD flags =
      FILE_ATTRIBUTE_NORMAL | (links == Links::kRefuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  const std::wstring wide = wideName(name);
  const bool forWriting = (access & GENERIC_WRITE) != 0;
  HANDLE handle = INVALID_HANDLE_VALUE;
  retried(
      [&] {
        handle = CreateFileW(wide.c_str(), access, kShareAll, nullptr, disposition, flags, nullptr);
        return handle != INVALID_HANDLE_VALUE;
      },
      wide, forWriting);
  FileHandle file = adopt(handle);
  if (file.isOpen() && knownToBeRefused(handleOf(file), links, forWriting)) {
    return FileHandle();
  }
  return file;
}

}  // namespace

std::ptrdiff_t readFromFile(PlatformFile& file, char* buffer, std::size_t size) {
  DWORD count = 0;
  const auto asked = static_cast<DWORD>(std::min(size, kMaxTransfer));
  if (!retried([&] { return ReadFile(file.handle, buffer, asked, &count, nullptr) != 0; })) {
    return -1;
  }
  return static_cast<std::ptrdiff_t>(count);
}

bool writeAllToFile(PlatformFile& file, std::string_view bytes) {
  return writeAll(bytes, [&file](std::string_view rest) -> std::ptrdiff_t {
    const auto size = static_cast<DWORD>(std::min(rest.size(), kMaxTransfer));
    DWORD count = 0;
    if (!retried([&] { return WriteFile(file.handle, rest.data(), size, &count, nullptr) != 0; })) {
      return -1;
    }
    return static_cast<std::ptrdiff_t>(count);
  });
}

bool cutFileAt(PlatformFile& file, std::uint64_t size) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(size);
  return SetFilePointerEx(file.handle, at, nullptr, FILE_BEGIN) != 0 &&
         retried([&] { return SetEndOfFile(file.handle) != 0; });
}

// FlushFileBuffers where POSIX has fsync: NTFS journals its names, so the
// file's data is all there is to flush.
bool syncFile(PlatformFile& file) {
  return retried([&] { return FlushFileBuffers(file.handle) != 0; });
}

LockResult tryLockFile(const FileHandle& file, LockKind kind) {
  OVERLAPPED at{};
  at.Offset = kLockOffsetLow;
  at.OffsetHigh = kLockOffsetHigh;
  const DWORD flags =
      LOCKFILE_FAIL_IMMEDIATELY | (kind != LockKind::kShared ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (LockFileEx(handleOf(file), flags, 0, 1, 0, &at) != 0) return LockResult::kLocked;
  return lockResultOfError(GetLastError());
}

void waitBeforeLockRetry(std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }

// Only what says that this file system takes no such lock lets a save go on
// without one: ERROR_INVALID_FUNCTION from one without locks at all,
// ERROR_NOT_SUPPORTED from a network redirector without locks this far out,
// ERROR_INVALID_PARAMETER from one that cannot reach the offset. Anything
// else (a lost connection, no resources) stops it with nothing changed.
LockResult lockResultOfError(std::uint32_t error) {
  switch (error) {
    case ERROR_LOCK_VIOLATION:
    case ERROR_IO_PENDING:
      return LockResult::kBusy;
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_PARAMETER:
      return LockResult::kUnsupported;
    default:
      return LockResult::kFailed;
  }
}

// A lock of the system's is held until it is let go.
bool lockStillHeld(const FileHandle& /*file*/) { return true; }

void unlockFile(const FileHandle& file) {
  OVERLAPPED at{};
  at.Offset = kLockOffsetLow;
  at.OffsetHigh = kLockOffsetHigh;
  UnlockFileEx(handleOf(file), 0, 1, 0, &at);
}

FileHandle openForReading(const char* name, Links links) {
  return openRegular(name, GENERIC_READ, OPEN_EXISTING, links);
}

// A handle open for reading may hold either lock, and it never writes.
SavingFile openForSaving(const char* name) {
  SavingFile saving;
  saving.file = openForReading(name, Links::kFollow);
  if (saving.file.isOpen()) saving.lock = lockFile(saving.file, LockKind::kExclusive);
  return saving;
}

// Emptied only once the checks have passed, so that a name that is refused
// is never touched. FILE_READ_ATTRIBUTES lets the checks ask the handle.
FileHandle openForWriting(const char* name, Links links, bool create) {
  FileHandle file = openRegular(name, GENERIC_WRITE | FILE_READ_ATTRIBUTES,
                                create ? OPEN_ALWAYS : OPEN_EXISTING, links);
  if (file.isOpen() && !retried([&] { return SetEndOfFile(handleOf(file)) != 0; })) {
    return FileHandle();
  }
  return file;
}

bool closeFile(FileHandle& file) {
  const std::unique_ptr<PlatformFile> closing(file.release());
  return closing == nullptr || CloseHandle(closing->handle) != 0;
}

// One file has one index on its volume, whichever name it was opened by.
bool mayBeSameFile(const FileHandle& first, const FileHandle& second) {
  BY_HANDLE_FILE_INFORMATION a{};
  BY_HANDLE_FILE_INFORMATION b{};
  if (GetFileInformationByHandle(handleOf(first), &a) == 0 ||
      GetFileInformationByHandle(handleOf(second), &b) == 0) {
    return true;
  }
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

std::optional<std::uint64_t> fileSize(const FileHandle& file) {
  LARGE_INTEGER size{};
  if (GetFileSizeEx(handleOf(file), &size) == 0) return std::nullopt;
  return static_cast<std::uint64_t>(size.QuadPart);
}

bool rewindFile(const FileHandle& file) {
  return SetFilePointerEx(handleOf(file), LARGE_INTEGER{}, nullptr, FILE_BEGIN) != 0;
}

// NTFS journals its names: a file made or removed stays so after a power
// loss without a directory flush, which Win32 does not offer anyway.
bool syncWorkingDirectory() { return true; }

namespace {

// Marks the open file for deletion: at once, where the file system can,
// else when the last handle of it closes.
bool markForDeletion(HANDLE handle) {
  DispositionInfoEx atOnce{kDispositionDelete | kDispositionPosixSemantics};
  if (SetFileInformationByHandle(handle, kFileDispositionInfoEx, &atOnce, sizeof atOnce) != 0) {
    return true;
  }
  FILE_DISPOSITION_INFO onClose{TRUE};
  return SetFileInformationByHandle(handle, FileDispositionInfo, &onClose, sizeof onClose) != 0;
}

// Deletes the name itself, a link and not what it leads to.
bool deleteName(const std::wstring& name) {
  const HANDLE handle = CreateFileW(name.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool marked = markForDeletion(handle);
  const DWORD error = GetLastError();
  CloseHandle(handle);
  SetLastError(error);
  return marked;
}

}  // namespace

Removal removeFile(const char* name) {
  const std::wstring wide = wideName(name);
  if (retried([&] { return deleteName(wide); }, wide)) return Removal::kRemoved;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Removal::kMissing
                                                                        : Removal::kFailed;
}
