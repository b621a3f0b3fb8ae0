#include "files.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

ScratchDirectory::ScratchDirectory() {
  // A name already taken, by a test running beside this one, is passed over.
  std::random_device random;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path();
  for (;;) {
    const std::filesystem::path candidate =
        temporary / ("seryuka-test-" + std::to_string(random()));
    std::error_code error;
    if (std::filesystem::create_directory(candidate, error)) {
      path = candidate.string();
      return;
    }
    if (error) return;  // the temporary folder cannot be written: path stays empty
  }
}

ScratchDirectory::~ScratchDirectory() {
  if (path.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

InScratchDirectory::InScratchDirectory() {
  if (directory_.path.empty()) return;
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(directory_.path);
}

// Left before the directory goes, so that it is not in use as it is removed.
InScratchDirectory::~InScratchDirectory() {
  if (previous_.empty()) return;
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

bool readWholeFile(const std::string& path, std::string& contents) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream text;
  text << file.rdbuf();
  contents = text.str();
  return true;
}

bool writeWholeFile(const std::string& path, const std::string& contents) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << contents;
  return static_cast<bool>(file.flush());
}

std::optional<std::string> fileContents(const std::string& path) {
  std::error_code error;
  std::string text;
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error)) ||
      !readWholeFile(path, text)) {
    return std::nullopt;
  }
  return text;
}
