// Reading and writing files through a buffer: in chunks,
// line by line without holding a line whole, and compared with the bytes
// they should hold. The same on every platform, over file.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/file.h"

// Reads a file in chunks, and splits it into lines where asked to.
struct FileReader {
  explicit FileReader(const FileHandle& file);

  PlatformFile* file;
  std::vector<char> buffer;
  std::size_t position = 0;
  std::size_t length = 0;
  bool failed = false;  // a read gave an error; the reader then stays at its end
};

// The next bytes of the file, as many as are at hand but at most `limit`;
// empty at the end of the file or after a failure.
std::string_view readChunk(FileReader& reader, std::size_t limit = std::string_view::npos);

// The next piece of the current line: up to and including its line end when
// that comes before the buffer runs out. A line of any length arrives in as
// many pieces as it takes. Empty at the end of the file or after a failure.
std::string_view readLinePiece(FileReader& reader);

// One piece of a line, as walkLines hands it on.
struct LinePiece {
  int line = 0;          // the line's index, from 0
  std::string_view raw;  // as read, with the line end when the line ends here
  bool startsLine = false;

  bool endsLine() const { return raw.back() == '\n'; }
  std::string_view text() const { return endsLine() ? raw.substr(0, raw.size() - 1) : raw; }
};

// Where walkLines stopped: after `lines` whole lines, with some bytes of the
// next one read when `openLine`; `failed` when reading failed.
struct LineWalk {
  int lines = 0;
  bool openLine = false;
  bool failed = false;
};

// Reads the file from where the reader stands and hands every piece of its
// lines to `visit`, which returns false to stop the walk there. No line is
// ever held whole.
template <typename Visit>
LineWalk walkLines(FileReader& reader, Visit visit) {
  LineWalk walk;
  for (LinePiece piece; !(piece.raw = readLinePiece(reader)).empty();) {
    piece.line = walk.lines;
    piece.startsLine = !walk.openLine;
    walk.openLine = !piece.endsLine();
    if (!walk.openLine) ++walk.lines;
    if (!visit(piece)) return walk;
  }
  walk.failed = reader.failed;
  return walk;
}

// Writes to a file through a buffer; the first failure sticks, and nothing
// more is written after it.
struct FileWriter {
  explicit FileWriter(FileHandle& file) : file(file) {}

  FileHandle& file;
  std::string pending;
  std::uint64_t written = 0;  // bytes handed to the file so far, pending ones included
  bool failed = false;
};

void writeToFile(FileWriter& writer, std::string_view bytes);

// Writes what is pending, cuts the file where its bytes end (some file
// systems ignore the emptying at the open), flushes it to disk and closes
// it; true when every step worked, so that the file is known to be whole on
// disk.
bool finishFile(FileWriter& writer);

// Compares a file, read from where it stands, with the bytes it should
// hold, handed over in pieces.
struct FileMatcher {
  explicit FileMatcher(const FileHandle& file) : reader(file) {}

  FileReader reader;
  bool differs = false;  // a byte differed, or the file ended first
};

void matchBytes(FileMatcher& matcher, std::string_view bytes);

// True when the file held the bytes handed over and nothing after them.
bool matchedToEnd(FileMatcher& matcher);
