// The one part of the command line that writes: the reply goes to the
// console, mistakes to standard error.
#include <cstdio>

#include "shell/command_line.h"

int answerCommandLine(Console& console, const std::vector<std::string_view>& arguments) {
  const CommandLineReply reply = replyToCommandLine(arguments, console.encoding);
  std::fwrite(reply.errors.data(), 1, reply.errors.size(), stderr);
  writeRaw(console, reply.output);
  flush(console);
  return reply.status;
}
