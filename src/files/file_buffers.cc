/*
 * Moves file contents through 64 KiB buffers over the platform's read, write, cut and sync calls.
 * Readers hand out views into their own buffer, which the next refill overwrites, so a piece must
 * be used or copied before the next is asked for. Writers gather bytes until a chunk is full, and
 * finishFile must be called to send the rest.
 */
#include "files/file_buffers.h"

#include <algorithm>
#include <cstring>

#include "files/file_platform.h"

namespace {

// Large enough that a long file moves in few system calls, small enough
// that neither file is ever held in memory whole.
constexpr std::size_t kChunkSize = std::size_t{64} << 10;

bool flushPending(FileWriter& writer) {
  if (!writer.failed && !writeAllToFile(*writer.file.platformFile(), writer.pending))
    writer.failed = true;
  writer.pending.clear();
  return !writer.failed;
}

// True when unread bytes are at hand, reading more only once the buffer is used up.
bool fill(FileReader& reader) {
  if (reader.position < reader.length) return true;
  if (reader.failed) return false;
  const std::ptrdiff_t count =
      readFromFile(*reader.file, reader.buffer.data(), reader.buffer.size());
  if (count < 0) reader.failed = true;
  if (count <= 0) return false;
  reader.position = 0;
  reader.length = static_cast<std::size_t>(count);
  return true;
}

}  // namespace

// Only the raw pointer is kept, so the handle must stay open as long as the reader is used.
FileReader::FileReader(const FileHandle& file) : file(file.platformFile()), buffer(kChunkSize) {}

std::string_view readChunk(FileReader& reader, std::size_t limit) {
  if (!fill(reader)) return {};
  const std::size_t size = std::min(limit, reader.length - reader.position);
  const std::string_view chunk(reader.buffer.data() + reader.position, size);
  reader.position += size;
  return chunk;
}

std::string_view readLinePiece(FileReader& reader) {
  if (!fill(reader)) return {};
  const char* start = reader.buffer.data() + reader.position;
  const std::size_t available = reader.length - reader.position;
  // With "ab\ncd" at hand the line end is at 2, so the piece is the 3 bytes "ab\n".
  const auto* lineEnd = static_cast<const char*>(std::memchr(start, '\n', available));
  // The line end belongs to its line.
  const std::size_t size =
      lineEnd == nullptr ? available : static_cast<std::size_t>(lineEnd - start) + 1;
  reader.position += size;
  return {start, size};
}

void writeToFile(FileWriter& writer, std::string_view bytes) {
  if (writer.failed) return;
  writer.pending.append(bytes);
  writer.written += bytes.size();
  if (writer.pending.size() >= kChunkSize) flushPending(writer);
}

bool finishFile(FileWriter& writer) {
  const bool written =
      flushPending(writer) && cutFileAt(*writer.file.platformFile(), writer.written);
  const bool synced = written && syncFile(*writer.file.platformFile());
  // Closed even when a step before it failed.
  const bool closed = closeFile(writer.file);
  return written && synced && closed;
}

void matchBytes(FileMatcher& matcher, std::string_view bytes) {
  while (!matcher.differs && !bytes.empty()) {
    // May be shorter than asked: with 4 bytes left in the buffer, 10 are compared as 4 and then 6.
    const std::string_view piece = readChunk(matcher.reader, bytes.size());
    if (piece.empty() || !bytes.starts_with(piece)) matcher.differs = true;
    bytes.remove_prefix(piece.size());
  }
}

bool matchedToEnd(FileMatcher& matcher) {
  // An empty chunk also follows a failed read, hence the last check.
  return !matcher.differs && readChunk(matcher.reader, 1).empty() && !matcher.reader.failed;
}
