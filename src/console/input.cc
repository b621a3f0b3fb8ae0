#include "console/input.h"

#include <cstring>

#include "console/platform.h"
#include "text/number.h"

namespace {

// isBlank as a table, for the loop that runs over every byte of a word.
constexpr std::array<bool, 256> kBlankByte = [] {
  std::array<bool, 256> table{};
  for (int byte = 0; byte < 256; ++byte) table[byte] = isBlank(static_cast<char>(byte));
  return table;
}();

// Makes sure a byte is buffered; false at the end of input or on an error.
bool fill(InputStream& in) {
  if (in.position < in.length) return true;
  if (in.ended) return false;
  const std::ptrdiff_t count = in.device->read(in.buffer.data(), in.buffer.size());
  if (count <= 0) {
    in.ended = true;
    return false;
  }
  in.position = 0;
  in.length = static_cast<std::size_t>(count);
  return true;
}

std::optional<char> peek(InputStream& in) {
  if (!fill(in)) return std::nullopt;
  return in.buffer[in.position];
}

void advance(InputStream& in) {
  in.atLineStart = in.buffer[in.position] == '\n';
  ++in.position;
}

std::optional<char> take(InputStream& in) {
  const std::optional<char> byte = peek(in);
  if (byte) advance(in);
  return byte;
}

std::optional<char> skipBlanks(InputStream& in) {
  for (;;) {
    const std::optional<char> byte = peek(in);
    if (!byte || !isBlank(*byte)) return byte;
    advance(in);
  }
}

}  // namespace

InputStream openInputStream(ConsoleDevice& device) {
  InputStream in;
  in.device = &device;
  in.interactive = device.interactive();
  return in;
}

void discardPendingInput(InputStream& in) {
  if (in.interactive) {
    // Everything typed ahead goes: what is buffered here and what the
    // terminal still holds, so no answer can be typed before its prompt.
    in.position = in.length;
    in.device->dropTypedAhead();
    in.atLineStart = true;
    return;
  }
  // Skips to the next newline a buffer at a time: the rest of a line can be
  // very long and none of it is needed.
  while (!in.atLineStart && fill(in)) {
    const char* start = in.buffer.data() + in.position;
    const std::size_t left = in.length - in.position;
    const void* newline = std::memchr(start, '\n', left);
    if (newline == nullptr) {
      in.position = in.length;
      continue;
    }
    in.position += static_cast<std::size_t>(static_cast<const char*>(newline) - start) + 1;
    in.atLineStart = true;
  }
}

std::optional<char> nextAnswer(InputStream& in) {
  if (!skipBlanks(in)) return std::nullopt;
  return take(in);
}

std::optional<std::string> nextAnswerCharacter(InputStream& in, ConsoleEncoding encoding) {
  const std::optional<char> first = nextAnswer(in);
  if (!first) return std::nullopt;
  std::string character(1, *first);
  // Bytes of the answer's own line, whose rest the next read drops anyway;
  // the line end itself stays unread.
  const std::size_t length = characterLengthFromLead(*first, encoding);
  while (character.size() < length) {
    const std::optional<char> next = peek(in);
    if (!next || *next == '\n') break;
    character += *next;
    advance(in);
  }
  character.resize(firstCharacterLength(character, encoding));
  return character;
}

std::optional<Word> nextWord(InputStream& in) {
  const std::optional<char> first = skipBlanks(in);
  if (!first) return std::nullopt;
  Word word;
  word.first = *first;
  NumberScan scan;
  // A buffer at a time: a word may be as long as the input.
  while (fill(in)) {
    const char* bytes = in.buffer.data();
    std::size_t position = in.position;
    while (position < in.length && scan.phase != NumberScan::Phase::kDone &&
           !isBlank(bytes[position])) {
      feedNumberScan(scan, bytes[position]);
      ++position;
    }
    while (position < in.length && !kBlankByte[static_cast<unsigned char>(bytes[position])]) {
      ++position;
    }
    in.atLineStart = false;  // the word's bytes are never newlines
    in.position = position;
    if (position < in.length) break;  // the blank after the word stays unread
  }
  word.number = numberScanValue(scan);
  return word;
}

std::optional<char> nextRawCharacter(InputStream& in) { return take(in); }
