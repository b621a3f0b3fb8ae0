// The program's command line. With no arguments the interactive program
// starts; -h/--help and -V/--version answer and end it, and so do
// --odds [SLOT...] with its report and --plan MAGIC=CHANCE... [--save SLOT]
// with its list; any other argument is a mistake. The
// replies are built apart from their writing, for tests
// (shell/answer_command_line.h writes them). They are in Japanese for a
// user whose language is Japanese, else in English (ASCII).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"
#include "console/user_language.h"
#include "shell/command_line_reply.h"

// The exit status of a command line that cannot be understood.
constexpr int kUsageStatus = 2;

// The reply to one or more arguments (the program's name left out): any
// argument that is not an option is named in the error, else the first
// option decides. --odds stands first and alone but for its slots, and its
// reply reads magicfield.dat in the working directory; --plan stands first
// and alone but for its asks and one --save, whose reply saves into it.
CommandLineReply replyToCommandLine(const std::vector<std::string_view>& arguments,
                                    ConsoleEncoding encoding, Language language);

// The usage as the platform's program gives it, as UTF-8 text.
std::string helpText(Language language, Platform platform);

// The program's name and version, as one line.
std::string versionLine();

// The line for standard error when standard output cannot be written.
std::string outputFailedLine(ConsoleEncoding encoding, Language language);
