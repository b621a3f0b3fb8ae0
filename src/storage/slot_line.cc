/*
 * Turns a magic list into one text line and reads such lines back through a scan that keeps its
 * state between pieces, so a number may be split across two of them. The two checks of a whole
 * file skip its first line and give each slot's line a fresh scan. One is content with a single
 * line in the written form, the other needs every slot's line to be there and empty.
 */
#include "storage/slot_line.h"

#include <algorithm>

#include "magic/catalogue.h"
#include "storage/file_layout.h"
#include "text/number.h"

namespace {

constexpr std::string_view kNumberSeparator = "   ";
// The leading space ends the 32nd number for the reader. Without it, 50 would be read as the token
// "50#", which fails writtenAsNumber.
constexpr std::string_view kSlotMarker = " #slot ";
constexpr std::size_t kNumberWidth = 2;  // written at least this wide
constexpr std::size_t kTokenMaxLength = SlotLineScan::kTokenMaxLength;

// 7 becomes "07" and 100 stays as it is. A value must fit in three characters, sign included: 1000
// would read back as 100 and then 0.
void writeNumberField(std::string& out, int value) {
  const std::string digits = std::to_string(value);
  if (digits.size() < kNumberWidth) out.append(kNumberWidth - digits.size(), '0');
  out += digits;
}

// An optional sign and digits, as the save writes a number.
bool writtenAsNumber(std::string_view token) {
  // "-1" passes, a lone "-" does not.
  if (!token.empty() && (token.front() == '+' || token.front() == '-')) token.remove_prefix(1);
  return !token.empty() && std::all_of(token.begin(), token.end(),
                                       [](char byte) { return byte >= '0' && byte <= '9'; });
}

}  // namespace

void writeSlotLine(std::string& out, const MagicField& field, int slot) {
  out += ' ';
  for (std::size_t index = 0; index < field.size(); ++index) {
    if (index > 0) out += kNumberSeparator;
    writeNumberField(out, field[index]);
  }
  out += kSlotMarker;
  out += std::to_string(slot);
  out += '\n';
}

// A number is taken when the character after it arrives, since it counts
// only when the line goes on: a space after a shorter one, or any character
// after a full one, which then begins the next.
void feedSlotLine(SlotLineScan& scan, std::string_view piece) {
  for (const char byte : piece) {
    // Keeps count inside the array when more of a finished line is fed.
    if (slotLineComplete(scan)) return;
    if (scan.tokenLength == kTokenMaxLength || (scan.tokenLength > 0 && byte == ' ')) {
      const std::string_view token(scan.token.data(), scan.tokenLength);
      scan.numbers[scan.count++] = atoiRule(token);
      scan.asWritten = scan.asWritten && writtenAsNumber(token);
      scan.tokenLength = 0;
      if (slotLineComplete(scan)) return;
    }
    if (byte != ' ') scan.token[scan.tokenLength++] = byte;
  }
}

bool slotLineComplete(const SlotLineScan& scan) { return scan.count == scan.numbers.size(); }

std::optional<SlotNumbers> finishSlotLine(const SlotLineScan& scan) {
  if (!slotLineComplete(scan)) return std::nullopt;
  return scan.numbers;
}

bool holdsWrittenSlotLine(std::string_view file) {
  std::size_t start = 0;
  for (int line = 0; line <= kSlotCount && start <= file.size(); ++line) {
    // A last line without a line end runs to the end of the file; start then becomes size + 1,
    // which ends the loop.
    const std::size_t end = std::min(file.find('\n', start), file.size());
    if (line > 0) {
      SlotLineScan scan;
      feedSlotLine(scan, file.substr(start, end - start));
      if (finishSlotLine(scan) && scan.asWritten) return true;
    }
    start = end + 1;
  }
  return false;
}

bool holdsOnlyEmptySlots(std::string_view file) {
  std::size_t start = 0;
  int line = 0;
  for (; line <= kSlotCount && start <= file.size(); ++line) {
    const std::size_t end = std::min(file.find('\n', start), file.size());
    if (line > 0) {
      SlotLineScan scan;
      feedSlotLine(scan, file.substr(start, end - start));
      const std::optional<SlotNumbers> numbers = finishSlotLine(scan);
      // After a final line end one more, empty line is scanned; where a slot is still due, it
      // fails here as a bad line.
      if (!numbers || std::any_of(numbers->begin(), numbers->end(),
                                  [](int value) { return value != kEmptyPlace; })) {
        return false;
      }
    }
    start = end + 1;
  }
  return line > kSlotCount;  // every slot's line was there
}
