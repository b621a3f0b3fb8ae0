// The calls beneath the file operations in which the platforms
// differ. file_posix.cc, file_windows.cc and file_web.cc each implement these
// and the platform's part of file.h; file.cc and file_buffers.cc
// build the rest on them.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/file.h"

// The byte that the lock covers. Windows locks are mandatory for the bytes
// they cover, even against this program's other handles of the file, and so
// are some network file systems' on POSIX: the lock goes on one byte so far
// past the end that no file ever has data there, and only the lock itself
// ever touches it. One offset on every platform, so that programs on both
// sides of a shared folder exclude each other.
constexpr std::uint64_t kLockOffset = std::uint64_t{0x7FFFFFFF} << 32;

// Reads at most `size` bytes: how many, 0 at the end of the file, -1 when
// reading failed.
std::ptrdiff_t readFromFile(PlatformFile& file, char* buffer, std::size_t size);

// Writes every byte; false when that failed.
bool writeAllToFile(PlatformFile& file, std::string_view bytes);

// Makes the file end after its first `size` bytes.
bool cutFileAt(PlatformFile& file, std::uint64_t size);

// Flushes what was written to the file to the disk.
bool syncFile(PlatformFile& file);

// One try at the lock, without waiting for another program's.
LockResult tryLockFile(const FileHandle& file, LockKind kind);

// The pause between two tries at a lock: the thread sleeps, or in the
// browser the page runs on meanwhile.
void waitBeforeLockRetry(std::chrono::milliseconds pause);
