// The file operations on the disk in memory, in place of a
// platform's: what each does to the disk is what the POSIX calls do, and
// each fails as they do when the disk is told to fail it.
#include <algorithm>
#include <memory>
#include <thread>

#include "files/file.h"
#include "files/file_platform.h"
#include "memory_disk.h"

enum class HeldLock { kNone, kShared, kExclusive };

struct PlatformFile {
  int inode;
  std::string name;
  bool readable;
  bool writable;
  std::uint64_t position = 0;
  HeldLock lock = HeldLock::kNone;
};

namespace {

void letGo(PlatformFile& file) {
  MemoryDisk::Inode& inode = memoryDisk().inode(file.inode);
  if (file.lock == HeldLock::kShared) --inode.sharedLocks;
  if (file.lock == HeldLock::kExclusive) --inode.exclusiveLocks;
  file.lock = HeldLock::kNone;
}

void closePlatformFile(PlatformFile* file) {
  letGo(*file);
  delete file;
}

FileHandle openFile(const std::string& name, bool readable, bool writable) {
  const std::optional<int> inode = memoryDisk().lookUp(name);
  if (!inode) return FileHandle();
  return FileHandle(new PlatformFile{*inode, name, readable, writable});
}

FileHandle openToRead(const char* name) {
  if (memoryDisk().begin(DiskOp::kOpenForReading, name)) return FileHandle();
  return openFile(name, true, false);
}

}  // namespace

void PlatformFileCloser::operator()(PlatformFile* file) const {
  memoryDisk().begin(DiskOp::kClose, file->name);
  closePlatformFile(file);
}

std::ptrdiff_t readFromFile(PlatformFile& file, char* buffer, std::size_t size) {
  if (memoryDisk().begin(DiskOp::kRead, file.name) || !file.readable) return -1;
  const std::string& bytes = memoryDisk().inode(file.inode).bytes;
  if (file.position >= bytes.size()) return 0;
  const std::size_t count = std::min<std::size_t>(size, bytes.size() - file.position);
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(file.position), count, buffer);
  file.position += count;
  return static_cast<std::ptrdiff_t>(count);
}

bool writeAllToFile(PlatformFile& file, std::string_view bytes) {
  const std::optional<DiskError> error = memoryDisk().begin(DiskOp::kWrite, file.name);
  if (file.writable && error == DiskError::kLost) {
    file.position += bytes.size();
    return true;
  }
  if (!file.writable || (error && error != DiskError::kNoSpace)) return false;
  // A full disk takes what fits before it refuses the rest.
  const std::string_view written = error ? bytes.substr(0, bytes.size() / 2) : bytes;
  memoryDisk().write(file.inode, file.position, std::string(written));
  file.position += written.size();
  return !error;
}

bool cutFileAt(PlatformFile& file, std::uint64_t size) {
  const std::optional<DiskError> error = memoryDisk().begin(DiskOp::kCut, file.name);
  if (file.writable && error == DiskError::kLost) return true;
  if (error || !file.writable) return false;
  memoryDisk().cut(file.inode, size);
  return true;
}

bool syncFile(PlatformFile& file) {
  if (memoryDisk().begin(DiskOp::kSync, file.name)) return false;
  memoryDisk().sync(file.inode);
  return true;
}

// Locks as open file description locks do: a file's new lock replaces its
// old one, and any other file's lock may stand in its way.
LockResult tryLockFile(const FileHandle& handle, LockKind kind) {
  PlatformFile& file = *handle.platformFile();
  if (const std::optional<DiskError> error = memoryDisk().begin(DiskOp::kLock, file.name)) {
    return error == DiskError::kBusyLock  ? LockResult::kBusy
           : error == DiskError::kNoLocks ? LockResult::kUnsupported
                                          : LockResult::kFailed;
  }
  letGo(file);
  MemoryDisk::Inode& inode = memoryDisk().inode(file.inode);
  if (kind == LockKind::kShared) {
    if (inode.exclusiveLocks > 0) return LockResult::kBusy;
    ++inode.sharedLocks;
    file.lock = HeldLock::kShared;
    return LockResult::kLocked;
  }
  if (inode.exclusiveLocks > 0 || inode.sharedLocks > 0) return LockResult::kBusy;
  ++inode.exclusiveLocks;
  file.lock = HeldLock::kExclusive;
  return LockResult::kLocked;
}

void waitBeforeLockRetry(std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }

FileHandle openForReading(const char* name, Links /*links*/) { return openToRead(name); }

// As on POSIX: a file that may not be written is read, under a shared lock.
SavingFile openForSaving(const char* name) {
  SavingFile saving;
  const std::optional<DiskError> error = memoryDisk().begin(DiskOp::kOpenForSaving, name);
  if (error == DiskError::kAccess) {
    saving.access = SaveAccess::kReadOnly;
    saving.file = openToRead(name);
  } else if (!error) {
    saving.file = openFile(name, true, true);
  }
  if (saving.file.isOpen()) {
    saving.lock =
        lockFile(saving.file,
                 saving.access == SaveAccess::kReadOnly ? LockKind::kShared : LockKind::kExclusive);
  }
  return saving;
}

FileHandle openForWriting(const char* name, Links /*links*/, bool create) {
  MemoryDisk& disk = memoryDisk();
  const std::optional<DiskError> error = disk.begin(DiskOp::kOpenForWriting, name);
  std::optional<int> inode = disk.lookUp(name);
  if (create && !inode && (!error || error == DiskError::kNoSpace)) inode = disk.create(name);
  if ((error && error != DiskError::kLost) || !inode) return FileHandle();
  const MemoryDisk::Inode& file = disk.inode(*inode);
  // A lost emptying leaves the old bytes, as a file system that ignores O_TRUNC.
  if (!error && (!file.bytes.empty() || !file.synced.empty())) disk.cut(*inode, 0);
  return FileHandle(new PlatformFile{*inode, name, false, true});
}

bool closeFile(FileHandle& file) {
  PlatformFile* closing = file.release();
  if (closing == nullptr) return true;
  const bool closed = !memoryDisk().begin(DiskOp::kClose, closing->name);
  closePlatformFile(closing);
  return closed;
}

bool mayBeSameFile(const FileHandle& first, const FileHandle& second) {
  if (memoryDisk().begin(DiskOp::kStat, first.platformFile()->name)) return true;
  return first.platformFile()->inode == second.platformFile()->inode;
}

std::optional<std::uint64_t> fileSize(const FileHandle& file) {
  if (memoryDisk().begin(DiskOp::kStat, file.platformFile()->name)) return std::nullopt;
  return memoryDisk().inode(file.platformFile()->inode).bytes.size();
}

bool rewindFile(const FileHandle& file) {
  if (memoryDisk().begin(DiskOp::kRewind, file.platformFile()->name)) return false;
  file.platformFile()->position = 0;
  return true;
}

bool lockStillHeld(const FileHandle& /*file*/) { return true; }

void unlockFile(const FileHandle& file) {
  memoryDisk().begin(DiskOp::kUnlock, file.platformFile()->name);
  letGo(*file.platformFile());
}

// With a journal there is nothing to sync, as on Windows; the operation
// still counts, and still fails where told.
bool syncWorkingDirectory() {
  if (memoryDisk().begin(DiskOp::kSyncFolder, ".")) return false;
  if (memoryDisk().rules() == FolderRules::kPosix) memoryDisk().syncFolder();
  return true;
}

Removal removeFile(const char* name) {
  const std::optional<DiskError> error = memoryDisk().begin(DiskOp::kRemove, name);
  if (error == DiskError::kMissing || (!error && !memoryDisk().lookUp(name))) {
    return Removal::kMissing;
  }
  if (error) return Removal::kFailed;
  memoryDisk().unlink(name);
  // Where the folder needs syncing, as on POSIX.
  if (memoryDisk().rules() == FolderRules::kPosix) syncWorkingDirectory();
  return Removal::kRemoved;
}
