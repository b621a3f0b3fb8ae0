// seryuka: plans the magic list that the Seryuka ability casts from.
#include "console/output.h"
#include "magic/field.h"
#include "shell/command_line.h"
#include "shell/menu.h"

int main(int argc, char* argv[]) {
  if (argc > 1) return answerCommandLine({argv + 1, argv + argc});
  MagicField field{};
  openConsoleOutput();
  writeBanner();
  runMainRoutine(field);
  return 0;
}
