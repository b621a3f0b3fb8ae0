#include "console/console.h"

#include "text/number.h"

namespace {

// Output is held until a line end or a read; a run of output longer than
// this leaves in pieces of this size.
constexpr std::size_t kOutputBufferSize = std::size_t{64} << 10;

// The cache holds the program's own texts: a few hundred short literals and
// the fifty-odd magic names. A longer text (a whole grid view) is converted
// each time, and the limit keeps memory flat whatever a session shows.
constexpr std::size_t kConvertedTextMaxLength = 512;
constexpr std::size_t kConvertedTextLimit = 1024;

bool isAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The text's bytes in the console's encoding. ASCII is the same in every
// encoding the console speaks, and UTF-8 needs no conversion at all.
void appendConverted(Console& console, std::string_view utf8) {
  if (console.encoding == ConsoleEncoding::kUtf8 || isAscii(utf8)) {
    console.pending += utf8;
    return;
  }
  if (const std::string* found = console.converted.find(utf8)) {
    console.pending += *found;
    return;
  }
  std::string bytes = convertText(utf8, console.encoding);
  console.pending += bytes;
  if (utf8.size() <= kConvertedTextMaxLength && console.converted.size() < kConvertedTextLimit) {
    console.converted.add(utf8, std::move(bytes));
  }
}

void afterWrite(Console& console) {
  if ((!console.pending.empty() && console.pending.back() == '\n') ||
      console.pending.size() >= kOutputBufferSize) {
    flush(console);
  }
}

// Discards the pending input and shows the prompt, in the order that loses
// nothing: at a terminal the typed-ahead keys go before the prompt shows, so
// a key pressed after it is always kept; from a pipe the discard may wait
// for the rest of a line, so the prompt goes out first.
InputStream& readyForAnswer(Console& console) {
  if (console.in.interactive) {
    discardPendingInput(console.in);
    flush(console);
  } else {
    flush(console);
    discardPendingInput(console.in);
  }
  return console.in;
}

template <typename T>
T orEnd(std::optional<T> value) {
  if (!value) throw EndOfInput{};
  return *value;
}

}  // namespace

Console::Console(ConsoleDevice& device, ConsoleEncoding encoding)
    : device(device), encoding(encoding), in(openInputStream(device)) {
  pending.reserve(kOutputBufferSize);
}

void write(Console& console, std::string_view utf8) {
  appendConverted(console, utf8);
  afterWrite(console);
}

void writeLine(Console& console, std::string_view utf8) {
  appendConverted(console, utf8);
  console.pending += '\n';
  flush(console);
}

void writeRaw(Console& console, std::string_view bytes) {
  console.pending += bytes;
  afterWrite(console);
}

void writeNumber(Console& console, long long value) { writeRaw(console, std::to_string(value)); }

void writeDouble(Console& console, double value) { writeRaw(console, doubleText(value)); }

void flush(Console& console) {
  if (console.pending.empty()) return;
  const bool written = console.device.write(console.pending);
  console.pending.clear();
  if (!written) throw OutputFailed{};
}

char readAnswer(Console& console) { return orEnd(nextAnswer(readyForAnswer(console))); }

std::string readAnswerCharacter(Console& console) {
  return orEnd(nextAnswerCharacter(readyForAnswer(console), console.encoding));
}

Word readWord(Console& console) { return orEnd(nextWord(readyForAnswer(console))); }

char readRawCharacter(Console& console) { return orEnd(nextRawCharacter(readyForAnswer(console))); }
