#include "storage/leftover_copy.h"

#include <string_view>

#include "files/file_buffers.h"
#include "storage/file_layout.h"

namespace {

enum class Comparison { kEqual, kDifferent, kOriginalUnreadable, kCopyUnreadable };

// Whether `copy` holds the lines of `original`: its bytes exactly, or with
// the line end that a copy adds to a last line without one.
Comparison compareWithCopy(const FileHandle& original, const FileHandle& copy) {
  FileReader from(original);
  FileMatcher to(copy);
  char lastByte = '\n';  // an empty file ends where a line would begin
  for (std::string_view chunk; !to.differs && !(chunk = readChunk(from)).empty();) {
    lastByte = chunk.back();
    matchBytes(to, chunk);
  }
  if (to.reader.failed) return Comparison::kCopyUnreadable;
  if (to.differs) return Comparison::kDifferent;
  if (from.failed) return Comparison::kOriginalUnreadable;
  std::string_view rest = readChunk(to.reader, 1);
  if (lastByte != '\n' && rest == "\n") rest = readChunk(to.reader, 1);
  if (to.reader.failed) return Comparison::kCopyUnreadable;
  return rest.empty() ? Comparison::kEqual : Comparison::kDifferent;
}

}  // namespace

// A copy that cannot be read is left to whoever opens it next: a save's
// open for writing then fails or empties it.
Leftover findLeftover(const FileHandle& slotFile) {
  const FileHandle copy = openForReading(kCopyFileName, Links::kRefuse);
  if (!copy.isOpen()) return Leftover::kNone;
  if (mayBeSameFile(slotFile, copy)) return Leftover::kSameFile;
  if (fileSize(copy) == std::uint64_t{0}) return Leftover::kEmpty;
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
