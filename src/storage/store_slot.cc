#include "storage/store_slot.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "storage/leftover_copy.h"
#include "storage/slot_file.h"
#include "storage/slot_line.h"

namespace {

// What stops a save; nullopt when nothing does.
using StoreFailure = std::optional<SlotMessage>;

StoreOutcome failed(SlotMessage message) { return {false, message}; }

// Every byte of `from` into the writer, and a line end after a last line
// that has none. False when reading failed; the writer keeps its own
// failure.
bool copyLines(const FileHandle& from, FileWriter& to) {
  FileReader reader(from);
  char lastByte = '\n';
  for (std::string_view chunk; !(chunk = readChunk(reader)).empty();) {
    writeToFile(to, chunk);
    lastByte = chunk.back();
  }
  if (lastByte != '\n') writeToFile(to, "\n");
  return !reader.failed;
}

// Copies the file into the copy and makes sure the copy is whole on disk,
// name included, before the file may be emptied. A copy that could not be
// made whole is removed again. Nothing when it worked, else the failure.
StoreFailure makeCopy(const FileHandle& slotFile, std::uint64_t* copySize) {
  FileHandle copy = openForWriting(kCopyFileName, Links::kRefuse, true);
  if (!copy.isOpen()) return SlotMessage::kCopyUnopenable;
  FileWriter writer(copy);
  const bool readWhole = copyLines(slotFile, writer);
  const bool onDisk = finishFile(writer) && syncWorkingDirectory();
  if (readWhole && onDisk) {
    *copySize = writer.written;
    return std::nullopt;
  }
  removeFile(kCopyFileName);
  return readWhole ? SlotMessage::kCopyUnwritable : SlotMessage::kFileUnreadable;
}

// What stands in a file too short to hold the slot, at a line it lacks.
std::string missingLine(int index, int slot, const std::string& slotLine) {
  if (index == 0) return "\n";  // an empty header
  if (index == slot) return slotLine;
  std::string emptySlot;
  writeSlotLine(emptySlot, MagicField{}, index);
  return emptySlot;
}

// The lines of the copy with line `slot` replaced by the list's slot line,
// and the lines up to it added when the copy is shorter. False when reading
// the copy failed.
bool writeLinesWithSlot(const FileHandle& copy, FileWriter& to, int slot, const MagicField& field) {
  std::string slotLine;
  writeSlotLine(slotLine, field, slot);
  FileReader reader(copy);
  const LineWalk walk = walkLines(reader, [&](const LinePiece& piece) {
    if (piece.line != slot) {
      writeToFile(to, piece.raw);
    } else if (piece.startsLine) {
      writeToFile(to, slotLine);
    }
    return true;
  });
  if (walk.failed) return false;
  int index = walk.lines;
  if (walk.openLine) {
    if (index != slot) writeToFile(to, "\n");
    ++index;
  }
  for (; index <= slot; ++index) writeToFile(to, missingLine(index, slot, slotLine));
  return true;
}

// After a failed rewrite the file gets its lines back from the copy. The
// copy goes only when the file is known to be whole again.
void restoreSlotFile() {
  const FileHandle copy = openForReading(kCopyFileName, Links::kRefuse);
  if (!copy.isOpen()) return;
  FileHandle slotFile = openForWriting(kSlotFileName, Links::kFollow, false);
  if (!slotFile.isOpen()) return;
  FileWriter writer(slotFile);
  const bool readWhole = copyLines(copy, writer);
  if (finishFile(writer) && readWhole) removeFile(kCopyFileName);
}

// Rewrites the file from the copy, flushed to disk before the copy may go.
// The file is opened for writing, and so emptied, only once the copy is
// open and still the size it was written with. Nothing when it worked,
// else the failure.
StoreFailure rewriteSlotFile(int slot, const MagicField& field, std::uint64_t copySize) {
  FileHandle copy = openForReading(kCopyFileName, Links::kRefuse);
  if (!copy.isOpen() || fileSize(copy) != copySize) return SlotMessage::kCopyUnreadable;
  FileHandle slotFile = openForWriting(kSlotFileName, Links::kFollow, false);
  if (!slotFile.isOpen()) return SlotMessage::kFileUnwritable;
  FileWriter writer(slotFile);
  const bool readWhole = writeLinesWithSlot(copy, writer, slot, field);
  closeFile(copy);  // only read: its close cannot lose anything
  if (finishFile(writer) && readWhole) return std::nullopt;
  restoreSlotFile();
  return readWhole ? SlotMessage::kRewriteFailed : SlotMessage::kCopyUnreadable;
}

// A copy that stays after the file was rewritten is made a copy of the new
// file, so that the next save takes it for the spare it is and not for what
// an interrupted save leaves. The file is whole on disk all the while.
void matchCopyToSlotFile(const FileHandle& slotFile) {
  if (!rewindFile(slotFile)) return;
  FileHandle copy = openForWriting(kCopyFileName, Links::kRefuse, false);
  if (!copy.isOpen()) return;
  FileWriter writer(copy);
  copyLines(slotFile, writer);
  finishFile(writer);
}

// The file is rewritten and on disk; the copy is only a spare now.
StoreOutcome removeCopy(const FileHandle& slotFile) {
  switch (removeFile(kCopyFileName)) {
    case Removal::kRemoved:
      return {true, std::nullopt};
    case Removal::kMissing:
      return {true, SlotMessage::kCopyGone};
    case Removal::kFailed:
      matchCopyToSlotFile(slotFile);
      return {true, SlotMessage::kCopyKept};
  }
  return {true, SlotMessage::kCopyKept};
}

StoreOutcome storeLocked(const FileHandle& slotFile, int slot, const MagicField& field) {
  switch (findLeftover(slotFile)) {
    case Leftover::kNone:
      break;
    case Leftover::kSameFile:  // emptying the copy would empty the file itself
      return failed(SlotMessage::kCopyUnopenable);
    case Leftover::kDiffers:
      return failed(SlotMessage::kInterruptedSave);
    case Leftover::kSlotFileUnreadable:
      return failed(SlotMessage::kFileUnreadable);
  }
  std::uint64_t copySize = 0;
  if (const StoreFailure failure = makeCopy(slotFile, &copySize)) return failed(*failure);
  if (const StoreFailure failure = rewriteSlotFile(slot, field, copySize)) {
    return failed(*failure);
  }
  return removeCopy(slotFile);
}

}  // namespace

// The file stays open, and so locked, from before the leftover check until
// the copy is gone or the failure is dealt with: the rewrite writes through
// a descriptor of its own, and the lock belongs to this one.
StoreOutcome storeSlot(int slot, const MagicField& field) {
  LockKind kind = LockKind::kExclusive;
  const FileHandle slotFile = openForSaving(kSlotFileName, &kind);
  if (!slotFile.isOpen()) return failed(SlotMessage::kFileUnreadable);
  if (const StoreFailure failure = lockFailure(lockFile(slotFile, kind))) return failed(*failure);
  return storeLocked(slotFile, slot, field);
}
