// The page: its store makes the slot file when the page first opens, and
// nothing is installed beside it to point at.
#include "shell/starter_file.h"

std::optional<StarterPlace> findStarterFile(const char* /*slotFileName*/) { return std::nullopt; }
