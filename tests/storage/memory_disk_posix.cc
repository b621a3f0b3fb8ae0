/*
 * Makes the rules without a journal the default for reset().
 */
#include "memory_disk.h"

FolderRules platformFolderRules() { return FolderRules::kPosix; }
