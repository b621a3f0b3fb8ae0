/*
 * Holds each file and the folder's names twice, as reads see them and as last synced, with the
 * changes between them queued in order. write() and cut() change the live bytes at once and queue
 * the change; sync() and syncFolder() bring the synced copy up to date and empty the queue. For a
 * power loss, choices() turns the queues into decisions, stateOf() replays one pick of them over
 * the synced copy, and eachLossState() walks the picks. begin() only numbers an operation and
 * rules on its failure; the change itself is a separate call.
 */
#include "memory_disk.h"

#include <algorithm>
#include <limits>
#include <random>

namespace {

// Serves live changes and replays, where an earlier change may have been dropped. The file can
// then be shorter than the offset, and the gap fills with zero bytes: a write at 512 over an empty
// file leaves 512 zeros before it. A cut past the end lengthens the file likewise.
void apply(std::string& bytes, const MemoryDisk::Change& change, std::uint64_t keep) {
  if (change.cut) {
    bytes.resize(change.offset);
    return;
  }
  const std::uint64_t end = change.offset + keep;
  if (bytes.size() < end) bytes.resize(end);
  bytes.replace(change.offset, keep, change.bytes, 0, keep);
}

// The sector boundaries strictly inside a write, where it may be torn.
std::vector<std::uint64_t> tearPoints(const MemoryDisk::Change& change) {
  std::vector<std::uint64_t> points;
  if (change.cut) return points;
  const std::uint64_t end = change.offset + change.bytes.size();
  // Starts at the first boundary after the offset and stops short of the end. For 600 bytes at
  // offset 500 the boundaries are 512 and 1024, giving 12 and 524 bytes kept.
  for (std::uint64_t at = (change.offset / kSectorSize + 1) * kSectorSize; at < end;
       at += kSectorSize) {
    points.push_back(at - change.offset);
  }
  return points;
}

void applyName(std::map<std::string, int>& names, const MemoryDisk::FolderChange& change) {
  if (change.inode < 0) {
    names.erase(change.name);
  } else {
    names[change.name] = change.inode;
  }
}

}  // namespace

std::vector<DiskError> errorsOf(DiskOp op) {
  switch (op) {
    case DiskOp::kOpenForReading:
      return {DiskError::kIo, DiskError::kAccess, DiskError::kSharingViolation};
    case DiskOp::kOpenForSaving:
    case DiskOp::kOpenForWriting:
      return {DiskError::kIo, DiskError::kAccess, DiskError::kSharingViolation,
              DiskError::kNoSpace};
    case DiskOp::kWrite:
    case DiskOp::kCut:
      return {DiskError::kIo, DiskError::kNoSpace};
    case DiskOp::kLock:
      return {DiskError::kIo, DiskError::kBusyLock, DiskError::kNoLocks};
    case DiskOp::kRemove:
      return {DiskError::kIo, DiskError::kAccess, DiskError::kMissing};
    case DiskOp::kUnlock:  // nothing the store could tell
      return {};
    case DiskOp::kRead:
    case DiskOp::kSync:
    case DiskOp::kClose:
    case DiskOp::kStat:
    case DiskOp::kRewind:
    case DiskOp::kSyncFolder:
      break;
  }
  return {DiskError::kIo};
}

const char* nameOf(DiskOp op) {
  // Indexed by the enum's value, so the names have to stay in the order DiskOp declares them.
  constexpr const char* kNames[] = {"open for reading",
                                    "open for saving",
                                    "open for writing",
                                    "read",
                                    "write",
                                    "cut",
                                    "sync",
                                    "close",
                                    "stat",
                                    "rewind",
                                    "lock",
                                    "unlock",
                                    "sync the folder",
                                    "remove"};
  return kNames[static_cast<int>(op)];
}

const char* nameOf(DiskError error) {
  constexpr const char* kNames[] = {
      "EIO",      "ENOSPC", "EACCES",      "a busy lock", "a sharing violation",
      "no locks", "ENOENT", "a lost write"};
  return kNames[static_cast<int>(error)];
}

MemoryDisk& memoryDisk() {
  static MemoryDisk disk;
  return disk;
}

// The assignment also drops planned failures, a loss and the inode numbering. `rules` is a copy,
// so restart() can pass rules_ without having it wiped here.
void MemoryDisk::reset(FolderRules rules) {
  *this = MemoryDisk();
  rules_ = rules;
}

// Goes around begin(), so nothing is counted and neither a planned failure nor a lost power stops
// it. Syncing the folder settles the other pending name changes too.
void MemoryDisk::put(const std::string& name, const std::string& bytes) {
  const std::optional<int> existing = lookUp(name);
  const int id = existing ? *existing : create(name);
  cut(id, 0);
  write(id, 0, bytes);
  sync(id);
  syncFolder();
}

std::optional<std::string> MemoryDisk::contents(const std::string& name) const {
  const std::optional<int> id = lookUp(name);
  if (!id) return std::nullopt;
  return inodes_.at(*id).bytes;
}

DiskFiles MemoryDisk::files() const {
  DiskFiles files;
  for (const auto& [name, id] : names_) files[name] = inodes_.at(id).bytes;
  return files;
}

void MemoryDisk::failAt(std::size_t index, DiskError error) { failures_[index] = error; }

void MemoryDisk::loseAt(std::size_t index) { lossAt_ = index; }

// The operation is logged even when it fails, so the indexes keep counting.
std::optional<DiskError> MemoryDisk::begin(DiskOp op, const std::string& name) {
  const std::size_t index = log_.size();
  log_.push_back({op, name});
  // Once set, lost_ stays set until a reset. The loss also hides a failure planned at its index.
  if (lossAt_ == index) lost_ = true;
  if (lost_) return DiskError::kIo;
  const auto failure = failures_.find(index);
  if (failure == failures_.end()) return std::nullopt;
  return failure->second;
}

std::optional<int> MemoryDisk::lookUp(const std::string& name) const {
  const auto found = names_.find(name);
  if (found == names_.end()) return std::nullopt;
  return found->second;
}

// Takes a fresh inode even when the name exists. The old one stays in inodes_, because
// syncedNames_ may still lead to it after a loss.
int MemoryDisk::create(const std::string& name) {
  const int id = nextInode_++;
  inodes_[id] = Inode();
  names_[name] = id;
  folderPending_.push_back({name, id});
  return id;
}

// Only the name goes. The inode keeps its bytes, since a loss that drops the removal brings the
// file back.
void MemoryDisk::unlink(const std::string& name) {
  names_.erase(name);
  folderPending_.push_back({name, -1});
}

void MemoryDisk::write(int id, std::uint64_t offset, const std::string& bytes) {
  Inode& file = inodes_.at(id);
  file.pending.push_back({offset, bytes, false});
  apply(file.bytes, file.pending.back(), bytes.size());
}

void MemoryDisk::cut(int id, std::uint64_t size) {
  Inode& file = inodes_.at(id);
  file.pending.push_back({size, {}, true});
  apply(file.bytes, file.pending.back(), 0);
}

void MemoryDisk::sync(int id) {
  Inode& file = inodes_.at(id);
  file.synced = file.bytes;
  file.pending.clear();
  // Under kPosix the name stays pending, so a synced file can still vanish in a loss.
  if (rules_ == FolderRules::kJournaled) syncFolder();
}

void MemoryDisk::syncFolder() {
  syncedNames_ = names_;
  folderPending_.clear();
}

// One thing a power loss decides: what becomes of an unsynced change of a
// file (`change` of `inode`) or of the folder (`change` alone); or, with a
// journal, how many of the folder's changes are kept (`inode` kJournal).
struct MemoryDisk::Choice {
  static constexpr int kFolder = -1;
  static constexpr int kJournal = -2;

  int inode = kFolder;
  std::size_t change = 0;
  std::vector<std::uint64_t> tears;  // bytes kept by each way of tearing it
  int journalled = 0;                // changes in the journal
  int options() const {
    return inode == kJournal ? journalled + 1 : 2 + static_cast<int>(tears.size());
  }
};

// stateOf() replays in this order, so a file's later change has to come after its earlier ones.
// Inodes without a name count too, so several picks can give the same files.
std::vector<MemoryDisk::Choice> MemoryDisk::choices() const {
  std::vector<Choice> all;
  for (const auto& [id, file] : inodes_) {
    for (std::size_t i = 0; i < file.pending.size(); ++i) {
      all.push_back({id, i, tearPoints(file.pending[i])});
    }
  }
  if (rules_ == FolderRules::kJournaled) {
    if (!folderPending_.empty()) {
      all.push_back({Choice::kJournal, 0, {}, static_cast<int>(folderPending_.size())});
    }
    return all;
  }
  for (std::size_t i = 0; i < folderPending_.size(); ++i) all.push_back({Choice::kFolder, i, {}});
  return all;
}

// Option 0 drops the change, 1 keeps it whole, the rest tear it; of the
// journal, the option is how many changes are kept.
DiskFiles MemoryDisk::stateOf(const std::vector<Choice>& choices,
                              const std::vector<int>& picked) const {
  std::map<int, std::string> bytes;
  for (const auto& [id, file] : inodes_) bytes[id] = file.synced;
  std::map<std::string, int> names = syncedNames_;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const Choice& choice = choices[i];
    if (choice.inode == Choice::kJournal) {
      for (int kept = 0; kept < picked[i]; ++kept) {
        applyName(names, folderPending_[static_cast<std::size_t>(kept)]);
      }
      continue;
    }
    if (picked[i] == 0) continue;
    if (choice.inode == Choice::kFolder) {
      applyName(names, folderPending_[choice.change]);
      continue;
    }
    const Change& change = inodes_.at(choice.inode).pending[choice.change];
    // Option 2 is the first tear: with tears at 512 and 1024, a pick of 3 keeps 1024 bytes. A cut
    // has no tears and no bytes, so its keep is 0.
    const std::uint64_t keep = picked[i] == 1
                                   ? change.bytes.size()
                                   : choice.tears[static_cast<std::size_t>(picked[i] - 2)];
    apply(bytes[choice.inode], change, keep);
  }
  DiskFiles files;
  for (const auto& [name, id] : names) files[name] = bytes[id];
  return files;
}

std::uint64_t MemoryDisk::lossStates() const {
  std::uint64_t count = 1;
  for (const Choice& choice : choices()) {
    const auto options = static_cast<std::uint64_t>(choice.options());
    // Dividing first tells whether the product would overflow; the count then stops at the largest
    // value.
    if (count > std::numeric_limits<std::uint64_t>::max() / options) {
      return std::numeric_limits<std::uint64_t>::max();
    }
    count *= options;
  }
  return count;
}

// stateOf() reads this disk's queues on each round while `all` stays fixed, so a visitor that
// restarts the shared disk needs the walk to run on a copy.
void MemoryDisk::eachLossState(std::uint64_t limit, unsigned seed,
                               const std::function<void(const DiskFiles&)>& visit) const {
  const std::vector<Choice> all = choices();
  std::vector<int> picked(all.size(), 0);
  if (lossStates() <= limit) {
    for (;;) {
      visit(stateOf(all, picked));
      // Counts up with the first choice fastest: with 2 and 3 options the picks are 00, 10, 01,
      // 11, 02, 12, then all wrap to 0 and the walk ends. With no choices, one disk is visited.
      std::size_t i = 0;
      while (i < all.size() && ++picked[i] == all[i].options()) picked[i++] = 0;
      if (i == all.size()) return;
    }
  }
  // Too many to try: everything dropped, everything kept, and draws.
  visit(stateOf(all, picked));
  std::fill(picked.begin(), picked.end(), 1);
  visit(stateOf(all, picked));
  std::mt19937 random(seed);
  // Two disks were visited above, so a limit of 64 leaves 62 draws, which may repeat.
  for (std::uint64_t draw = 2; draw < limit; ++draw) {
    for (std::size_t i = 0; i < all.size(); ++i) {
      picked[i] = std::uniform_int_distribution<int>(0, all[i].options() - 1)(random);
    }
    visit(stateOf(all, picked));
  }
}

void MemoryDisk::restart(const DiskFiles& files) {
  reset(rules_);
  for (const auto& [name, bytes] : files) put(name, bytes);
  log_.clear();
}
