// The installed starter file on Linux: the program's own path from
// /proc/self/exe, and the starter file where the install puts it from
// there (SERYUKA_STARTER_FROM_PROGRAM, bin/ to share/seryuka/), so that
// the .deb under /usr, the tarball unpacked anywhere and any install
// prefix all say where their own file is. The install's share/ is no
// place a player saves into: the file there is the starter.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "shell/starter_file.h"

namespace {

// lstat: a link to nowhere is something there too (a drive not mounted).
bool nothingNamed(const char* name) {
  struct stat status {};
  return lstat(name, &status) != 0 && errno == ENOENT;
}

// The program's folder, with a slash at its end.
std::optional<std::string> programFolder() {
  std::string path(PATH_MAX, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return std::nullopt;
  path.resize(static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  path.resize(slash + 1);
  return path;
}

}  // namespace

std::optional<StarterPlace> findStarterFile(const char* slotFileName) {
  if (!nothingNamed(slotFileName)) return std::nullopt;
  const std::optional<std::string> folder = programFolder();
  if (!folder) return std::nullopt;
  const std::string installed = *folder + SERYUKA_STARTER_FROM_PROGRAM;
  // Resolved, so that the path shown has no "bin/.." in it.
  const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(installed.c_str(), nullptr),
                                                             &std::free);
  struct stat status {};
  if (!resolved || stat(resolved.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  return StarterPlace{std::string(resolved.get()), true};
}
