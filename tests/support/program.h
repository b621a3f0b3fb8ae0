// Runs the built program as a player would from a script: in a directory of
// its own, with its input on a pipe, and collects what it writes.
#pragma once

#include <chrono>
#include <string>
#include <vector>

struct ProgramRun {
  std::string output;      // standard output, byte for byte
  std::string errors;      // standard error (sanitizer reports land here)
  int exitStatus = -1;     // -1 when the program did not exit normally
  int signal = 0;          // the signal that ended it, if one did
  bool timedOut = false;   // killed because it ran past the time limit
  long peakMemoryKib = 0;  // the largest resident set the program reached
};

// Runs `argv` in `directory` with `environment` (NAME=value entries) and
// `input` written to its standard input, which is then closed. Several
// threads may run programs at once.
ProgramRun runProgram(const std::vector<std::string>& argv, const std::string& directory,
                      const std::vector<std::string>& environment, const std::string& input,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20));

// The same, with standard input read from the file at `inputPath`.
ProgramRun runProgramOnFile(const std::vector<std::string>& argv, const std::string& directory,
                            const std::vector<std::string>& environment,
                            const std::string& inputPath,
                            std::chrono::milliseconds timeout = std::chrono::seconds(60));

// The same, with standard output on the file at `outputPath` (an existing
// file or device, such as /dev/full); ProgramRun::output stays empty.
ProgramRun runProgramWritingTo(const std::vector<std::string>& argv, const std::string& directory,
                               const std::vector<std::string>& environment,
                               const std::string& input, const std::string& outputPath,
                               std::chrono::milliseconds timeout = std::chrono::seconds(20));

// In a child process: becomes `argv` run in `directory` with `environment`,
// keeping the descriptors it was given. Ends the child when that fails.
[[noreturn]] void execProgram(const std::vector<std::string>& argv, const std::string& directory,
                              const std::vector<std::string>& environment);

// The environment a test runs the program with: the given locale, and the
// sanitizer settings of the test run passed through.
std::vector<std::string> programEnvironment(const std::string& locale);

// The same for a program run under strace: the leak checker of a sanitized
// build cannot work under ptrace, and would fail the run at its end.
std::vector<std::string> tracedProgramEnvironment(const std::string& locale);

// The path of the built program.
std::string programPath();

// A fresh empty directory, removed with everything in it by the destructor.
struct ScratchDirectory {
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  std::string path;
};

// Reads a whole file; false when it cannot be read.
bool readWholeFile(const std::string& path, std::string& contents);

// Writes a whole file, creating or emptying it.
bool writeWholeFile(const std::string& path, const std::string& contents);
