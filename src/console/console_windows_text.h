// The Windows console's work on bytes and UTF-16 units, kept apart from
// the Win32 calls so that tests can feed it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Lines read on Windows end in "\r\n", which the program reads as "\n" (an
// answer file written with Notepad, Enter at the console). The CR of a pair
// may end one read and its LF begin the next.
struct LineEndFolder {
  bool heldCr = false;  // the bytes so far ended in a CR: the next byte decides
};

// Appends the bytes to `out` with each "\r\n" as "\n"; a CR at the end is
// held back. Any other CR stays.
void foldLineEnds(LineEndFolder& folder, std::string_view bytes, std::string& out);

// At the end of the input, a CR held back goes out as it is.
void finishLineEnds(LineEndFolder& folder, std::string& out);

// Whether one console read is Ctrl+Z then Enter (0x1A, CR, LF) at the start
// of a line: the end of the input, as Ctrl+D is on a POSIX terminal.
bool endsInput(std::wstring_view units, bool atLineStart);

// How many of the CP932 bytes make whole characters: all of them, or all
// but a last lead byte whose trail byte has yet to come.
std::size_t wholeShiftJisLength(std::string_view bytes);

// Each surrogate pair becomes one '?', as the program's other characters
// without a CP932 form do: the system's converter gives one per half.
void replaceSurrogatePairs(std::wstring& units);
