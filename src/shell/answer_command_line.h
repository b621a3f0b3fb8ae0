// The one part of the command line that writes: the reply goes to the
// console, mistakes to standard error.
#pragma once

#include <string_view>
#include <vector>

#include "console/console.h"

// Writes the reply to the arguments (shell/command_line.h), in the user's
// language, and gives the exit status. Throws OutputFailed when the console
// cannot take the reply.
int answerCommandLine(Console& console, const std::vector<std::string_view>& arguments);
