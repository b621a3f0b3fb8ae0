// The file operations in the browser (and under node): each
// is one call to the host's file store (web/host_files.js), which keeps
// the files in the browser's storage, or in the working directory under
// node. A file is written whole when it is synced or closed, and the lock
// is the page's (web/browser_storage.js). The calls that wait (storage,
// locks, the pause between two tries at a lock) wait through Asyncify, so
// the page runs on meanwhile.
#include <emscripten.h>

#include <memory>

#include "files/file.h"
#include "files/file_platform.h"

struct PlatformFile {
  int id;
};

namespace {

// The numbers that cross to the host, the same as web/host_files.js's
// Opening, LockResult and Removal (web/tests/host_files_test.js reads
// both). How a file is opened:
enum class Opening { kRead = 0, kSave = 1, kWrite = 2, kCreate = 3 };
// What one try at a lock came to:
enum class HostLockResult { kLocked = 0, kBusy = 1, kUnsupported = 2, kFailed = 3 };
// What a removal came to:
enum class HostRemoval { kRemoved = 0, kMissing = 1, kFailed = 2 };

// NOLINTBEGIN: the host's side, in JavaScript, as clang-format cannot lay it out.
// clang-format off
EM_ASYNC_JS(int, fileOpen, (const char* name, int how),
            { return await Module.host.files.open(UTF8ToString(name), how); });

EM_ASYNC_JS(int, fileRead, (int id, char* buffer, std::size_t size), {
  const bytes = await Module.host.files.read(id, size);
  if (bytes === undefined) return -1;
  HEAPU8.set(bytes, buffer);
  return bytes.length;
});

EM_JS(int, fileWrite, (int id, const char* bytes, std::size_t size),
      { return Module.host.files.write(id, HEAPU8.slice(bytes, bytes + size)) ? 1 : 0; });

EM_JS(int, fileCut, (int id, double size),
      { return Module.host.files.cut(id, size) ? 1 : 0; });

EM_ASYNC_JS(int, fileSync, (int id), { return await Module.host.files.sync(id) ? 1 : 0; });

EM_ASYNC_JS(int, fileClose, (int id), { return await Module.host.files.close(id) ? 1 : 0; });

EM_ASYNC_JS(double, fileLength, (int id), { return await Module.host.files.size(id); });

EM_JS(int, fileRewind, (int id), { return Module.host.files.rewind(id) ? 1 : 0; });

EM_JS(int, fileSameFile, (int first, int second),
      { return Module.host.files.sameFile(first, second) ? 1 : 0; });

EM_ASYNC_JS(int, fileTryLock, (int id, int exclusive),
            { return await Module.host.files.tryLock(id, exclusive !== 0); });

EM_JS(void, fileUnlock, (int id), { Module.host.files.unlock(id); });

EM_JS(int, fileLockKept, (int id), { return Module.host.files.lockKept(id) ? 1 : 0; });

EM_ASYNC_JS(int, fileRemove, (const char* name),
            { return await Module.host.files.remove(UTF8ToString(name)); });
// clang-format on
// NOLINTEND

FileHandle adopt(int id) { return id < 0 ? FileHandle() : FileHandle(new PlatformFile{id}); }

int idOf(const FileHandle& file) { return file.platformFile()->id; }

FileHandle openAs(const char* name, Opening how) {
  return adopt(fileOpen(name, static_cast<int>(how)));
}

}  // namespace

void PlatformFileCloser::operator()(PlatformFile* file) const {
  fileClose(file->id);
  delete file;
}

std::ptrdiff_t readFromFile(PlatformFile& file, char* buffer, std::size_t size) {
  return fileRead(file.id, buffer, size);
}

bool writeAllToFile(PlatformFile& file, std::string_view bytes) {
  return fileWrite(file.id, bytes.data(), bytes.size()) != 0;
}

bool cutFileAt(PlatformFile& file, std::uint64_t size) {
  return fileCut(file.id, static_cast<double>(size)) != 0;
}

bool syncFile(PlatformFile& file) { return fileSync(file.id) != 0; }

// A save's lock excludes every other lock of the file (the page cannot
// lock for saves only); an answer the host should not give is a failure.
LockResult tryLockFile(const FileHandle& file, LockKind kind) {
  switch (static_cast<HostLockResult>(fileTryLock(idOf(file), kind != LockKind::kShared ? 1 : 0))) {
    case HostLockResult::kLocked:
      return LockResult::kLocked;
    case HostLockResult::kBusy:
      return LockResult::kBusy;
    case HostLockResult::kUnsupported:
      return LockResult::kUnsupported;
    case HostLockResult::kFailed:
      break;
  }
  return LockResult::kFailed;
}

// emscripten_sleep returns to the page's event loop, where the holder of
// the lock (another tab, or this one's other run) goes on.
void waitBeforeLockRetry(std::chrono::milliseconds pause) {
  emscripten_sleep(static_cast<unsigned>(pause.count()));
}

// The browser's storage has no links: every name is the file itself.
FileHandle openForReading(const char* name, Links /*links*/) {
  return openAs(name, Opening::kRead);
}

// The page's own storage may always be written.
SavingFile openForSaving(const char* name) {
  SavingFile saving;
  saving.file = openAs(name, Opening::kSave);
  if (saving.file.isOpen()) saving.lock = lockFile(saving.file, LockKind::kExclusive);
  return saving;
}

FileHandle openForWriting(const char* name, Links /*links*/, bool create) {
  return openAs(name, create ? Opening::kCreate : Opening::kWrite);
}

bool closeFile(FileHandle& file) {
  const std::unique_ptr<PlatformFile> closing(file.release());
  return closing == nullptr || fileClose(closing->id) != 0;
}

bool mayBeSameFile(const FileHandle& first, const FileHandle& second) {
  return fileSameFile(idOf(first), idOf(second)) != 0;
}

std::optional<std::uint64_t> fileSize(const FileHandle& file) {
  const double size = fileLength(idOf(file));
  if (size < 0) return std::nullopt;
  return static_cast<std::uint64_t>(size);
}

bool rewindFile(const FileHandle& file) { return fileRewind(idOf(file)) != 0; }

void unlockFile(const FileHandle& file) { fileUnlock(idOf(file)); }

// A lock record is the page's for as long as its lease is renewed: a tab
// that slept past it may find another tab took it.
bool lockStillHeld(const FileHandle& file) { return fileLockKept(idOf(file)) != 0; }

// A file is in the storage once it is synced: there is no directory to sync.
bool syncWorkingDirectory() { return true; }

Removal removeFile(const char* name) {
  switch (static_cast<HostRemoval>(fileRemove(name))) {
    case HostRemoval::kRemoved:
      return Removal::kRemoved;
    case HostRemoval::kMissing:
      return Removal::kMissing;
    case HostRemoval::kFailed:
      break;
  }
  return Removal::kFailed;
}
