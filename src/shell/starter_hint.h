// What a player whose working folder has no slot file is told after its
// Error01: where a slot file to start from is. --odds and the file menu say
// it alike.
#pragma once

#include <string>

#include "console/user_language.h"
#include "text/encoding.h"

// The line for standard error, in the console's encoding and the user's
// language; empty when there is nothing to point at (findStarterFile).
std::string starterFileHint(ConsoleEncoding encoding, Language language);
