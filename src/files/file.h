// The few file operations that loading and saving are built from, the same on every platform: the
// platform's file API, implemented once for each (file_posix.cc and the others). Every operation
// says whether it worked; none writes to the console.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

// The platform's open file: a descriptor on POSIX, a handle on Windows.
// Only the platform's own file knows what it holds.
struct PlatformFile;

struct PlatformFileCloser {
  void operator()(PlatformFile* file) const;
};

// An open file, closed when it goes out of scope. Code that must know
// whether the close worked calls closeFile first.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(PlatformFile* file) : file_(file) {}

  bool isOpen() const { return file_ != nullptr; }
  PlatformFile* platformFile() const { return file_.get(); }
  // Gives the platform's file up to the caller, which closes it.
  PlatformFile* release() { return file_.release(); }

 private:
  std::unique_ptr<PlatformFile, PlatformFileCloser> file_;
};

// kSavesOnly: exclusive among saves, through a file open for reading alone,
// which a byte lock cannot be; loads still share the file with such a save.
enum class LockKind { kShared, kExclusive, kSavesOnly };

// Whether a symbolic link at the name is followed. The copy is never
// reached through one, so that a link planted there cannot turn a save into
// a write to some other file.
enum class Links { kFollow, kRefuse };

// Opens a regular file for reading; closed when it is missing, unreadable,
// a link that is refused, or known to be no regular file (a directory or a
// pipe).
FileHandle openForReading(const char* name, Links links);

// How long a lock waits for another program to let go of the file before
// it gives up.
constexpr std::chrono::milliseconds kLockWait{3000};

// kUnsupported: the file system has no locks (some network and FUSE ones);
// the caller then goes on without one. kFailed: locking failed otherwise;
// the caller stops before it touches anything.
enum class LockResult { kLocked, kBusy, kUnsupported, kFailed };

// How a save holds the slot file it opened.
enum class SaveAccess {
  kReadWrite,  // the file may be written: locked exclusively
  kReadOnly,   // it may only be read: a shared lock, and the save stops at its rewrite
  kOneWay,     // the folder cannot read and write through one open file, as a cloud drive
               // without a write cache: locked against other saves only, and only the
               // rewrite writes it
};

// The slot file opened for a save, through which it is read, and locked for
// the whole of the save.
struct SavingFile {
  FileHandle file;
  FileHandle guard;  // where `file` alone cannot hold the lock: kept open beside it
  SaveAccess access = SaveAccess::kReadWrite;
  LockResult lock = LockResult::kFailed;
};

// Opens the slot file for a save and locks it, waiting for other programs'
// locks at most kLockWait. `file` is closed when the file cannot be opened
// for reading.
SavingFile openForSaving(const char* name);

// Opens a regular file for writing and empties it; `create` makes it when
// it is missing. Closed when that fails or the name is known to be no
// regular file.
FileHandle openForWriting(const char* name, Links links, bool create);

// Closes the file and tells whether the close worked.
bool closeFile(FileHandle& file);

// Whether the two open files may be one and the same file: true when they
// are, and when that cannot be told.
bool mayBeSameFile(const FileHandle& first, const FileHandle& second);

// The size of an open file, or nothing when it cannot be told.
std::optional<std::uint64_t> fileSize(const FileHandle& file);

// Back to the first byte, for reading a file again.
bool rewindFile(const FileHandle& file);

// Locks one byte of the open file far past any data, waiting for other
// programs' locks for at most kLockWait. Held until unlockFile or the close
// of the file, and dropped by the system when the process dies.
LockResult lockFile(const FileHandle& file, LockKind kind);

// Lets go of the lock, keeping the file open.
void unlockFile(const FileHandle& file);

// Whether the lock that lockFile took on the open file is still its own:
// false only where a lock can be taken away, as the page's lock records
// once their lease ran out while the tab slept. Asked after a failure, to
// tell a lost lock from what it made fail.
bool lockStillHeld(const FileHandle& file);

// A lock of the open file held for as long as the guard lives: taken as
// lockFile takes it, and let go at the end of the guard's scope.
class FileLock {
 public:
  FileLock(const FileHandle& file, LockKind kind) : file_(&file), result_(lockFile(file, kind)) {}
  ~FileLock() {
    if (result_ == LockResult::kLocked) unlockFile(*file_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  LockResult result() const { return result_; }

 private:
  const FileHandle* file_;
  LockResult result_;
};

// Flushes the names in the working directory to disk, so that a file made
// or removed there stays made or removed after a power loss.
bool syncWorkingDirectory();

enum class Removal { kRemoved, kMissing, kFailed };

// Removes the file by name and syncs the directory after it. kMissing: the
// name was not there; kFailed: it could not be removed and is still there.
Removal removeFile(const char* name);
