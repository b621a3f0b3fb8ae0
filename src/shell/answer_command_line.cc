// The one part of the command line that writes: standard output and
// standard error as plain streams, since the interactive console is never
// opened for an option.
#include <cstdio>

#include "shell/command_line.h"

namespace {

void writeAll(std::string_view bytes, std::FILE* stream) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

}  // namespace

int answerCommandLine(const std::vector<std::string_view>& arguments) {
  const ConsoleEncoding encoding = detectConsoleEncoding();
  const CommandLineReply reply = replyToCommandLine(arguments, encoding);
  writeAll(reply.output, stdout);
  writeAll(reply.errors, stderr);
  if (std::fflush(stdout) == 0) return reply.status;
  writeAll(outputFailedLine(encoding), stderr);
  return 1;
}
