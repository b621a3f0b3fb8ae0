#include "storage/load_slot.h"

#include <algorithm>

#include "storage/leftover_copy.h"
#include "storage/slot_dialogue.h"
#include "storage/slot_file.h"
#include "storage/slot_line.h"
#include "storage/slot_messages.h"

namespace {

const SlotDialogueTexts kLoadTexts = {
    "読み込むスロットを指定してください : ",
    "読み込みを中止します",
    "を読み込みます(V:Viewで読み込む魔法を確認できます)\n",
};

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

// Reads the slot's numbers under the shared lock the caller holds, so that
// no save is half way through the file.
SlotRead readSlotUnderLock(const FileHandle& file, int slot, SlotNumbers* numbers) {
  SlotLineScan scan;
  switch (scanLine(file, slot, scan)) {
    case LineSearch::kFound:
      break;
    case LineSearch::kMissing:
      return SlotRead::kMissing;
    case LineSearch::kReadFailed:
      return SlotRead::kReadFailed;
  }
  const std::optional<SlotNumbers> scanned = finishSlotLine(scan);
  if (!scanned) return SlotRead::kBadLine;
  *numbers = *scanned;
  return SlotRead::kNumbers;
}

// The file as it is now, opened again once the lock is held: where a save
// lands as a new file, as on a cloud drive, a file opened before it still
// shows the old one, or fails to read.
FileHandle openUnderLock() { return openForReading(kSlotFileName, Links::kFollow); }

// Reads the slot as above through the file as it is now, then lets go of
// the lock before the player is asked anything.
SlotRead readSlotLocked(const FileHandle& locked, int slot, SlotNumbers* numbers) {
  const FileHandle file = openUnderLock();
  const SlotRead read =
      file.isOpen() ? readSlotUnderLock(file, slot, numbers) : SlotRead::kReadFailed;
  unlockFile(locked);
  return read;
}

// The copy beside the file, looked at under a shared lock so that a save
// under way is not taken for an interrupted one; what stopped the lock, if
// it did.
std::optional<SlotMessage> lookForLeftover(const FileHandle& file, Leftover* leftover) {
  if (const std::optional<SlotMessage> problem = lockFailure(lockFile(file, LockKind::kShared))) {
    return problem;
  }
  const FileHandle current = openUnderLock();
  *leftover = current.isOpen() ? findLeftover(current) : Leftover::kNone;
  // An empty copy holds no lines; it would only stop the next save.
  if (*leftover == Leftover::kEmpty) removeFile(kCopyFileName);
  unlockFile(file);
  return std::nullopt;
}

MagicField toMagicField(const SlotNumbers& numbers) {
  MagicField field{};
  std::copy(numbers.begin(), numbers.end(), field.begin());
  return field;
}

// Asks whether to load the slot's list, and on Yes replaces the whole list.
void offerSlot(Console& console, const SlotNumbers& numbers, MagicField& field, int slot) {
  const MagicField candidate = toMagicField(numbers);
  if (!confirmSlot(console, kLoadTexts, slot, candidate)) return;
  writeSlotMessage(console, SlotMessage::kLoaded);
  field = candidate;
}

}  // namespace

void inputSlot(Console& console, MagicField& field) {
  // Opened before the slot is asked for, and kept open until the dialogue
  // ends. A save rewrites the file in place, so each read from its first
  // byte sees the file as it is then.
  const FileHandle file = openForReading(kSlotFileName, Links::kFollow);
  if (!file.isOpen()) {
    writeSlotMessage(console, SlotMessage::kFileUnopenable);
    return;
  }
  Leftover leftover = Leftover::kNone;
  if (const std::optional<SlotMessage> problem = lookForLeftover(file, &leftover)) {
    writeSlotMessage(console, *problem);
    return;
  }
  // It may hold the only whole copy of a slot that the file lacks.
  if (leftover == Leftover::kDiffers) writeSlotMessage(console, SlotMessage::kInterruptedSave);
  const std::optional<int> slot = askSlot(console, kLoadTexts);
  if (!slot) return;
  if (const std::optional<SlotMessage> problem = lockFailure(lockFile(file, LockKind::kShared))) {
    writeSlotMessage(console, *problem);
    return;
  }
  SlotNumbers numbers{};
  switch (readSlotLocked(file, *slot, &numbers)) {
    case SlotRead::kNumbers:
      offerSlot(console, numbers, field, *slot);
      return;
    case SlotRead::kBadLine:
      writeSlotMessage(console, SlotMessage::kBadFormat);
      return;
    case SlotRead::kMissing:  // a short file: nothing to load, nothing said
      return;
    case SlotRead::kReadFailed:
      writeSlotMessage(console, SlotMessage::kFileUnreadable);
      return;
  }
}

SavedSlots readSavedSlots(const std::vector<int>& slots) {
  const FileHandle file = openForReading(kSlotFileName, Links::kFollow);
  if (!file.isOpen()) return {SlotMessage::kFileUnopenable, false, {}};
  // One lock over every slot asked, so that a save cannot land between two
  // of them and the report shows one version of the file.
  if (const std::optional<SlotMessage> problem = lockFailure(lockFile(file, LockKind::kShared))) {
    return {problem, false, {}};
  }
  const FileHandle current = openUnderLock();
  SavedSlots saved;
  saved.interruptedSave = current.isOpen() && findLeftover(current) == Leftover::kDiffers;
  for (const int slot : slots) {
    SlotNumbers numbers{};
    const SlotRead read =
        current.isOpen() ? readSlotUnderLock(current, slot, &numbers) : SlotRead::kReadFailed;
    if (read == SlotRead::kReadFailed) {
      unlockFile(file);
      return {SlotMessage::kFileUnreadable, false, {}};
    }
    saved.slots.push_back({slot, read, toMagicField(numbers)});
  }
  unlockFile(file);
  return saved;
}
