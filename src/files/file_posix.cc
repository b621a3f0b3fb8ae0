// The file operations on POSIX systems.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <thread>

#include "files/file.h"
#include "files/file_platform.h"
#include "text/write_all.h"

struct PlatformFile {
  int fd;
  // Whether the file lies on FUSE, which its locks go by: asked once, when
  // a lock first needs it, unless the open knew it already.
  std::optional<bool> onFuse;
};

void PlatformFileCloser::operator()(PlatformFile* file) const {
  close(file->fd);
  delete file;
}

namespace {

// What statfs says of a FUSE file system.
constexpr decltype(statfs::f_type) kFuseMagic = 0x65735546;

// The open descriptor as a file; closed when the open failed.
FileHandle adopt(int fd) {
  return fd < 0 ? FileHandle() : FileHandle(new PlatformFile{fd, std::nullopt});
}

bool onFuse(int fd) {
  struct statfs where {};
  return fstatfs(fd, &where) == 0 && where.f_type == kFuseMagic;
}

bool onFuse(const char* name) {
  struct statfs where {};
  return statfs(name, &where) == 0 && where.f_type == kFuseMagic;
}

bool onFuse(PlatformFile& file) {
  if (!file.onFuse) file.onFuse = onFuse(file.fd);
  return *file.onFuse;
}

int fdOf(const FileHandle& file) { return file.platformFile()->fd; }

// New files get what fopen would give them: read and write for everyone,
// less the umask.
constexpr mode_t kNewFileMode = 0666;

int linkFlag(Links links) { return links == Links::kRefuse ? O_NOFOLLOW : 0; }

// O_NONBLOCK so that a pipe planted under either name cannot hang the
// program at the open. It is cleared once the file is known to be regular:
// some FUSE file systems answer a non-blocking read with EAGAIN. When that
// fails the file is kept all the same, and its reads report what is wrong.
// Only a name known to be something else is refused: when fstat itself
// fails the file is kept, since it may already have been created or
// emptied, and the reads and writes that follow report whatever is wrong.
// `fuse`: whether the name lies on FUSE, where the caller has asked already.
FileHandle openRegular(const char* name, int flags, std::optional<bool> fuse = std::nullopt) {
  FileHandle file = adopt(open(name, flags | O_NONBLOCK | O_CLOEXEC, kNewFileMode));
  if (!file.isOpen()) return file;
  file.platformFile()->onFuse = fuse;
  struct stat status {};
  if (fstat(fdOf(file), &status) != 0) return file;
  if (!S_ISREG(status.st_mode)) return FileHandle();
  fcntl(fdOf(file), F_SETFL, 0);  // none of the flags F_SETFL sets is wanted
  return file;
}

// Errors of an open for writing that say the file may be read but not
// written: a read-only file, a read-only mount, an immutable file.
bool mayNotBeWritten(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
}

// The lock's byte as an open file description lock: owned by the open file,
// not the process. A classic POSIX lock is dropped when the process closes
// any descriptor of the file, and a save opens and closes a second one mid
// way (to read the rewrite back) while it must keep the file locked.
int setLock(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(kLockOffset);
  lock.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &lock);
}

// Whether a byte can be read through a file opened for reading and writing.
// A cloud drive mounted without a write cache opens such a file for writing
// alone: reads fail with EPERM, and its close, once the file has changed,
// uploads it empty.
bool readsBothWays(const FileHandle& file) {
  char byte = 0;
  for (;;) {
    if (pread(fdOf(file), &byte, 1, 0) >= 0) return true;
    if (errno != EINTR) return errno != EPERM && errno != EBADF;
  }
}

// No such locks on this file system; EINVAL from a kernel older than open
// file description locks.
bool noLocksHere(int error) {
  return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == EINVAL;
}

LockResult tryByteLock(int fd, short type) {
  for (;;) {
    if (setLock(fd, type) == 0) return LockResult::kLocked;
    if (errno == EINTR) continue;
    // EACCES is what POSIX allows in place of EAGAIN.
    if (errno == EAGAIN || errno == EACCES) return LockResult::kBusy;
    return noLocksHere(errno) ? LockResult::kUnsupported : LockResult::kFailed;
  }
}

// On FUSE the kernel keeps the locks itself, for this machine alone, and
// flock works through a file open for reading, as an exclusive byte lock
// does not. There every lock is a flock as well, so that a save that
// cannot open the file both ways still keeps out loads and other saves.
// Elsewhere flock is left alone: network file systems turn it into a byte
// lock over the whole file, which SMB enforces against reads.
LockResult tryWholeFileLock(int fd, int operation) {
  for (;;) {
    if (flock(fd, operation | LOCK_NB) == 0) return LockResult::kLocked;
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return LockResult::kBusy;
    return noLocksHere(errno) ? LockResult::kUnsupported : LockResult::kFailed;
  }
}

// The flock and the byte lock, or neither.
LockResult tryBothLocks(int fd, int operation, short type) {
  const LockResult whole = tryWholeFileLock(fd, operation);
  if (whole == LockResult::kBusy || whole == LockResult::kFailed) return whole;
  const LockResult byte = tryByteLock(fd, type);
  if (byte == LockResult::kUnsupported) return whole;
  if (byte != LockResult::kLocked && whole == LockResult::kLocked) flock(fd, LOCK_UN);
  return byte;
}

}  // namespace

// kExclusive is the byte lock alone: on FUSE a save holds the flock through
// a guard of its own (openOnFuse).
LockResult tryLockFile(const FileHandle& file, LockKind kind) {
  const int fd = fdOf(file);
  switch (kind) {
    case LockKind::kShared:
      return onFuse(*file.platformFile()) ? tryBothLocks(fd, LOCK_SH, F_RDLCK)
                                          : tryByteLock(fd, F_RDLCK);
    case LockKind::kExclusive:
      break;
    case LockKind::kSavesOnly:
      return tryBothLocks(fd, LOCK_EX, F_RDLCK);
  }
  return tryByteLock(fd, F_WRLCK);
}

void waitBeforeLockRetry(std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }

std::ptrdiff_t readFromFile(PlatformFile& file, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = read(file.fd, buffer, size);
    if (count >= 0 || errno != EINTR) return count;
  }
}

bool writeAllToFile(PlatformFile& file, std::string_view bytes) {
  return writeAll(bytes, [&file](std::string_view rest) -> std::ptrdiff_t {
    for (;;) {
      const ssize_t count = write(file.fd, rest.data(), rest.size());
      if (count >= 0 || errno != EINTR) return count;
    }
  });
}

bool cutFileAt(PlatformFile& file, std::uint64_t size) {
  for (;;) {
    if (ftruncate(file.fd, static_cast<off_t>(size)) == 0) return true;
    if (errno != EINTR) return false;
  }
}

bool syncFile(PlatformFile& file) { return fsync(file.fd) == 0; }

FileHandle openForReading(const char* name, Links links) {
  return openRegular(name, O_RDONLY | linkFlag(links));
}

namespace {

// Outside FUSE a file open both ways is harmless: the save is locked
// exclusively through it, which an exclusive byte lock needs.
SavingFile openBothWays(const char* name) {
  SavingFile saving;
  saving.file = openRegular(name, O_RDWR, false);
  if (!saving.file.isOpen() && mayNotBeWritten(errno)) {
    saving.access = SaveAccess::kReadOnly;
    saving.file = openRegular(name, O_RDONLY, false);
  }
  if (!saving.file.isOpen()) return saving;
  const bool readOnly = saving.access == SaveAccess::kReadOnly;
  saving.lock = lockFile(saving.file, readOnly ? LockKind::kShared : LockKind::kExclusive);
  return saving;
}

// A cloud drive mounted by FUSE without a write cache uploads a file open
// both ways empty at its close once the file has changed. So on FUSE the
// save first locks out other saves through a file open for reading, and
// only then tries one open both ways: nothing changes the file meanwhile,
// so its close harms nothing. The guard's flock is held to the end of the
// save and keeps loads out too; where the file reads both ways, it is also
// locked exclusively.
SavingFile openOnFuse(const char* name) {
  SavingFile saving;
  saving.file = openRegular(name, O_RDONLY, true);
  if (!saving.file.isOpen()) return saving;
  saving.lock = lockFile(saving.file, LockKind::kSavesOnly);
  if (saving.lock == LockResult::kBusy || saving.lock == LockResult::kFailed) return saving;
  FileHandle both = openRegular(name, O_RDWR, true);
  if (!both.isOpen() || !readsBothWays(both)) {
    saving.access = both.isOpen() ? SaveAccess::kOneWay : SaveAccess::kReadOnly;
    closeFile(both);
    // Read through a file opened under the lock: one opened before a save
    // that landed meanwhile still shows the file that was there, or fails.
    saving.guard = std::move(saving.file);
    saving.file = openRegular(name, O_RDONLY, true);
    return saving;
  }
  // The gap: the guard's shared byte lock would keep out the exclusive one,
  // so it is let go before that is taken. Until it is, only the guard's
  // flock keeps out loads and other saves: on FUSE they take a flock too.
  setLock(fdOf(saving.file), F_UNLCK);
  saving.guard = std::move(saving.file);
  saving.lock = lockFile(both, LockKind::kExclusive);
  saving.file = std::move(both);
  return saving;
}

}  // namespace

SavingFile openForSaving(const char* name) {
  return onFuse(name) ? openOnFuse(name) : openBothWays(name);
}

FileHandle openForWriting(const char* name, Links links, bool create) {
  return openRegular(name, O_WRONLY | O_TRUNC | linkFlag(links) | (create ? O_CREAT : 0));
}

bool closeFile(FileHandle& file) {
  const std::unique_ptr<PlatformFile> closing(file.release());
  // The descriptor is gone whatever close says, EINTR included, so it is
  // never closed twice.
  return closing == nullptr || close(closing->fd) == 0;
}

bool mayBeSameFile(const FileHandle& first, const FileHandle& second) {
  struct stat a {};
  struct stat b {};
  if (fstat(fdOf(first), &a) != 0 || fstat(fdOf(second), &b) != 0) return true;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::optional<std::uint64_t> fileSize(const FileHandle& file) {
  struct stat status {};
  if (fstat(fdOf(file), &status) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(status.st_size);
}

bool rewindFile(const FileHandle& file) { return lseek(fdOf(file), 0, SEEK_SET) == 0; }

// A lock of the system's is held until it is let go.
bool lockStillHeld(const FileHandle& /*file*/) { return true; }

void unlockFile(const FileHandle& file) {
  setLock(fdOf(file), F_UNLCK);
  if (onFuse(*file.platformFile())) flock(fdOf(file), LOCK_UN);
}

bool syncWorkingDirectory() {
  FileHandle directory = adopt(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.isOpen()) return false;
  // A file system that cannot sync a directory says EINVAL; its names are
  // then as safe as it can make them.
  const bool synced = fsync(fdOf(directory)) == 0 || errno == EINVAL;
  return closeFile(directory) && synced;
}

Removal removeFile(const char* name) {
  if (unlink(name) != 0) return errno == ENOENT ? Removal::kMissing : Removal::kFailed;
  // The file is gone either way; a failed sync can only bring back a copy
  // that the next save will recognise as a leftover.
  syncWorkingDirectory();
  return Removal::kRemoved;
}
