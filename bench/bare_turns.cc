// The floor a battle turn is measured against: a program that does only what
// a turn must, one read of the answer and two writes of fixed bytes, with
// the same buffer sizes as seryuka.
#include <unistd.h>

#include <cstring>

int main() {
  static char input[1 << 16];
  static const char kReport[] =
      "\x96\x82\x96\x40\x97\x93\x31\x94\xd4\x96\xda\x82\xcc\x81\x75  \x83\x74\x83\x40\x83\x43"
      "\x83\x41  \x81\x76\x82\xaa\x91\x49\x91\xf0\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd\n\n";
  static const char kPrompt[] = "...   ";
  for (;;) {
    const ssize_t count = read(STDIN_FILENO, input, sizeof input);
    if (count <= 0) return 0;
    const char* end = input + count;
    for (const char* p = input; (p = static_cast<const char*>(std::memchr(p, '\n', end - p)));
         ++p) {
      if (write(STDOUT_FILENO, kReport, sizeof kReport - 1) < 0) return 1;
      if (write(STDOUT_FILENO, kPrompt, sizeof kPrompt - 1) < 0) return 1;
    }
  }
}
