// Preloaded into the program (LD_PRELOAD), this gives a local disk the rules
// of another file system, chosen by SERYUKA_FILE_SYSTEM_RULES:
//   nfs: an NFS mount whose lock service is gone (or that was mounted with
//        locks off): every byte-range lock fcntl is asked for fails with
//        ENOLCK. With a lock service NFS locks bytes as a local disk does,
//        which the local disk's own runs stand for. (flock is left alone:
//        the program calls it on FUSE alone, and NFS makes it a byte-range
//        lock, refused the same way.)
//   smb: the Linux SMB client's byte-range locks, which are mandatory: a
//        read or a write through another open file overlapping a range
//        locked against it fails with EACCES.
//   fuse: what some FUSE file systems do: a read through a descriptor
//        opened non-blocking fails with EAGAIN.
//   one-way: a cloud drive mounted without a write cache, which cannot read
//        and write through one open file. A file opened for both is opened
//        for writing alone, so reads through it fail with EPERM, and if the
//        file changed while it was open, its close uploads it as it was
//        written: empty. A file opened to be emptied and written is
//        uploaded at its close, and readers see the old bytes until then.
//   no-truncate: a file system that ignores O_TRUNC, as some FUSE ones do:
//        a shorter rewrite keeps the old file's tail.
//   slow-names: a WebDAV mount, where a name that was just removed cannot
//        be created again for a while (EACCES).
// The FUSE rules (fuse, one-way, no-truncate, slow-names) make statfs say
// FUSE, so the program takes flock beside its byte locks there, as on a real
// FUSE mount; flock itself goes through unchanged under every rule.
// Without the variable every call goes through unchanged.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum class Rules { kNone, kNfs, kSmb, kFuse, kOneWay, kNoTruncate, kSlowNames };

Rules rules() {
  static const Rules chosen = [] {
    const char* name = std::getenv("SERYUKA_FILE_SYSTEM_RULES");
    if (name == nullptr) return Rules::kNone;
    const struct {
      const char* name;
      Rules rules;
    } known[] = {{"nfs", Rules::kNfs},
                 {"smb", Rules::kSmb},
                 {"fuse", Rules::kFuse},
                 {"one-way", Rules::kOneWay},
                 {"no-truncate", Rules::kNoTruncate},
                 {"slow-names", Rules::kSlowNames}};
    for (const auto& rule : known) {
      if (std::strcmp(name, rule.name) == 0) return rule.rules;
    }
    return Rules::kNone;
  }();
  return chosen;
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using ReadFunction = ssize_t (*)(int, void*, size_t);
using PreadFunction = ssize_t (*)(int, void*, size_t, off_t);
using WriteFunction = ssize_t (*)(int, const void*, size_t);
using FcntlFunction = int (*)(int, int, ...);
using OpenFunction = int (*)(const char*, int, ...);
using OpenatFunction = int (*)(int, const char*, int, ...);
using CloseFunction = int (*)(int);
using UnlinkFunction = int (*)(const char*);

// A file opened for reading and writing under the one-way rules: its path,
// and what it looked like at the open, to tell at the close whether it
// changed meanwhile.
struct WriteOnlyFile {
  bool open = false;
  std::string path;
  struct stat atOpen {};
};

// A file being written anew under the one-way rules: written under another
// name beside it, and its bytes put into the file at the close, as an
// upload lands.
struct Upload {
  bool open = false;
  std::string staging;
  std::string path;
};

std::array<Upload, 1024> uploads;

std::array<WriteOnlyFile, 1024> writeOnlyFiles;

WriteOnlyFile* writeOnly(int fd) {
  if (rules() != Rules::kOneWay || fd < 0 || fd >= static_cast<int>(writeOnlyFiles.size())) {
    return nullptr;
  }
  WriteOnlyFile& file = writeOnlyFiles[static_cast<std::size_t>(fd)];
  return file.open ? &file : nullptr;
}

bool sameState(const struct stat& a, const struct stat& b) {
  return a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

void rememberWriteOnly(int fd, int flags) {
  const bool readWrite = (flags & O_ACCMODE) == O_RDWR && (flags & O_TRUNC) == 0;
  if (rules() != Rules::kOneWay || !readWrite || fd < 0 ||
      fd >= static_cast<int>(writeOnlyFiles.size())) {
    return;
  }
  WriteOnlyFile& file = writeOnlyFiles[static_cast<std::size_t>(fd)];
  char path[4096];
  const ssize_t length =
      readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
  if (length <= 0 || fstat(fd, &file.atOpen) != 0 || !S_ISREG(file.atOpen.st_mode)) return;
  file.path.assign(path, static_cast<std::size_t>(length));
  file.open = true;
}

std::string besideName(const std::string& path, const std::string& prefix) {
  const std::size_t slash = path.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, base) + prefix + path.substr(base);
}

bool writesAnew(int flags) {
  return rules() == Rules::kOneWay && (flags & O_ACCMODE) != O_RDONLY && (flags & O_TRUNC) != 0;
}

// Opens the staging file of an upload in place of `name`.
template <typename Open>
int openUpload(const char* name, int flags, mode_t mode, Open open) {
  struct stat status {};
  const bool exists = stat(name, &status) == 0;
  if (!exists && (flags & O_CREAT) == 0) {
    errno = ENOENT;
    return -1;
  }
  if (exists && !S_ISREG(status.st_mode)) return open(name, flags, mode);  // let it fail
  char absolute[4096];
  if (name[0] != '/' && getcwd(absolute, sizeof absolute) == nullptr) return -1;
  const std::string path = name[0] == '/' ? std::string(name) : std::string(absolute) + "/" + name;
  // One name for each file: saves under these rules exclude one another.
  const std::string staging = besideName(path, ".upload.");
  const int fd = open(staging.c_str(), (flags & ~O_NOFOLLOW) | O_CREAT, mode);
  if (fd >= 0 && fd < static_cast<int>(uploads.size())) {
    uploads[static_cast<std::size_t>(fd)] = {true, staging, path};
  }
  return fd;
}

int asFuse(int result, struct statfs* status) {
  const Rules chosen = rules();
  if (result == 0 && (chosen == Rules::kFuse || chosen == Rules::kOneWay ||
                      chosen == Rules::kNoTruncate || chosen == Rules::kSlowNames)) {
    constexpr decltype(status->f_type) kFuseMagic = 0x65735546;
    status->f_type = kFuseMagic;
  }
  return result;
}

// Puts the upload's bytes into its file, which stays the same file, as a
// FUSE file system's files do whatever their remote does.
bool land(const Upload& upload) {
  static const auto realOpen = next<OpenFunction>("open");
  static const auto realRead = next<ReadFunction>("read");
  static const auto realWrite = next<WriteFunction>("write");
  static const auto realClose = next<CloseFunction>("close");
  const int from = realOpen(upload.staging.c_str(), O_RDONLY | O_CLOEXEC);
  const int to = realOpen(upload.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  bool landed = from >= 0 && to >= 0;
  char buffer[1 << 16];
  for (ssize_t count; landed && (count = realRead(from, buffer, sizeof buffer)) != 0;) {
    landed = count > 0 && realWrite(to, buffer, static_cast<size_t>(count)) == count;
  }
  if (from >= 0) realClose(from);
  if (to >= 0) landed = realClose(to) == 0 && landed;
  unlink(upload.staging.c_str());
  return landed;
}

// The marker beside a removed name that keeps it from being created again
// for a while, in every process.
std::string removedMarker(const char* name) { return besideName(name, ".removed."); }

// Short, so that sessions that meet a refusal soon save again; a test that
// must meet one whatever the time asks for longer (SERYUKA_NAME_REFUSED_MS).
constexpr auto kNameRefusedFor = std::chrono::milliseconds(500);

std::chrono::milliseconds nameRefusedFor() {
  static const std::chrono::milliseconds chosen = [] {
    const char* milliseconds = std::getenv("SERYUKA_NAME_REFUSED_MS");
    return milliseconds == nullptr ? kNameRefusedFor
                                   : std::chrono::milliseconds(std::atol(milliseconds));
  }();
  return chosen;
}

bool recentlyRemoved(const char* name) {
  struct stat marker {};
  if (stat(removedMarker(name).c_str(), &marker) != 0) return false;
  const auto removedAt = std::chrono::seconds(marker.st_mtim.tv_sec) +
                         std::chrono::nanoseconds(marker.st_mtim.tv_nsec);
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return now - removedAt < nameRefusedFor();
}

// The open's flags as the file system takes them; -1 with errno set when it
// refuses the open outright.
int flagsUnderRules(const char* name, int flags) {
  if (rules() == Rules::kNoTruncate) return flags & ~O_TRUNC;
  if (rules() == Rules::kSlowNames && (flags & O_CREAT) != 0 && recentlyRemoved(name)) {
    errno = EACCES;
    return -1;
  }
  return flags;
}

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

bool locksBytes(int command) {
  return command == F_SETLK || command == F_SETLKW || command == F_GETLK ||
         command == F_OFD_SETLK || command == F_OFD_SETLKW || command == F_OFD_GETLK;
}

// An open as the file system takes it, through `open`.
template <typename Open>
int openUnderRules(const char* name, int flags, mode_t mode, Open open) {
  const int taken = flagsUnderRules(name, flags);
  if (taken < 0) return -1;
  if (writesAnew(taken)) return openUpload(name, taken, mode, open);
  const int fd = open(name, taken, mode);
  rememberWriteOnly(fd, taken);
  return fd;
}

}  // namespace

extern "C" {

ssize_t read(int fd, void* buffer, size_t size) {
  static const auto real = next<ReadFunction>("read");
  if (writeOnly(fd) != nullptr) {
    errno = EPERM;
    return -1;
  }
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

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
  static const auto real = next<PreadFunction>("pread");
  if (writeOnly(fd) != nullptr) {
    errno = EPERM;
    return -1;
  }
  return real(fd, buffer, size, offset);
}

ssize_t pread64(int fd, void* buffer, size_t size, off_t offset) {
  return pread(fd, buffer, size, offset);
}

ssize_t write(int fd, const void* buffer, size_t size) {
  static const auto real = next<WriteFunction>("write");
  // Without a cache an existing file can only be written from its start,
  // through an open that empties it.
  if (writeOnly(fd) != nullptr) {
    errno = EPERM;
    return -1;
  }
  if (rules() == Rules::kSmb && lockedAgainst(fd, F_WRLCK, size)) {
    errno = EACCES;
    return -1;
  }
  return real(fd, buffer, size);
}

// The argument is an int or a pointer; taken as a pointer, as the C
// library's own fcntl takes it.
int fcntl(int fd, int command, ...) {
  static const auto real = next<FcntlFunction>("fcntl");
  va_list arguments;
  va_start(arguments, command);
  void* const argument = va_arg(arguments, void*);
  va_end(arguments);
  if (rules() == Rules::kNfs && locksBytes(command)) {
    errno = ENOLCK;
    return -1;
  }
  return real(fd, command, argument);
}

int fcntl64(int fd, int command, ...) {
  va_list arguments;
  va_start(arguments, command);
  void* const argument = va_arg(arguments, void*);
  va_end(arguments);
  return fcntl(fd, command, argument);
}

int open(const char* name, int flags, ...) {
  static const auto real = next<OpenFunction>("open");
  va_list arguments;
  va_start(arguments, flags);
  const auto mode = static_cast<mode_t>(va_arg(arguments, int));
  va_end(arguments);
  return openUnderRules(name, flags, mode, real);
}

int open64(const char* name, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const auto mode = static_cast<mode_t>(va_arg(arguments, int));
  va_end(arguments);
  return open(name, flags, mode);
}

// The program opens by names relative to its working directory, or whole
// paths; only those are given the rules.
int openat(int directory, const char* name, int flags, ...) {
  static const auto real = next<OpenatFunction>("openat");
  va_list arguments;
  va_start(arguments, flags);
  const auto mode = static_cast<mode_t>(va_arg(arguments, int));
  va_end(arguments);
  if (directory != AT_FDCWD && name[0] != '/') return real(directory, name, flags, mode);
  return openUnderRules(name, flags, mode, [](const char* path, int how, mode_t as) {
    return real(AT_FDCWD, path, how, as);
  });
}

int close(int fd) {
  static const auto real = next<CloseFunction>("close");
  if (rules() == Rules::kOneWay && fd >= 0 && fd < static_cast<int>(uploads.size()) &&
      uploads[static_cast<std::size_t>(fd)].open) {
    Upload& upload = uploads[static_cast<std::size_t>(fd)];
    upload.open = false;
    const int closed = real(fd);
    return land(upload) ? closed : -1;
  }
  WriteOnlyFile* file = writeOnly(fd);
  if (file == nullptr) return real(fd);
  file->open = false;
  struct stat now {};
  const bool changed = stat(file->path.c_str(), &now) == 0 && !sameState(now, file->atOpen);
  real(fd);
  if (changed) truncate(file->path.c_str(), 0);  // the upload of what was written: nothing
  errno = EPERM;                                 // what such a mount answers, changed or not
  return -1;
}

// The rules of FUSE file systems come with what statfs says of FUSE.
int statfs(const char* name, struct statfs* status) {
  using StatfsFunction = int (*)(const char*, struct statfs*);
  static const auto real = next<StatfsFunction>("statfs");
  return asFuse(real(name, status), status);
}

int fstatfs(int fd, struct statfs* status) {
  using FstatfsFunction = int (*)(int, struct statfs*);
  static const auto real = next<FstatfsFunction>("fstatfs");
  return asFuse(real(fd, status), status);
}

int fstatfs64(int fd, struct statfs64* status) {
  return fstatfs(fd, reinterpret_cast<struct statfs*>(status));
}

int statfs64(const char* name, struct statfs64* status) {
  return statfs(name, reinterpret_cast<struct statfs*>(status));  // one layout on 64-bit systems
}

int unlink(const char* name) {
  static const auto real = next<UnlinkFunction>("unlink");
  const int result = real(name);
  if (result == 0 && rules() == Rules::kSlowNames) {
    const int marker = creat(removedMarker(name).c_str(), 0644);
    if (marker >= 0) next<CloseFunction>("close")(marker);
  }
  return result;
}

}  // extern "C"
