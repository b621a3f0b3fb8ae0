#include "storage/leftover_copy.h"

#include <string_view>

namespace {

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

}  // namespace

// A copy that cannot be read is left to whoever opens it next: a save's
// open for writing then fails or empties it.
Leftover findLeftover(const FileHandle& slotFile) {
  const FileHandle copy = openForReading(kCopyFileName, Links::kRefuse);
  if (!copy.isOpen()) return Leftover::kNone;
  if (mayBeSameFile(slotFile, copy)) return Leftover::kSameFile;
  switch (compareWithCopy(slotFile, copy)) {
    case Comparison::kEqual:
    case Comparison::kCopyUnreadable:
      break;
    case Comparison::kDifferent:
      return Leftover::kDiffers;
    case Comparison::kOriginalUnreadable:
      return Leftover::kSlotFileUnreadable;
  }
  return rewindFile(slotFile) ? Leftover::kNone : Leftover::kSlotFileUnreadable;
}
