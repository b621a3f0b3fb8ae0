#include "storage/load.h"

#include <algorithm>

#include "files/file_buffers.h"
#include "storage/file_layout.h"
#include "storage/leftover_copy.h"
#include "storage/slot_line.h"

namespace {

enum class LineSearch { kFound, kMissing, kReadFailed };

// Finds line `index` (from 0) of the file, read from its first byte, and
// feeds it to the scan without its line end. Every line is passed over
// piece by piece, so none of them is ever held whole, and the reading stops
// once the scan has its numbers.
LineSearch scanLine(const FileHandle& file, int index, SlotLineScan& scan) {
  if (!rewindFile(file)) return LineSearch::kReadFailed;
  FileReader reader(file);
  bool found = false;
  const LineWalk walk = walkLines(reader, [&](const LinePiece& piece) {
    if (piece.line != index) return true;
    feedSlotLine(scan, piece.text());
    found = piece.endsLine() || slotLineComplete(scan);
    return !found;
  });
  if (found) return LineSearch::kFound;
  if (walk.failed) return LineSearch::kReadFailed;
  // A last line without a line end is a line all the same.
  return walk.openLine && walk.lines == index ? LineSearch::kFound : LineSearch::kMissing;
}

MagicField toMagicField(const SlotNumbers& numbers) {
  MagicField field{};
  std::copy(numbers.begin(), numbers.end(), field.begin());
  return field;
}

// Reads the slot under the shared lock the caller holds, so that no save is
// half way through the file; nullopt when reading failed.
std::optional<StoredSlot> readSlotUnderLock(const FileHandle& file, int slot) {
  if (!file.isOpen()) return std::nullopt;
  SlotLineScan scan;
  switch (scanLine(file, slot, scan)) {
    case LineSearch::kFound:
      break;
    case LineSearch::kMissing:
      return StoredSlot{slot, SlotRead::kMissing, {}};
    case LineSearch::kReadFailed:
      return std::nullopt;
  }
  const std::optional<SlotNumbers> scanned = finishSlotLine(scan);
  if (!scanned) return StoredSlot{slot, SlotRead::kBadLine, {}};
  return StoredSlot{slot, SlotRead::kNumbers, toMagicField(*scanned)};
}

// The file as it is now, opened again once the lock is held: where a save
// lands as a new file, as on a cloud drive, a file opened before it still
// shows the old one, or fails to read.
FileHandle openUnderLock() { return openForReading(kSlotFileName, Links::kFollow); }

// A read that failed under the lock, once another took the lock, failed
// for the lock's sake.
SlotProblem unreadable(const FileHandle& locked) {
  return lockStillHeld(locked) ? SlotProblem::kFileUnreadable : SlotProblem::kLockFailed;
}

}  // namespace

StoredSlots readStoredSlots(const std::vector<int>& slots) {
  const FileHandle file = openForReading(kSlotFileName, Links::kFollow);
  if (!file.isOpen()) return {SlotProblem::kFileUnopenable, false, {}};
  // One lock over every slot asked, so that a save cannot land between two
  // of them and the report shows one version of the file.
  const FileLock lock(file, LockKind::kShared);
  if (const std::optional<SlotProblem> problem = lockFailure(lock.result())) {
    return {problem, false, {}};
  }
  const FileHandle current = openUnderLock();
  StoredSlots stored;
  stored.interruptedSave = current.isOpen() && findLeftover(current) == Leftover::kDiffers;
  for (const int slot : slots) {
    const std::optional<StoredSlot> read = readSlotUnderLock(current, slot);
    if (!read) return {unreadable(file), false, {}};
    stored.slots.push_back(*read);
  }
  return stored;
}

LoadingFile openForLoading() {
  LoadingFile loading{openForReading(kSlotFileName, Links::kFollow), std::nullopt, false};
  if (!loading.file.isOpen()) {
    loading.problem = SlotProblem::kFileUnopenable;
    return loading;
  }
  const FileLock lock(loading.file, LockKind::kShared);
  loading.problem = lockFailure(lock.result());
  if (loading.problem) return loading;
  const FileHandle current = openUnderLock();
  const Leftover leftover = current.isOpen() ? findLeftover(current) : Leftover::kNone;
  if (leftover == Leftover::kEmpty) removeFile(kCopyFileName);
  loading.interruptedSave = leftover == Leftover::kDiffers;
  return loading;
}

LoadedSlot readStoredSlot(const LoadingFile& loading, int slot) {
  const FileLock lock(loading.file, LockKind::kShared);
  if (const std::optional<SlotProblem> problem = lockFailure(lock.result())) {
    return {problem, {}};
  }
  const std::optional<StoredSlot> read = readSlotUnderLock(openUnderLock(), slot);
  if (!read) return {unreadable(loading.file), {}};
  return {std::nullopt, *read};
}
