/*
 * Supplies the obstacles at tempfiled.tmp that need symbolic links or mkfifo;
 * NeverWritesThroughWhatStandsWhereTheCopyGoes appends them to its own plants and expects a save
 * to stop at each.
 */
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "save_fixture.h"

// Symbolic links and pipes, which the Windows tests cannot plant.
std::vector<Plant> platformPlants() {
  return {
      {"a link to another file",
       [] { std::filesystem::create_symlink("elsewhere", "tempfiled.tmp"); }},
      {"a dangling link", [] { std::filesystem::create_symlink("missing", "tempfiled.tmp"); }},
      {"a link to the file itself",
       [] { std::filesystem::create_symlink("magicfield.dat", "tempfiled.tmp"); }},
      {"a pipe", [] { mkfifo("tempfiled.tmp", 0600); }},
  };
}
