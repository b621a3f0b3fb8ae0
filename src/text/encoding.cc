#include "text/encoding.h"

#include <array>
#include <span>

namespace {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

// The characters wcwidth gives two columns: East Asian wide and full-width,
// as the C library's wcwidth gives them (tests/e2e/table_columns_test.cc
// measures every table against it). The page's terminal (web/terminal.js)
// draws by xterm.js's Unicode 11 widths instead, which give the hexagrams
// U+4DC0-4DFF one column: on purpose, since the program writes none of them.
constexpr std::array<CodePointRange, 13> kWideRanges = {{
    {0x1100, 0x115F},    // Hangul leading consonants
    {0x2329, 0x232A},    // angle brackets
    {0x2E80, 0x303E},    // CJK radicals, symbols and punctuation
    {0x3040, 0xA4CF},    // kana, CJK ideographs, Yi
    {0xAC00, 0xD7A3},    // Hangul syllables
    {0xF900, 0xFAFF},    // CJK compatibility ideographs
    {0xFE10, 0xFE19},    // vertical forms
    {0xFE30, 0xFE6F},    // CJK compatibility forms, small forms
    {0xFF00, 0xFF60},    // full-width forms
    {0xFFE0, 0xFFE6},    // full-width signs
    {0x1F300, 0x1F64F},  // pictographs and emoticons
    {0x20000, 0x2FFFD},  // CJK extensions
    {0x30000, 0x3FFFD},
}};

bool isWide(char32_t codePoint) {
  for (const CodePointRange& range : kWideRanges) {
    if (codePoint >= range.first && codePoint <= range.last) return true;
  }
  return false;
}

constexpr unsigned kContinuationMask = 0xC0;
constexpr unsigned kContinuationBits = 0x80;
constexpr unsigned kAsciiLimit = 0x80;
constexpr unsigned kPayloadBits = 6;
constexpr unsigned kPayloadMask = 0x3F;
constexpr unsigned kLongestSequence = 4;

// The code points of UTF-8 text, each passed to `visit`; a broken sequence
// gives what its bytes spell.
template <typename Visit>
void forEachCodePoint(std::string_view utf8, Visit visit) {
  std::size_t index = 0;
  while (index < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[index++]);
    if (lead < kAsciiLimit) {
      visit(char32_t{lead});
      continue;
    }
    // The lead byte's high bits count the sequence's bytes; the rest are payload.
    unsigned length = 0;
    while (length < kLongestSequence && ((lead << length) & kAsciiLimit) != 0) ++length;
    char32_t codePoint = lead & (kPayloadMask >> (length - 1));
    for (unsigned more = 1; more < length && index < utf8.size(); ++more) {
      const auto next = static_cast<unsigned char>(utf8[index]);
      if ((next & kContinuationMask) != kContinuationBits) break;
      codePoint = (codePoint << kPayloadBits) | (next & kPayloadMask);
      ++index;
    }
    visit(codePoint);
  }
}

struct ByteRange {
  unsigned char first;
  unsigned char last;
};

bool holds(ByteRange range, char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value >= range.first && value <= range.last;
}

// One form of character longer than a byte: the lead byte's range, the
// second byte's, the range of any bytes after, and how many bytes in all.
struct Sequence {
  ByteRange lead;
  ByteRange second;
  ByteRange later;
  std::size_t length;
};

constexpr ByteRange kUtf8Continuation = {0x80, 0xBF};

// UTF-8's well-formed sequences: no overlong form, no surrogate, nothing
// past U+10FFFF.
constexpr std::array<Sequence, 8> kUtf8Sequences = {{
    {{0xC2, 0xDF}, kUtf8Continuation, kUtf8Continuation, 2},
    {{0xE0, 0xE0}, {0xA0, 0xBF}, kUtf8Continuation, 3},
    {{0xE1, 0xEC}, kUtf8Continuation, kUtf8Continuation, 3},
    {{0xED, 0xED}, {0x80, 0x9F}, kUtf8Continuation, 3},
    {{0xEE, 0xEF}, kUtf8Continuation, kUtf8Continuation, 3},
    {{0xF0, 0xF0}, {0x90, 0xBF}, kUtf8Continuation, 4},
    {{0xF1, 0xF3}, kUtf8Continuation, kUtf8Continuation, 4},
    {{0xF4, 0xF4}, {0x80, 0x8F}, kUtf8Continuation, 4},
}};

// CP932: a lead byte, then a trail byte of either range. Half-width
// katakana (0xA1-0xDF) are characters of one byte.
constexpr std::array<Sequence, 4> kShiftJisSequences = {{
    {{0x81, 0x9F}, {0x40, 0x7E}, {}, 2},
    {{0x81, 0x9F}, {0x80, 0xFC}, {}, 2},
    {{0xE0, 0xFC}, {0x40, 0x7E}, {}, 2},
    {{0xE0, 0xFC}, {0x80, 0xFC}, {}, 2},
}};

// EUC-JP: half-width katakana after SS2, JIS X 0212 after SS3, JIS X 0208.
constexpr ByteRange kEucJpByte = {0xA1, 0xFE};
constexpr std::array<Sequence, 3> kEucJpSequences = {{
    {{0x8E, 0x8E}, {0xA1, 0xDF}, {}, 2},
    {{0x8F, 0x8F}, kEucJpByte, kEucJpByte, 3},
    {kEucJpByte, kEucJpByte, {}, 2},
}};

std::span<const Sequence> sequencesOf(ConsoleEncoding encoding) {
  switch (encoding) {
    case ConsoleEncoding::kUtf8:
      return kUtf8Sequences;
    case ConsoleEncoding::kEucJp:
      return kEucJpSequences;
    case ConsoleEncoding::kShiftJis:
      break;
  }
  return kShiftJisSequences;
}

bool spells(const Sequence& sequence, std::string_view bytes) {
  if (bytes.size() < sequence.length || !holds(sequence.lead, bytes[0]) ||
      !holds(sequence.second, bytes[1])) {
    return false;
  }
  for (std::size_t index = 2; index < sequence.length; ++index) {
    if (!holds(sequence.later, bytes[index])) return false;
  }
  return true;
}

}  // namespace

int textColumns(std::string_view utf8, ConsoleEncoding encoding) {
  int columns = 0;
  forEachCodePoint(utf8, [&columns, encoding](char32_t codePoint) {
    const bool ascii = codePoint < kAsciiLimit;
    if (encoding == ConsoleEncoding::kUtf8) {
      columns += isWide(codePoint) ? 2 : 1;
    } else {
      columns += ascii ? 1 : 2;
    }
  });
  return columns;
}

std::size_t characterLengthFromLead(char lead, ConsoleEncoding encoding) {
  for (const Sequence& sequence : sequencesOf(encoding)) {
    if (holds(sequence.lead, lead)) return sequence.length;
  }
  return 1;
}

std::size_t firstCharacterLength(std::string_view bytes, ConsoleEncoding encoding) {
  if (bytes.empty()) return 0;
  for (const Sequence& sequence : sequencesOf(encoding)) {
    if (spells(sequence, bytes)) return sequence.length;
  }
  return 1;
}
