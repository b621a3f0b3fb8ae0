// A disk in memory under the file operations, for tests: file_memory.cc
// puts the store's file operations on it in place of the platform's. It
// keeps what a power loss may keep: for each file the bytes last synced and
// the writes since, for the folder the names last synced and the changes
// since. Every operation is counted and logged, so that a test can fail any
// one of them or cut the power just before it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

enum class DiskOp {
  kOpenForReading,
  kOpenForSaving,   // both ways; read alone where that is refused
  kOpenForWriting,  // and emptied
  kRead,
  kWrite,
  kCut,
  kSync,
  kClose,
  kStat,  // size or identity
  kRewind,
  kLock,
  kUnlock,
  kSyncFolder,
  kRemove,
};

// What the platforms' calls fail with, as the store meets them.
enum class DiskError {
  kIo,                // EIO, ERROR_IO_DEVICE
  kNoSpace,           // ENOSPC, ERROR_DISK_FULL: a write keeps what fits; an open that
                      // creates leaves the name, empty, as Windows does
  kAccess,            // EACCES, ERROR_ACCESS_DENIED
  kBusyLock,          // EAGAIN, ERROR_LOCK_VIOLATION
  kSharingViolation,  // ERROR_SHARING_VIOLATION, held past the retries
  kNoLocks,           // ENOLCK, ERROR_NOT_SUPPORTED: a file system without locks
  kMissing,           // ENOENT, ERROR_FILE_NOT_FOUND
  kLost,              // a write, a cut or an open's emptying said done that never reaches
                      // the disk, as a failing drive's
};

// The errors an operation of that kind can meet.
std::vector<DiskError> errorsOf(DiskOp op);
const char* nameOf(DiskOp op);
const char* nameOf(DiskError error);

// One operation as the disk saw it: its kind and the name it was on ("."
// for the folder).
struct DiskStep {
  DiskOp op;
  std::string name;
};

// How the folder's names survive a power loss. kPosix: a change is kept
// or dropped, each on its own, until the folder is synced. kJournaled, as
// NTFS: changes are kept in the order they were made, some first ones or
// none, until a sync of any file, which flushes the journal with them.
enum class FolderRules { kPosix, kJournaled };

// The rules of the platform the test is built for.
FolderRules platformFolderRules();

// The folder's names and the files' bytes, as they are after a power loss.
using DiskFiles = std::map<std::string, std::string>;

class MemoryDisk {
 public:
  // A fresh, empty, powered disk; the log starts again.
  void reset(FolderRules rules = platformFolderRules());
  FolderRules rules() const { return rules_; }
  // Makes the file with these bytes, synced with its name.
  void put(const std::string& name, const std::string& bytes);
  // The file's bytes as reads see them now; nothing when the name is not there.
  std::optional<std::string> contents(const std::string& name) const;
  // The disk as it is now, every file by its name.
  DiskFiles files() const;

  // Operation `index` (from 0, counted since the reset) fails with `error`.
  void failAt(std::size_t index, DiskError error);
  // The power goes just before operation `index`: from then on nothing
  // reaches the disk and every operation fails.
  void loseAt(std::size_t index);
  bool powerLost() const { return lost_; }
  const std::vector<DiskStep>& log() const { return log_; }

  // How many disks the loss may have left: each unsynced write kept,
  // dropped, or torn at any sector boundary inside it, independently; the
  // folder's unsynced changes as its rules allow.
  std::uint64_t lossStates() const;
  // Every one of them when there are at most `limit`; else `limit` of them
  // drawn from `seed`. Each disk is handed to `visit`.
  void eachLossState(std::uint64_t limit, unsigned seed,
                     const std::function<void(const DiskFiles&)>& visit) const;
  // Starts again on the disk a loss left: powered, every file synced, the
  // rules kept.
  void restart(const DiskFiles& files);

  // For file_memory.cc.
  struct Change {  // a write, or a cut when `cut`
    std::uint64_t offset = 0;
    std::string bytes;
    bool cut = false;
  };
  struct Inode {
    std::string synced;
    std::vector<Change> pending;  // since the last sync, in order
    std::string bytes;            // as reads see them: synced with pending applied
    int exclusiveLocks = 0;
    int sharedLocks = 0;
  };
  struct FolderChange {  // names `name` to `inode`, or removes it when `inode` < 0
    std::string name;
    int inode = -1;
  };
  // Counts the operation; nothing when it may go ahead, else how it fails.
  std::optional<DiskError> begin(DiskOp op, const std::string& name);
  Inode& inode(int id) { return inodes_.at(id); }
  std::optional<int> lookUp(const std::string& name) const;
  int create(const std::string& name);
  void unlink(const std::string& name);
  void write(int id, std::uint64_t offset, const std::string& bytes);
  void cut(int id, std::uint64_t size);
  void sync(int id);
  void syncFolder();

 private:
  struct Choice;
  std::vector<Choice> choices() const;
  DiskFiles stateOf(const std::vector<Choice>& choices, const std::vector<int>& picked) const;

  std::map<int, Inode> inodes_;
  std::map<std::string, int> syncedNames_;
  std::map<std::string, int> names_;
  std::vector<FolderChange> folderPending_;
  int nextInode_ = 0;
  std::vector<DiskStep> log_;
  std::map<std::size_t, DiskError> failures_;
  std::optional<std::size_t> lossAt_;
  bool lost_ = false;
  FolderRules rules_ = FolderRules::kPosix;
};

// The disk the file operations work on in a test built with file_memory.cc.
MemoryDisk& memoryDisk();

// The sector a torn write is cut at.
constexpr std::uint64_t kSectorSize = 512;
