// seryuka: plans the magic list that the Seryuka ability casts from.
#include "console/output.h"
#include "magic/field.h"
#include "shell/menu.h"

int main() {
  MagicField field{};
  openConsoleOutput();
  writeBanner();
  runMainRoutine(field);
  return 0;
}
