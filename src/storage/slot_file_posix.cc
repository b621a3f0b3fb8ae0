// The slot store's file operations on POSIX systems.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "storage/slot_file.h"
#include "storage/slot_file_platform.h"

namespace {

// New files get what fopen would give them: read and write for everyone,
// less the umask.
constexpr mode_t kNewFileMode = 0666;

int linkFlag(Links links) { return links == Links::kRefuse ? O_NOFOLLOW : 0; }

// O_NONBLOCK so that a pipe planted under either name cannot hang the
// program at the open; it means nothing for the regular files we accept.
// Only a name known to be something else is refused: when fstat itself
// fails the file is kept, since it may already have been created or
// emptied, and the reads and writes that follow report whatever is wrong.
FileHandle openRegular(const char* name, int flags) {
  FileHandle file(open(name, flags | O_NONBLOCK | O_CLOEXEC, kNewFileMode));
  struct stat status {};
  if (file.isOpen() && fstat(file.fd, &status) == 0 && !S_ISREG(status.st_mode)) {
    return FileHandle();
  }
  return file;
}

}  // namespace

std::ptrdiff_t readFromFile(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = read(fd, buffer, size);
    if (count >= 0 || errno != EINTR) return count;
  }
}

bool writeAllToFile(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

bool syncFile(int fd) { return fsync(fd) == 0; }

LockResult tryLockFile(const FileHandle& file, LockKind kind) {
  const int operation = (kind == LockKind::kShared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  for (;;) {
    if (flock(file.fd, operation) == 0) return LockResult::kLocked;
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return LockResult::kBusy;
    // ENOLCK, EOPNOTSUPP: no locks here. Nothing else can happen on an open
    // descriptor, and a lock that cannot be had must not stop every save.
    return LockResult::kUnsupported;
  }
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (fd >= 0) close(fd);
    fd = other.fd;
    other.fd = -1;
  }
  return *this;
}

FileHandle::~FileHandle() {
  if (fd >= 0) close(fd);
}

FileHandle openForReading(const char* name, Links links) {
  return openRegular(name, O_RDONLY | linkFlag(links));
}

FileHandle openForWriting(const char* name, Links links, bool create) {
  return openRegular(name, O_WRONLY | O_TRUNC | linkFlag(links) | (create ? O_CREAT : 0));
}

bool closeFile(FileHandle& file) {
  const int fd = file.fd;
  file.fd = -1;
  // The descriptor is gone whatever close says, EINTR included, so it is
  // never closed twice.
  return fd < 0 || close(fd) == 0;
}

bool mayBeSameFile(const FileHandle& first, const FileHandle& second) {
  struct stat a {};
  struct stat b {};
  if (fstat(first.fd, &a) != 0 || fstat(second.fd, &b) != 0) return true;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

off_t fileSize(const FileHandle& file) {
  struct stat status {};
  return fstat(file.fd, &status) == 0 ? status.st_size : -1;
}

bool rewindFile(const FileHandle& file) { return lseek(file.fd, 0, SEEK_SET) == 0; }

void unlockFile(const FileHandle& file) { flock(file.fd, LOCK_UN); }

bool syncWorkingDirectory() {
  FileHandle directory(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.isOpen()) return false;
  // A file system that cannot sync a directory says EINVAL; its names are
  // then as safe as it can make them.
  const bool synced = fsync(directory.fd) == 0 || errno == EINVAL;
  return closeFile(directory) && synced;
}

Removal removeFile(const char* name) {
  if (unlink(name) != 0) return errno == ENOENT ? Removal::kMissing : Removal::kFailed;
  // The file is gone either way; a failed sync can only bring back a copy
  // that the next save will recognise as a leftover.
  syncWorkingDirectory();
  return Removal::kRemoved;
}
