// seryuka: plans the magic list that the Seryuka ability casts from.
#include <cstdlib>
#include <memory>

#include "console/console.h"
#include "console/platform.h"
#include "magic/field.h"
#include "shell/answer_command_line.h"
#include "shell/command_line.h"
#include "shell/menu.h"

namespace {

int runInteractive(Console& console) {
  MagicField field{};
  try {
    writeBanner(console);
    runMainMenu(console, field);
  } catch (const EndOfInput&) {
    // The player has nothing more to say, wherever the dialogue stood.
    writeLine(console, "");
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::unique_ptr<ConsoleDevice> device = openStandardConsole();
  if (!device) return EXIT_FAILURE;  // no console to say so on
  Console console(*device, detectConsoleEncoding());
  try {
    const int status =
        argc > 1 ? answerCommandLine(console, {argv + 1, argv + argc}) : runInteractive(console);
    flush(console);
    return status;
  } catch (const OutputFailed&) {
    writeStandardError(outputFailedLine(console.encoding, detectUserLanguage()));
    return 1;
  }
}
