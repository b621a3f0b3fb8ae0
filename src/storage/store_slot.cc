#include "storage/store_slot.h"

#include <string>
#include <string_view>

#include "storage/slot_file.h"
#include "storage/slot_line.h"

namespace {

// What stops a save; nullopt when nothing does.
using StoreFailure = std::optional<SlotMessage>;

enum class Comparison { kEqual, kDifferent, kOriginalUnreadable, kCopyUnreadable };

// Whether `copy` holds the lines of `original`: its bytes exactly, or with
// the line end that a copy adds to a last line without one.
Comparison compareWithCopy(const FileHandle& original, const FileHandle& copy) {
  FileReader from(original);
  FileReader to(copy);
  char lastByte = '\n';  // an empty file ends where a line would begin
  for (std::string_view chunk; !(chunk = readChunk(from)).empty();) {
    lastByte = chunk.back();
    while (!chunk.empty()) {
      const std::string_view piece = readChunk(to, chunk.size());
      if (to.failed) return Comparison::kCopyUnreadable;
      if (piece.empty() || !chunk.starts_with(piece)) return Comparison::kDifferent;
      chunk.remove_prefix(piece.size());
    }
  }
  if (from.failed) return Comparison::kOriginalUnreadable;
  std::string_view rest = readChunk(to, 1);
  if (lastByte != '\n' && rest == "\n") rest = readChunk(to, 1);
  if (to.failed) return Comparison::kCopyUnreadable;
  return rest.empty() ? Comparison::kEqual : Comparison::kDifferent;
}

// A copy left by an earlier save that differs from the file is what an
// interrupted save leaves, and it may be the only whole copy of the lines:
// it is not to be touched. One that cannot be read is left to the open
// for writing, which then fails or empties it.
StoreFailure checkLeftover(const FileHandle& slotFile) {
  const FileHandle copy = openForReading(kCopyFileName, Links::kRefuse);
  if (!copy.isOpen()) return std::nullopt;
  // Both names on one file (a hard link): emptying the copy would empty
  // the file itself.
  if (mayBeSameFile(slotFile, copy)) return SlotMessage::kCopyUnopenable;
  switch (compareWithCopy(slotFile, copy)) {
    case Comparison::kEqual:
    case Comparison::kCopyUnreadable:
      break;
    case Comparison::kDifferent:
      return SlotMessage::kInterruptedSave;
    case Comparison::kOriginalUnreadable:
      return SlotMessage::kFileUnreadable;
  }
  if (!rewindFile(slotFile)) return SlotMessage::kFileUnreadable;
  return std::nullopt;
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
// made whole is removed again.
StoreFailure makeCopy(const FileHandle& slotFile, off_t* copySize) {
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
// open and still the size it was written with.
StoreFailure rewriteSlotFile(int slot, const MagicField& field, off_t copySize) {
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

StoreFailure store(int slot, const MagicField& field) {
  FileHandle slotFile = openForReading(kSlotFileName, Links::kFollow);
  if (!slotFile.isOpen()) return SlotMessage::kFileUnreadable;
  if (const StoreFailure failure = checkLeftover(slotFile)) return failure;
  off_t copySize = 0;
  if (const StoreFailure failure = makeCopy(slotFile, &copySize)) return failure;
  closeFile(slotFile);  // only read: its close cannot lose anything
  return rewriteSlotFile(slot, field, copySize);
}

}  // namespace

StoreOutcome storeSlot(int slot, const MagicField& field) {
  if (const StoreFailure failure = store(slot, field)) return {false, failure};
  // The file is rewritten and on disk; a copy that stays is only a spare.
  if (!removeFile(kCopyFileName)) return {true, SlotMessage::kCopyGone};
  return {true, std::nullopt};
}
