#include "storage/slot_line.h"

#include "text/number.h"

namespace {

constexpr std::string_view kNumberSeparator = "   ";
constexpr std::string_view kSlotMarker = " #slot ";
constexpr std::size_t kNumberWidth = 2;  // written at least this wide
constexpr std::size_t kTokenMaxLength = SlotLineScan::kTokenMaxLength;

void writeNumberField(std::string& out, int value) {
  const std::string digits = std::to_string(value);
  if (digits.size() < kNumberWidth) out.append(kNumberWidth - digits.size(), '0');
  out += digits;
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
    if (slotLineComplete(scan)) return;
    if (scan.tokenLength == kTokenMaxLength || (scan.tokenLength > 0 && byte == ' ')) {
      scan.numbers[scan.count++] = atoiRule(std::string_view(scan.token.data(), scan.tokenLength));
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
