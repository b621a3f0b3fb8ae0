// The slot store's file operations on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "console/write_all.h"
#include "storage/slot_file.h"
#include "storage/slot_file_platform.h"

struct PlatformFile {
  int fd;
};

void PlatformFileCloser::operator()(PlatformFile* file) const {
  close(file->fd);
  delete file;
}

namespace {

// The open descriptor as a file; closed when the open failed.
FileHandle adopt(int fd) { return fd < 0 ? FileHandle() : FileHandle(new PlatformFile{fd}); }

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
FileHandle openRegular(const char* name, int flags) {
  FileHandle file = adopt(open(name, flags | O_NONBLOCK | O_CLOEXEC, kNewFileMode));
  struct stat status {};
  if (!file.isOpen() || fstat(fdOf(file), &status) != 0) return file;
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
// not the process, so that two opens in one program exclude each other as
// two programs do.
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

}  // namespace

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

LockResult tryLockFile(const FileHandle& file, LockKind kind) {
  const short type = kind == LockKind::kShared ? F_RDLCK : F_WRLCK;
  for (;;) {
    if (setLock(fdOf(file), type) == 0) return LockResult::kLocked;
    if (errno == EINTR) continue;
    // EACCES is what POSIX allows in place of EAGAIN.
    if (errno == EAGAIN || errno == EACCES) return LockResult::kBusy;
    return noLocksHere(errno) ? LockResult::kUnsupported : LockResult::kFailed;
  }
}

FileHandle openForReading(const char* name, Links links) {
  return openRegular(name, O_RDONLY | linkFlag(links));
}

// An exclusive lock needs a file open for writing. Where a file open both
// ways cannot be read, it is closed again before anything has changed,
// which such a mount survives, and read alone.
FileHandle openForSaving(const char* name, SaveAccess* access) {
  *access = SaveAccess::kReadWrite;
  FileHandle file = openRegular(name, O_RDWR);
  if (file.isOpen()) {
    if (readsBothWays(file)) return file;
    *access = SaveAccess::kOneWay;
  } else if (mayNotBeWritten(errno)) {
    *access = SaveAccess::kReadOnly;
  } else {
    return file;
  }
  closeFile(file);
  return openRegular(name, O_RDONLY);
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

void unlockFile(const FileHandle& file) { setLock(fdOf(file), F_UNLCK); }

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
