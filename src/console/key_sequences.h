// Keys that type no text reach a program at a terminal as escape sequences:
// the arrows, Home, End, Page Up and Down, Insert, Delete and the F-keys.
// They are taken out of what is read there, so that an arrow pressed
// before an answer is not part of it (the page's terminal never lets them
// reach its line either). From a pipe or a file every byte counts.
#pragma once

#include <cstddef>

// Drops the sequences from bytes as they are read, a read at a time: a
// sequence may begin in one read and end in the next. A CSI (ESC [, its
// parameters, its final byte), an SS3 (ESC O and one byte), the Linux
// console's F1 to F5 (ESC [ [ and a letter), and an ESC alone. A line end
// always stays, even inside a sequence cut short.
class KeySequenceFilter {
 public:
  // Takes the sequences out of bytes[0, length) in place; the length left.
  std::size_t filter(char* bytes, std::size_t length);
  // Forgets a sequence begun: what was typed ahead has gone.
  void reset() { state_ = State::kText; }

 private:
  enum class State { kText, kEscape, kCsi, kLinuxFunctionKey, kSs3 };

  // Whether the byte belongs to a sequence, moving on to the next state.
  bool dropped(char byte);

  State state_ = State::kText;
};
