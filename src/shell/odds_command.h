// seryuka --odds [SLOT...]: the odds of saved lists, read from the slot file
// and reported without starting the dialogues.
#pragma once

#include <vector>

#include "console/user_language.h"
#include "shell/command_line_reply.h"
#include "text/encoding.h"

// The report of the slots (1 to 8), in the order given, or of every slot
// that holds anything when none is given. Status 1, with the slot file's
// message for standard error, when the file cannot be read; when there is
// none at all, the starter file's hint follows in the user's language
// (starterFileHint). A copy left by an interrupted save is told on
// standard error, as the load tells it.
CommandLineReply replyToOdds(std::vector<int> slots, ConsoleEncoding encoding, Language language);
