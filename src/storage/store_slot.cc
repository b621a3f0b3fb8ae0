#include "storage/store_slot.h"

#include <optional>
#include <string>
#include <string_view>

#include "console/output.h"
#include "storage/leftover_copy.h"
#include "storage/slot_dialogue.h"
#include "storage/slot_file.h"
#include "storage/slot_line.h"

namespace {

enum class StoreOutcome {
  kSaved,
  kSavedCopyMissing,    // saved, but the copy had gone before it was removed
  kSavedCopyKept,       // saved, but the copy could not be removed
  kCopyUnopenable,      // Error02
  kSlotFileUnwritable,  // Error03
  kCopyUnwritable,      // Error04
  kRewriteFailed,       // Error05
  kSlotFileUnreadable,  // Error06
  kCopyUnreadable,      // Error07
  kInterruptedSave,     // Error08
  kSlotFileBusy,        // Error09
};

// Writes what the outcome says, and tells whether the list was saved.
bool reportOutcome(StoreOutcome outcome) {
  switch (outcome) {
    case StoreOutcome::kSaved:
      return true;
    case StoreOutcome::kSavedCopyMissing:
      writeText("tempfiled.tmpがありません\n削除できませんでした\n");
      return true;
    case StoreOutcome::kSavedCopyKept:
      writeText("tempfiled.tmpが削除できませんでした\n");
      return true;
    case StoreOutcome::kCopyUnopenable:
      writeText("tempfiled.tmpが開けません Error02\n");
      return false;
    case StoreOutcome::kSlotFileUnwritable:
      writeText("magicfield.datが開けません Error03\n");
      return false;
    case StoreOutcome::kCopyUnwritable:
      writeText("tempfiled.tmpに書き込めません Error04\n");
      return false;
    case StoreOutcome::kRewriteFailed:
      writeText("magicfield.datに書き込めません Error05\n");
      return false;
    case StoreOutcome::kSlotFileUnreadable:
      reportSlotFileUnreadable();
      return false;
    case StoreOutcome::kCopyUnreadable:
      writeText("tempfiled.tmpが読み込めません Error07\n");
      return false;
    case StoreOutcome::kInterruptedSave:
      reportInterruptedSave();
      return false;
    case StoreOutcome::kSlotFileBusy:
      reportSlotFileBusy();
      return false;
  }
  return false;
}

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
std::optional<StoreOutcome> makeCopy(const FileHandle& slotFile, off_t* copySize) {
  FileHandle copy = openForWriting(kCopyFileName, Links::kRefuse, true);
  if (!copy.isOpen()) return StoreOutcome::kCopyUnopenable;
  FileWriter writer(copy);
  const bool readWhole = copyLines(slotFile, writer);
  const bool onDisk = finishFile(writer) && syncWorkingDirectory();
  if (readWhole && onDisk) {
    *copySize = writer.written;
    return std::nullopt;
  }
  removeFile(kCopyFileName);
  return readWhole ? StoreOutcome::kCopyUnwritable : StoreOutcome::kSlotFileUnreadable;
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
  int index = 0;
  bool inLine = false;  // some bytes of line `index` have been read
  for (std::string_view piece; !(piece = readLinePiece(reader)).empty();) {
    if (index != slot) {
      writeToFile(to, piece);
    } else if (!inLine) {
      writeToFile(to, slotLine);
    }
    inLine = piece.back() != '\n';
    if (!inLine) ++index;
  }
  if (reader.failed) return false;
  if (inLine) {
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
std::optional<StoreOutcome> rewriteSlotFile(int slot, const MagicField& field, off_t copySize) {
  FileHandle copy = openForReading(kCopyFileName, Links::kRefuse);
  if (!copy.isOpen() || fileSize(copy) != copySize) return StoreOutcome::kCopyUnreadable;
  FileHandle slotFile = openForWriting(kSlotFileName, Links::kFollow, false);
  if (!slotFile.isOpen()) return StoreOutcome::kSlotFileUnwritable;
  FileWriter writer(slotFile);
  const bool readWhole = writeLinesWithSlot(copy, writer, slot, field);
  closeFile(copy);  // only read: its close cannot lose anything
  if (finishFile(writer) && readWhole) return std::nullopt;
  restoreSlotFile();
  return readWhole ? StoreOutcome::kRewriteFailed : StoreOutcome::kCopyUnreadable;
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
      return StoreOutcome::kSaved;
    case Removal::kMissing:
      return StoreOutcome::kSavedCopyMissing;
    case Removal::kFailed:
      matchCopyToSlotFile(slotFile);
      return StoreOutcome::kSavedCopyKept;
  }
  return StoreOutcome::kSavedCopyKept;
}

StoreOutcome storeLocked(const FileHandle& slotFile, int slot, const MagicField& field) {
  switch (findLeftover(slotFile)) {
    case Leftover::kNone:
      break;
    case Leftover::kSameFile:  // emptying the copy would empty the file itself
      return StoreOutcome::kCopyUnopenable;
    case Leftover::kDiffers:
      return StoreOutcome::kInterruptedSave;
    case Leftover::kSlotFileUnreadable:
      return StoreOutcome::kSlotFileUnreadable;
  }
  off_t copySize = 0;
  if (const auto failure = makeCopy(slotFile, &copySize)) return *failure;
  if (const auto failure = rewriteSlotFile(slot, field, copySize)) return *failure;
  return removeCopy(slotFile);
}

// The file stays open for reading, and so locked, from before the leftover
// check until the copy is gone or the failure is dealt with: the rewrite
// writes through a descriptor of its own, and the lock belongs to this one.
StoreOutcome store(int slot, const MagicField& field) {
  const FileHandle slotFile = openForReading(kSlotFileName, Links::kFollow);
  if (!slotFile.isOpen()) return StoreOutcome::kSlotFileUnreadable;
  if (lockFile(slotFile, LockKind::kExclusive) == LockResult::kBusy) {
    return StoreOutcome::kSlotFileBusy;
  }
  return storeLocked(slotFile, slot, field);
}

}  // namespace

// The lock is let go before anything is written to the console.
bool storeSlot(int slot, const MagicField& field) { return reportOutcome(store(slot, field)); }
