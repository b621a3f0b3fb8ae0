#include "memory_disk.h"

// NTFS journals its names.
FolderRules platformFolderRules() { return FolderRules::kJournaled; }
