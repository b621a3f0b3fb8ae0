// The starter slot file installed with the program, for a player whose
// working folder has no slot file yet. Only the platform knows where the
// program lies: one file per platform.
#pragma once

#include <optional>
#include <string>

// Where a slot file to start from is, as the platform finds it.
struct StarterPlace {
  // Bytes for the console (the file system's on POSIX, CP932 on Windows).
  std::string path;
  // Whether `path` is the empty starter file itself. Else it is the
  // program's folder, whose slot file the player has saved into: the empty
  // one came with the program.
  bool isStarterFile = true;
};

// Where to start from, found from where the program itself lies, when the
// working folder holds nothing by the slot file's name. nullopt when
// something of that name is there, or nothing lies where the program's
// slot file would be (a program run from its build folder; the web page,
// whose store always holds a slot file).
std::optional<StarterPlace> findStarterFile(const char* slotFileName);
