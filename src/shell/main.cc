// seryuka: plans the magic list that the Seryuka ability casts from.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "console/console.h"
#include "magic/field.h"
#include "shell/menu.h"

int main() {
  const std::unique_ptr<ConsoleDevice> device = openStandardConsole();
  if (!device) return EXIT_FAILURE;  // no console to say so on
  Console console(*device, detectConsoleEncoding());
  MagicField field{};
  try {
    try {
      writeBanner(console);
      runMainMenu(console, field);
    } catch (const EndOfInput&) {
      // The player has nothing more to say, wherever the dialogue stood.
      writeLine(console, "");
    }
    flush(console);
  } catch (const OutputFailed&) {
    std::fputs("seryuka: cannot write to standard output\n", stderr);
    return 1;
  }
  return 0;
}
