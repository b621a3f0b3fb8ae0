#include "console/key_sequences.h"

namespace {

constexpr char kEscape = '\x1b';
constexpr char kCsiIntroducer = '[';
constexpr char kSs3Introducer = 'O';

// ECMA-48: parameter and intermediate bytes run from 0x20 to 0x3F, the
// final byte from 0x40 to 0x7E.
bool isCsiMiddle(char byte) { return byte >= 0x20 && byte <= 0x3F; }
bool isFinal(char byte) { return byte >= 0x40 && byte <= 0x7E; }

}  // namespace

bool KeySequenceFilter::dropped(char byte) {
  if (byte == '\n') {  // a sequence cut short by Enter: the line still ends
    state_ = State::kText;
    return false;
  }
  switch (state_) {
    case State::kText:
      if (byte != kEscape) return false;
      state_ = State::kEscape;
      return true;
    case State::kEscape:
      if (byte == kCsiIntroducer) {
        state_ = State::kCsi;
        return true;
      }
      if (byte == kSs3Introducer) {
        state_ = State::kSs3;
        return true;
      }
      // The Escape key alone: the byte after it is typed text.
      state_ = State::kText;
      return dropped(byte);
    case State::kCsi:
      if (byte == kCsiIntroducer) {
        state_ = State::kLinuxFunctionKey;
        return true;
      }
      if (isCsiMiddle(byte)) return true;
      state_ = State::kText;
      return isFinal(byte) || dropped(byte);
    case State::kLinuxFunctionKey:
    case State::kSs3:
      state_ = State::kText;
      return isFinal(byte) || dropped(byte);
  }
  return false;
}

std::size_t KeySequenceFilter::filter(char* bytes, std::size_t length) {
  std::size_t kept = 0;
  for (std::size_t index = 0; index < length; ++index) {
    if (!dropped(bytes[index])) bytes[kept++] = bytes[index];
  }
  return kept;
}
