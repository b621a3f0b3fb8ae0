// Scratch directories and whole files, for tests on every platform.
#pragma once

#include <optional>
#include <string>

// A fresh empty directory, removed with everything in it by the destructor.
struct ScratchDirectory {
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  std::string path;
};

// A fresh scratch directory as the working directory for as long as this
// lives; the one before is the working directory again after. `path` is
// empty when no directory could be made, and the working directory stays.
class InScratchDirectory {
 public:
  InScratchDirectory();
  ~InScratchDirectory();
  InScratchDirectory(const InScratchDirectory&) = delete;
  InScratchDirectory& operator=(const InScratchDirectory&) = delete;

  const std::string& path() const { return directory_.path; }

 private:
  ScratchDirectory directory_;
  std::string previous_;
};

// Reads a whole file; false when it cannot be read.
bool readWholeFile(const std::string& path, std::string& contents);

// Writes a whole file, creating or emptying it.
bool writeWholeFile(const std::string& path, const std::string& contents);

// The contents of the regular file at `path` (a link is not followed), or
// nullopt when there is none or it cannot be read.
std::optional<std::string> fileContents(const std::string& path);
