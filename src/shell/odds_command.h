// seryuka --odds [SLOT...]: the odds of saved lists, read from the slot file
// and reported without starting the dialogues.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/command_line_reply.h"
#include "text/encoding.h"

// The report of the slots (1 to 8), in the order given, or of every slot
// that holds anything when none is given. Status 1, with the slot file's
// message for standard error, when the file cannot be read; when there is
// none at all, `copyStarter` then the installed starter file's path follow
// (starterFileToCopy). A copy left by an interrupted save is told on
// standard error, as the load tells it.
CommandLineReply replyToOdds(std::vector<int> slots, ConsoleEncoding encoding,
                             std::string_view copyStarter);

// Where to find a slot file to start from, for a folder that has none: the
// line of `copyStarter` and the installed starter file's path, or nothing
// when there is no starter file to copy.
std::string starterFileLine(std::string_view copyStarter, ConsoleEncoding encoding);
