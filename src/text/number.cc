/*
 * Reads integers the way atoi does, through a small state machine fed one byte at a time, and
 * writes doubles as text. The scan carries its phase, sign and clamped magnitude between calls, so
 * a caller may stop at any byte and ask for the value.
 */
#include "text/number.h"

#include <array>
#include <climits>
#include <cstdio>

namespace {

// 2147483648, the magnitude of INT_MIN, which an int cannot hold as a positive number.
constexpr long long kMagnitudeLimit = static_cast<long long>(INT_MAX) + 1;

bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }

void takeDigit(NumberScan& scan, char byte) {
  scan.magnitude = scan.magnitude * 10 + (byte - '0');
  // Clamping after each digit keeps the next step small: at most 2147483648 * 10 + 9, far inside
  // long long, however many digits follow.
  if (scan.magnitude > kMagnitudeLimit) scan.magnitude = kMagnitudeLimit;
  scan.phase = NumberScan::Phase::kDigits;
}

}  // namespace

void feedNumberScan(NumberScan& scan, char byte) {
  switch (scan.phase) {
    case NumberScan::Phase::kLeadingSpace:
      if (isBlank(byte)) return;
      if (byte == '+' || byte == '-') {
        scan.negative = byte == '-';
        scan.phase = NumberScan::Phase::kSign;
        return;
      }
      // A first byte that is neither blank nor sign is judged as one after a sign would be: a
      // digit starts the number, anything else ends it.
      [[fallthrough]];
    case NumberScan::Phase::kSign:
    case NumberScan::Phase::kDigits:
      if (isDigit(byte)) {
        takeDigit(scan, byte);
      } else {
        scan.phase = NumberScan::Phase::kDone;
      }
      return;
    case NumberScan::Phase::kDone:
      return;
  }
}

int numberScanValue(const NumberScan& scan) {
  if (scan.negative) {
    return scan.magnitude >= kMagnitudeLimit ? INT_MIN : static_cast<int>(-scan.magnitude);
  }
  return scan.magnitude >= INT_MAX ? INT_MAX : static_cast<int>(scan.magnitude);
}

int atoiRule(std::string_view text) {
  NumberScan scan;
  for (const char byte : text) {
    feedNumberScan(scan, byte);
    if (scan.phase == NumberScan::Phase::kDone) break;
  }
  return numberScanValue(scan);
}

int oneCharacterNumber(char answer) { return isDigit(answer) ? answer - '0' : 0; }

// %g is what a stream writes by default; printf's, not a string stream's,
// so that the program links no stream classes.
std::string doubleText(double value) {
  // Room for any double in %g: sign, six digits, point, exponent.
  constexpr std::size_t kDoubleTextSize = 32;
  std::array<char, kDoubleTextSize> text{};
  const int length = std::snprintf(text.data(), text.size(), "%g", value);
  return {text.data(), static_cast<std::size_t>(length)};
}
