// Preloaded into the program (LD_PRELOAD), this gives a local disk the lock
// rules of a network file system, chosen by SERYUKA_FILE_SYSTEM_RULES:
//   nfs: the Linux NFS client's flock, a byte-range lock on the whole file,
//        so that an exclusive one needs a descriptor open for writing
//        (EBADF otherwise);
//   smb: the Linux SMB client's flock, the same whole-file byte-range lock,
//        and byte-range locks that are mandatory: a read or a write through
//        another open file overlapping a range locked against it fails with
//        EACCES.
//   fuse: what some FUSE file systems do: a read through a descriptor
//        opened non-blocking fails with EAGAIN.
// Without the variable every call goes through unchanged.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

enum class Rules { kNone, kNfs, kSmb, kFuse };

Rules rules() {
  static const Rules chosen = [] {
    const char* name = std::getenv("SERYUKA_FILE_SYSTEM_RULES");
    if (name == nullptr) return Rules::kNone;
    if (std::strcmp(name, "nfs") == 0) return Rules::kNfs;
    if (std::strcmp(name, "fuse") == 0) return Rules::kFuse;
    return std::strcmp(name, "smb") == 0 ? Rules::kSmb : Rules::kNone;
  }();
  return chosen;
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using ReadFunction = ssize_t (*)(int, void*, size_t);
using WriteFunction = ssize_t (*)(int, const void*, size_t);
using FlockFunction = int (*)(int, int);

// Whether another open file holds a lock over the `size` bytes at the
// file's offset that keeps out a read (`type` F_RDLCK) or a write (F_WRLCK).
bool lockedAgainst(int fd, short type, size_t size) {
  struct stat status {};
  if (size == 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  const off_t offset = lseek(fd, 0, SEEK_CUR);
  if (offset < 0) return false;
  struct flock probe {};
  probe.l_type = type;
  probe.l_whence = SEEK_SET;
  probe.l_start = offset;
  probe.l_len = static_cast<off_t>(size);
  // F_OFD_GETLK reports only the locks of other open files.
  return fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

bool nonBlockingRegularFile(int fd) {
  struct stat status {};
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_NONBLOCK) != 0 && fstat(fd, &status) == 0 &&
         S_ISREG(status.st_mode);
}

// flock as both clients make it: a byte-range lock on the whole file.
int wholeFileLock(int fd, int operation) {
  struct flock lock {};
  const int type = (operation & LOCK_UN) != 0   ? F_UNLCK
                   : (operation & LOCK_EX) != 0 ? F_WRLCK
                                                : F_RDLCK;
  lock.l_type = static_cast<short>(type);
  lock.l_whence = SEEK_SET;
  const int command = (operation & LOCK_NB) != 0 ? F_OFD_SETLK : F_OFD_SETLKW;
  if (fcntl(fd, command, &lock) == 0) return 0;
  // An exclusive lock through a descriptor open for reading alone is EBADF,
  // as on NFS (under both rule sets here; the SMB client itself grants it).
  if (errno == EAGAIN) errno = EWOULDBLOCK;
  return -1;
}

}  // namespace

extern "C" {

ssize_t read(int fd, void* buffer, size_t size) {
  static const auto real = next<ReadFunction>("read");
  if (rules() == Rules::kSmb && lockedAgainst(fd, F_RDLCK, size)) {
    errno = EACCES;
    return -1;
  }
  if (rules() == Rules::kFuse && nonBlockingRegularFile(fd)) {
    errno = EAGAIN;
    return -1;
  }
  return real(fd, buffer, size);
}

ssize_t write(int fd, const void* buffer, size_t size) {
  static const auto real = next<WriteFunction>("write");
  if (rules() == Rules::kSmb && lockedAgainst(fd, F_WRLCK, size)) {
    errno = EACCES;
    return -1;
  }
  return real(fd, buffer, size);
}

int flock(int fd, int operation) {
  static const auto real = next<FlockFunction>("flock");
  return rules() == Rules::kNfs || rules() == Rules::kSmb ? wholeFileLock(fd, operation)
                                                          : real(fd, operation);
}

}  // extern "C"
