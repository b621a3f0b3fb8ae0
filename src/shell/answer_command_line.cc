#include "shell/answer_command_line.h"

#include "console/platform.h"
#include "shell/command_line.h"

int answerCommandLine(Console& console, const std::vector<std::string_view>& arguments) {
  const CommandLineReply reply =
      replyToCommandLine(arguments, console.encoding, detectUserLanguage());
  // Standard error is only for a mistake's one line; if even that cannot
  // be written, the status still tells.
  if (!reply.errors.empty()) writeStandardError(reply.errors);
  writeRaw(console, reply.output);
  flush(console);
  return reply.status;
}
