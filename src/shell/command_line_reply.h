// What the program does for its arguments instead of starting: the reply of
// an option, built apart from its writing.
#pragma once

#include <string>

struct CommandLineReply {
  std::string output;  // for standard output, in the console's encoding
  std::string errors;  // for standard error, likewise
  int status = 0;
};

// The exit status of a reply that the slot file failed.
constexpr int kFileStatus = 1;
