#include "storage/save.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/file.h"
#include "files/file_buffers.h"
#include "storage/file_layout.h"
#include "storage/leftover_copy.h"
#include "storage/slot_line.h"

namespace {

// What stops a save; nullopt when nothing does.
using StoreFailure = std::optional<SlotProblem>;

StoreOutcome failed(SlotProblem problem) { return {problem}; }

// Where the bytes a save produces go: into a file, or to be compared with
// what a file holds.
auto into(FileWriter& writer) {
  return [&writer](std::string_view bytes) { writeToFile(writer, bytes); };
}

auto against(FileMatcher& matcher) {
  return [&matcher](std::string_view bytes) { matchBytes(matcher, bytes); };
}

// Every byte of `from`, from where it stands, and a line end after a last
// line that has none. False when reading failed.
template <typename Sink>
bool copyLines(const FileHandle& from, Sink to) {
  FileReader reader(from);
  char lastByte = '\n';
  for (std::string_view chunk; !(chunk = readChunk(reader)).empty();) {
    to(chunk);
    lastByte = chunk.back();
  }
  if (lastByte != '\n') to("\n");
  return !reader.failed;
}

// What stands in a file too short to hold the slot, at a line it lacks.
std::string missingLine(int index, int slot, const std::string& slotLine) {
  if (index == 0) return "\n";  // an empty header
  if (index == slot) return slotLine;
  std::string emptySlot;
  writeSlotLine(emptySlot, MagicField{}, index);
  return emptySlot;
}

// The lines of the copy, from its first byte, with line `slot` replaced by
// the list's slot line, and the lines up to it added when the copy is
// shorter. False when reading the copy failed.
template <typename Sink>
bool linesWithSlot(const FileHandle& copy, int slot, const MagicField& field, Sink to) {
  if (!rewindFile(copy)) return false;
  std::string slotLine;
  writeSlotLine(slotLine, field, slot);
  FileReader reader(copy);
  const LineWalk walk = walkLines(reader, [&](const LinePiece& piece) {
    if (piece.line != slot) {
      to(piece.raw);
    } else if (piece.startsLine) {
      to(std::string_view(slotLine));
    }
    return true;
  });
  if (walk.failed) return false;
  int index = walk.lines;
  if (walk.openLine) {
    if (index != slot) to("\n");
    ++index;
  }
  for (; index <= slot; ++index) to(std::string_view(missingLine(index, slot, slotLine)));
  return true;
}

// Whether the file reads back, through an open file of its own, as exactly
// the bytes `produce` hands its sink. A file system may say a write worked
// and keep something else.
template <typename Produce>
bool readsBack(const char* name, Links links, Produce produce) {
  const FileHandle file = openForReading(name, links);
  if (!file.isOpen()) return false;
  FileMatcher matcher(file);
  return produce(against(matcher)) && matchedToEnd(matcher);
}

// A copy left empty by an open that failed half way, as a full disk does
// on Windows, holds no lines and would only stop the next save.
void removeIfEmpty(const char* name) {
  FileHandle file = openForReading(name, Links::kRefuse);
  if (!file.isOpen() || fileSize(file) != std::uint64_t{0}) return;
  closeFile(file);
  removeFile(name);
}

// Writes the copy and makes sure it is whole on disk, name included.
StoreFailure writeCopy(const FileHandle& slotFile) {
  FileHandle written = openForWriting(kCopyFileName, Links::kRefuse, true);
  if (!written.isOpen()) {
    removeIfEmpty(kCopyFileName);
    return SlotProblem::kCopyUnopenable;
  }
  FileWriter writer(written);
  const bool readWhole = copyLines(slotFile, into(writer));
  const bool onDisk = finishFile(writer) && syncWorkingDirectory();
  if (!readWhole) return SlotProblem::kFileUnreadable;
  if (!onDisk) return SlotProblem::kCopyUnwritable;
  return std::nullopt;
}

// Opens the copy again by its name, and checks that it reads back as the
// file's lines.
StoreFailure openCheckedCopy(const FileHandle& slotFile, FileHandle* copy) {
  *copy = openForReading(kCopyFileName, Links::kRefuse);
  if (!copy->isOpen()) return SlotProblem::kCopyUnreadable;
  FileMatcher matcher(*copy);
  if (!rewindFile(slotFile) || !copyLines(slotFile, against(matcher))) {
    return SlotProblem::kFileUnreadable;
  }
  if (matchedToEnd(matcher)) return std::nullopt;
  return matcher.reader.failed ? SlotProblem::kCopyUnreadable : SlotProblem::kCopyUnwritable;
}

// The copy, whole on disk and read back, all before the file may be
// emptied. Nothing when it worked, with the copy open in `copy`; else the
// failure, with no copy of this save's left.
StoreFailure makeCopy(const FileHandle& slotFile, FileHandle* copy) {
  StoreFailure failure = writeCopy(slotFile);
  if (!failure) failure = openCheckedCopy(slotFile, copy);
  // A copy that could not be opened for writing is not this save's.
  if (!failure || failure == SlotProblem::kCopyUnopenable) return failure;
  closeFile(*copy);
  removeFile(kCopyFileName);  // the file is untouched and whole: no copy is needed
  return failure;
}

// After a failed rewrite the file gets its lines back from the copy. The
// copy goes only when the file reads back whole again.
void restoreSlotFile(FileHandle& copy) {
  if (!rewindFile(copy)) return;
  FileHandle slotFile = openForWriting(kSlotFileName, Links::kFollow, false);
  if (!slotFile.isOpen()) return;
  FileWriter writer(slotFile);
  const bool readWhole = copyLines(copy, into(writer));
  if (!finishFile(writer) || !readWhole) return;
  const bool whole = readsBack(kSlotFileName, Links::kFollow, [&](auto sink) {
    return rewindFile(copy) && copyLines(copy, sink);
  });
  closeFile(copy);  // only read: its close cannot lose anything
  if (whole) removeFile(kCopyFileName);
}

// Rewrites the file from the copy, flushed to disk and read back before the
// copy may go. Nothing when it worked, else the failure.
StoreFailure rewriteSlotFile(FileHandle& copy, int slot, const MagicField& field) {
  FileHandle slotFile = openForWriting(kSlotFileName, Links::kFollow, false);
  if (!slotFile.isOpen()) return SlotProblem::kFileUnwritable;
  FileWriter writer(slotFile);
  const bool readWhole = linesWithSlot(copy, slot, field, into(writer));
  const bool onDisk = finishFile(writer);
  if (readWhole && onDisk && readsBack(kSlotFileName, Links::kFollow, [&](auto sink) {
        return linesWithSlot(copy, slot, field, sink);
      })) {
    return std::nullopt;
  }
  restoreSlotFile(copy);
  return !readWhole ? SlotProblem::kCopyUnreadable
         : !onDisk  ? SlotProblem::kRewriteFailed
                    : SlotProblem::kNotKept;
}

// A copy that stays after the file was rewritten is made a copy of the new
// file, so that the next save takes it for the spare it is and not for what
// an interrupted save leaves. The file is whole on disk all the while, and
// opened afresh: where a rewrite lands as a new file, an open file from
// before still shows the old one.
void matchCopyToSlotFile() {
  const FileHandle slotFile = openForReading(kSlotFileName, Links::kFollow);
  if (!slotFile.isOpen()) return;
  FileHandle copy = openForWriting(kCopyFileName, Links::kRefuse, false);
  if (!copy.isOpen()) return;
  FileWriter writer(copy);
  copyLines(slotFile, into(writer));
  finishFile(writer);
}

// The file is rewritten and on disk; the copy is only a spare now.
StoreOutcome removeCopy() {
  switch (removeFile(kCopyFileName)) {
    case Removal::kRemoved:
      return {std::nullopt, CopyEnd::kRemoved};
    case Removal::kMissing:
      return {std::nullopt, CopyEnd::kGone};
    case Removal::kFailed:
      matchCopyToSlotFile();
      return {std::nullopt, CopyEnd::kKept};
  }
  return {std::nullopt, CopyEnd::kKept};
}

StoreOutcome storeLocked(const FileHandle& slotFile, int slot, const MagicField& field) {
  switch (findLeftover(slotFile)) {
    case Leftover::kNone:
    case Leftover::kEmpty:  // the copy about to be written replaces it
      break;
    case Leftover::kSameFile:  // emptying the copy would empty the file itself
      return failed(SlotProblem::kCopyUnopenable);
    case Leftover::kDiffers:
      return failed(SlotProblem::kInterruptedSave);
    case Leftover::kSlotFileUnreadable:
      return failed(SlotProblem::kFileUnreadable);
  }
  FileHandle copy;
  if (const StoreFailure failure = makeCopy(slotFile, &copy)) return failed(*failure);
  if (const StoreFailure failure = rewriteSlotFile(copy, slot, field)) return failed(*failure);
  closeFile(copy);  // before its name goes, which Windows may otherwise delay
  return removeCopy();
}

}  // namespace

bool slotFileOpens() {
  FileHandle file = openForReading(kSlotFileName, Links::kFollow);
  const bool opens = file.isOpen();
  if (opens) closeFile(file);  // read only: nothing to lose when this close fails
  return opens;
}

// The saving file stays open, and so locked, from before the leftover check
// until the copy is gone or the failure is dealt with: the rewrite writes
// through a descriptor of its own, and the lock belongs to the saving file
// (its guard, on FUSE).
StoreOutcome storeSlot(int slot, const MagicField& field) {
  const SavingFile saving = openForSaving(kSlotFileName);
  if (!saving.file.isOpen()) return failed(SlotProblem::kFileUnreadable);
  if (const StoreFailure failure = lockFailure(saving.lock)) return failed(*failure);
  StoreOutcome outcome = storeLocked(saving.file, slot, field);
  // What failed once another took the lock failed for the lock's sake.
  if (outcome.problem && saving.lock == LockResult::kLocked && !lockStillHeld(saving.file)) {
    outcome.problem = SlotProblem::kLockFailed;
  }
  if (saving.access == SaveAccess::kOneWay) outcome.folder = SaveFolder::kOneWay;
  return outcome;
}
