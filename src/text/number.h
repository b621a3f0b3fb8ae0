// Numbers taken from answers and slot lines, by the rules of the C library's
// atoi, except that digits beyond the 32-bit range saturate at INT_MAX or
// INT_MIN instead of being undefined; and numbers written as text.
#pragma once

#include <string>
#include <string_view>

// Reads a number one byte at a time, so a word of any length costs nothing.
struct NumberScan {
  enum class Phase { kLeadingSpace, kSign, kDigits, kDone };
  Phase phase = Phase::kLeadingSpace;
  bool negative = false;
  long long magnitude = 0;  // kept at most one past INT_MAX
};

// Feeds the next byte of the text to the scan.
void feedNumberScan(NumberScan& scan, char byte);

// The number read so far: 0 when no digit has been seen.
int numberScanValue(const NumberScan& scan);

// atoi of the whole text: leading white space, an optional sign, digits.
int atoiRule(std::string_view text);

// The number of a one-character answer: the digit's value, 0 for any other.
int oneCharacterNumber(char answer);

// A double as the standard stream writes it by default (general format, 6
// significant digits): 3.125, 12.5, 100.
std::string doubleText(double value);

// Whether the byte is a blank: space, \t, \n, \v, \f or \r.
constexpr bool isBlank(char byte) {
  return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' ||
         byte == '\r';
}
