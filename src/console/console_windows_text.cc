/*
 * Works on text crossing the Windows console, as functions over bytes and UTF-16 units. Folding
 * line ends is the one step with state: the same folder must go through each foldLineEnds call of
 * a stream, then through finishLineEnds once the input ends. The others judge one buffer by
 * itself.
 */
#include "console/console_windows_text.h"

namespace {

// What a console read gives for Ctrl+Z then Enter.
constexpr std::wstring_view kCtrlZLine = L"\x1A\r\n";

// CP932 lead bytes: 0x81-0x9F and 0xE0-0xFC. Every other byte (ASCII, the
// half-width katakana 0xA1-0xDF) is a character by itself.
bool isShiftJisLeadByte(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return (value >= 0x81 && value <= 0x9F) || (value >= 0xE0 && value <= 0xFC);
}

bool isHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

bool isLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

void foldLineEnds(LineEndFolder& folder, std::string_view bytes, std::string& out) {
  for (const char byte : bytes) {
    // A held CR goes out once the next byte shows it began no pair: in "a\r\r\n" the second CR
    // releases the first, then the LF swallows the second, giving "a\r\n".
    if (folder.heldCr && byte != '\n') out.push_back('\r');
    folder.heldCr = byte == '\r';
    if (!folder.heldCr) out.push_back(byte);
  }
}

void finishLineEnds(LineEndFolder& folder, std::string& out) {
  if (folder.heldCr) out.push_back('\r');
  folder.heldCr = false;
}

bool endsInput(std::wstring_view units, bool atLineStart) {
  return atLineStart && units == kCtrlZLine;
}

std::size_t wholeShiftJisLength(std::string_view bytes) {
  std::size_t length = 0;
  while (length < bytes.size()) {
    const std::size_t width = isShiftJisLeadByte(bytes[length]) ? 2 : 1;
    if (length + width > bytes.size()) break;
    length += width;
  }
  return length;
}

void replaceSurrogatePairs(std::wstring& units) {
  std::size_t to = 0;
  for (std::size_t from = 0; from < units.size(); ++from, ++to) {
    const bool pair =
        isHighSurrogate(units[from]) && from + 1 < units.size() && isLowSurrogate(units[from + 1]);
    // Writing in place is sound because `to` never passes `from`, so no unit is overwritten before
    // it is read.
    units[to] = pair ? L'?' : units[from];
    if (pair) ++from;
  }
  units.resize(to);
}
