// seryuka: plans the magic list that the Seryuka ability casts from.
#include <cstdlib>

#include "console/output.h"
#include "console/standard_descriptors.h"
#include "magic/field.h"
#include "shell/menu.h"

int main() {
  if (!openStandardDescriptors()) return EXIT_FAILURE;  // no console to say so on
  MagicField field{};
  openConsoleOutput();
  writeBanner();
  runMainRoutine(field);
  return 0;
}
