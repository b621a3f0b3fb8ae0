// What the file operations are on every platform, over the
// platform's own calls: the bounded wait for a lock.
#include "files/file.h"

#include "files/file_platform.h"

namespace {

// Short enough that a save hardly waits longer than the one before it takes.
constexpr std::chrono::milliseconds kLockRetryInterval{10};

}  // namespace

LockResult lockFile(const FileHandle& file, LockKind kind) {
  // Polled rather than blocking, so that the wait has an end.
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  for (;;) {
    const LockResult result = tryLockFile(file, kind);
    if (result != LockResult::kBusy || std::chrono::steady_clock::now() >= deadline) return result;
    waitBeforeLockRetry(kLockRetryInterval);
  }
}
