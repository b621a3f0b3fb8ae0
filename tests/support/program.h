// Runs the built program as a player would from a script: in a directory of
// its own, with its input on a pipe, and collects what it writes. POSIX only.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "files.h"
#include "skip_or_fail.h"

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
// threads may run programs at once. The time limits only stop a program that
// hangs: generous, so that a sanitized build on two busy cores keeps within.
ProgramRun runProgram(const std::vector<std::string>& argv, const std::string& directory,
                      const std::vector<std::string>& environment, const std::string& input,
                      std::chrono::milliseconds timeout = std::chrono::minutes(2));

// The same, with standard input read from the file at `inputPath`.
ProgramRun runProgramOnFile(const std::vector<std::string>& argv, const std::string& directory,
                            const std::vector<std::string>& environment,
                            const std::string& inputPath,
                            std::chrono::milliseconds timeout = std::chrono::minutes(10));

// The same, with standard output on the file at `outputPath` (an existing
// file or device, such as /dev/full); ProgramRun::output stays empty.
ProgramRun runProgramWritingTo(const std::vector<std::string>& argv, const std::string& directory,
                               const std::vector<std::string>& environment,
                               const std::string& input, const std::string& outputPath,
                               std::chrono::milliseconds timeout = std::chrono::minutes(2));

// Runs `argv` with standard output on a pipe that is closed once the first
// line has come through it (ProgramRun::output), and no input.
ProgramRun runProgramClosingOutputAfterLine(
    const std::vector<std::string>& argv, const std::string& directory,
    const std::vector<std::string>& environment,
    std::chrono::milliseconds timeout = std::chrono::minutes(2));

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

// Adds one option to the sanitizer options of the environment, whether or
// not it already has some.
void addSanitizerOption(std::vector<std::string>& environment, std::string_view option);

// The environment with the locale's variables as given (LANG=..., LC_*=...,
// LANGUAGE=..., LOCPATH=...) and no LC_ALL of its own.
std::vector<std::string> environmentWith(const std::vector<std::string>& variables);

// The path of the built program.
std::string programPath();

// The program run in `directory` with `arguments` after its name.
ProgramRun runSeryukaWith(
    const ScratchDirectory& directory, const std::vector<std::string>& arguments,
    const std::string& input = "",
    const std::vector<std::string>& environment = programEnvironment("C.UTF-8"));

// The environment runSeryuka gives the program run after `prefix`: the
// C.UTF-8 locale, and the traced one's options when strace runs it.
std::vector<std::string> seryukaEnvironment(const std::vector<std::string>& prefix);

// The program run in `directory` with `input`, under the C.UTF-8 locale,
// after `prefix` (a tool that runs it, such as strace or setpriv).
ProgramRun runSeryuka(const ScratchDirectory& directory, const std::string& input,
                      std::vector<std::string> prefix = {});

// What the program says once a save is written.
inline const std::string kSaved = "書き込みました\n";

// A tool some tests run, found on PATH so that a machine without it skips
// them; `package` is the Debian package that has it.
struct Tool {
  const char* name;
  const char* package;
};

inline constexpr Tool kStrace{"strace", "strace"};
inline constexpr Tool kSetpriv{"setpriv", "util-linux"};
inline constexpr Tool kLocaledef{"localedef", "libc-bin"};
inline constexpr Tool kRclone{"rclone", "rclone"};
inline constexpr Tool kBindfs{"bindfs", "bindfs"};
inline constexpr Tool kFusermount{"fusermount3", "fuse3"};

// The tool's path, or empty when PATH has no such program.
std::string toolPath(const Tool& tool);

// Why a test that runs the tool cannot run here; empty when it can.
std::string whyNoTool(const Tool& tool);

// Skips the test, saying why, on a machine without the tool; fails it there
// where every test must run.
#define REQUIRE_TOOL(tool)                      \
  do {                                          \
    const std::string whyNot = whyNoTool(tool); \
    if (!whyNot.empty()) SKIP_OR_FAIL(whyNot);  \
  } while (false)
