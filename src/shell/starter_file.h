// The starter slot file installed with the program, for a player whose
// working folder has no slot file yet. Only the platform knows where the
// program lies: one file per platform.
#pragma once

#include <optional>
#include <string>

// The path of the installed starter file, found from where the program
// itself lies, when the working folder holds nothing by the slot file's
// name: bytes for the console (the file system's on POSIX, CP932 on
// Windows). nullopt when a file of that name is there, or no starter file
// lies where it would be installed (a program run from its build folder;
// the web page, whose store always holds a slot file).
std::optional<std::string> starterFileToCopy(const char* slotFileName);
