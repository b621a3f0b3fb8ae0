/*
 * Starts programs in child processes and collects what they write, how they end and, in the
 * general runner, their peak memory. The runners that feed input or redirect a stream to a file
 * meet in one function, which forks and then serves the pipes from a single poll loop until output
 * and errors have both ended or time is up. The runner that closes the output early has its own
 * fork and loop. Arguments and environment are laid out before the fork, since the child may not
 * allocate. The remaining functions build environments and find tools on PATH.
 */
#include "program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

// Linux's pipes hold one page at the least.
constexpr int kSmallestPipeBytes = 4096;
constexpr int kPollMilliseconds = 100;

// The flags already set are read first and kept. Only the parent's pipe ends are set so; the
// program's own ends still block, as it would expect.
void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// A null-terminated array of the strings, which must outlive it.
std::vector<char*> pointersTo(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (const std::string& text : strings) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Between fork and exec only calls that cannot take a lock, so that tests
// may run programs from several threads at once. The test process ignores
// SIGPIPE, which a program would inherit: it gets the default back, so that
// a closed pipe ends it as it ends a user's.
[[noreturn]] void execChild(char* const* argv, const char* directory, char* const* environment) {
  // An ignored signal stays ignored across exec, so the default has to be restored here.
  signal(SIGPIPE, SIG_DFL);
  if (chdir(directory) != 0) _exit(127);
  // No PATH search is made, so argv[0] must be a path, and a relative one is taken from the new
  // directory. execve returns only on failure; the parent then sees exit status 127, the same as
  // for a directory that cannot be entered.
  execve(argv[0], argv, environment);
  _exit(127);
}

// Reads all that is there now and returns whether the stream may still bring more. The descriptor
// must be non-blocking, or the read after the last available byte would wait instead of giving
// EAGAIN.
bool drain(int fd, std::string& into) {
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count > 0) {
      into.append(buffer, static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    return false;  // end of the stream
  }
}

// Runs the program with `inputFile` as its standard input, or with `input`
// written into a pipe when inputFile is negative; and with `outputFile` as
// its standard output, or a pipe that is collected when that is negative.
ProgramRun run(const std::vector<std::string>& argv, const std::string& directory,
               const std::vector<std::string>& environment, const std::string& input, int inputFile,
               int outputFile, std::chrono::milliseconds timeout) {
  signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2];
  // Close-on-exec keeps these descriptors out of programs that other threads start meanwhile; one
  // holding a copy of a write end would keep the stream from ending. The copies dup2 makes in the
  // child lose the flag and survive exec.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    return {};
  }
  // Built before the fork because allocating may take a lock that another thread held at that
  // moment.
  const std::vector<char*> args = pointersTo(argv);
  const std::vector<char*> env = pointersTo(environment);
  const pid_t child = fork();
  if (child == 0) {
    dup2(inputFile >= 0 ? inputFile : in[0], STDIN_FILENO);
    dup2(outputFile >= 0 ? outputFile : out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    execChild(args.data(), directory.c_str(), env.data());
  }
  // The parent must drop the child's ends: while it held out[1] or err[1] itself, reading would
  // never reach the end of the stream.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  setNonBlocking(in[1]);
  setNonBlocking(out[0]);
  setNonBlocking(err[0]);

  ProgramRun result;
  std::size_t written = 0;
  int inFd = in[1];
  // With nothing to send, closing at once lets the program read end of input. A run on an input
  // file comes here too, with an empty string.
  if (input.empty()) {
    close(inFd);
    inFd = -1;
  }
  bool outOpen = true, errOpen = true;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The loop waits for the output streams, not for the input: a program may end without reading
  // everything it was sent.
  while (outOpen || errOpen) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(child, SIGKILL);
      break;
    }
    // A negative descriptor is one poll passes over.
    pollfd fds[3] = {
        {outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}, {inFd, POLLOUT, 0}};
    poll(fds, 3, static_cast<int>(left.count()));
    // Any event counts, not just POLLIN, since a closed pipe with nothing left in it reports only
    // a hangup, and the read is what finds the end.
    if (outOpen && fds[0].revents != 0) outOpen = drain(out[0], result.output);
    if (errOpen && fds[1].revents != 0) errOpen = drain(err[0], result.errors);
    if (inFd >= 0 && fds[2].revents != 0) {
      // A pipe takes what fits: if 65536 of 100000 bytes go in, the next round starts at byte
      // 65536. With SIGPIPE ignored, a program that closed its input shows up as a failed write,
      // which ends the sending.
      const ssize_t count = write(inFd, input.data() + written, input.size() - written);
      if (count > 0) written += static_cast<std::size_t>(count);
      if ((count < 0 && errno != EAGAIN) || written == input.size()) {
        close(inFd);
        inFd = -1;
      }
    }
  }
  if (inFd >= 0) close(inFd);
  close(out[0]);
  close(err[0]);
  int status = 0;
  rusage usage{};
  // wait4 reaps this child and gives the usage of it alone, so runs in other threads do not mix
  // into the peak, which Linux counts in KiB.
  wait4(child, &status, 0, &usage);
  // Only one of the two applies, so a program killed at the time limit keeps exit status -1 and
  // reports SIGKILL.
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.peakMemoryKib = usage.ru_maxrss;
  return result;
}

}  // namespace

void execProgram(const std::vector<std::string>& argv, const std::string& directory,
                 const std::vector<std::string>& environment) {
  const std::vector<char*> args = pointersTo(argv);
  const std::vector<char*> env = pointersTo(environment);
  execChild(args.data(), directory.c_str(), env.data());
}

ProgramRun runProgram(const std::vector<std::string>& argv, const std::string& directory,
                      const std::vector<std::string>& environment, const std::string& input,
                      std::chrono::milliseconds timeout) {
  return run(argv, directory, environment, input, -1, -1, timeout);
}

ProgramRun runProgramOnFile(const std::vector<std::string>& argv, const std::string& directory,
                            const std::vector<std::string>& environment,
                            const std::string& inputPath, std::chrono::milliseconds timeout) {
  const int fd = open(inputPath.c_str(), O_RDONLY | O_CLOEXEC);
  // The result then has its defaults: exit status -1, no signal and no timeout.
  if (fd < 0) return {};
  ProgramRun result = run(argv, directory, environment, "", fd, -1, timeout);
  close(fd);
  return result;
}

ProgramRun runProgramWritingTo(const std::vector<std::string>& argv, const std::string& directory,
                               const std::vector<std::string>& environment,
                               const std::string& input, const std::string& outputPath,
                               std::chrono::milliseconds timeout) {
  // Neither created nor truncated: a missing file gives a default result, and older bytes beyond
  // those written stay.
  const int fd = open(outputPath.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return {};
  ProgramRun result = run(argv, directory, environment, input, -1, fd, timeout);
  close(fd);
  return result;
}

ProgramRun runProgramClosingOutputAfterLine(const std::vector<std::string>& argv,
                                            const std::string& directory,
                                            const std::vector<std::string>& environment,
                                            std::chrono::milliseconds timeout) {
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {};
  // The smallest pipe there is, so that a report longer than it cannot be
  // all written before the pipe closes.
  fcntl(out[1], F_SETPIPE_SZ, kSmallestPipeBytes);
  const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const std::vector<char*> args = pointersTo(argv);
  const std::vector<char*> env = pointersTo(environment);
  const pid_t child = fork();
  if (child == 0) {
    dup2(input, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    execChild(args.data(), directory.c_str(), env.data());
  }
  close(input);
  close(out[1]);
  close(err[1]);
  ProgramRun result;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  char byte = 0;
  // A byte at a time, so that nothing past the line leaves the pipe.
  while (byte != '\n' && std::chrono::steady_clock::now() < deadline) {
    pollfd ready = {out[0], POLLIN, 0};
    // The short wait lets the deadline be checked again about every 100 ms. A read that gives no
    // byte means the program closed its output before finishing a line.
    if (poll(&ready, 1, kPollMilliseconds) == 1 && read(out[0], &byte, 1) != 1) break;
    // After a wait that ran out, revents is 0 and byte is stale, so nothing is added.
    if (ready.revents != 0) result.output += byte;
  }
  // From here on, writing to standard output raises SIGPIPE in the program.
  close(out[0]);
  setNonBlocking(err[0]);
  while (drain(err[0], result.errors) && std::chrono::steady_clock::now() < deadline) {
    pollfd ready = {err[0], POLLIN, 0};
    poll(&ready, 1, kPollMilliseconds);
  }
  close(err[0]);
  result.timedOut = std::chrono::steady_clock::now() >= deadline;
  // Killed before the wait below, which has no time limit of its own.
  if (result.timedOut) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

std::vector<std::string> programEnvironment(const std::string& locale) {
  // A fixed PATH and only the named variables, so the rest of the tester's environment cannot
  // change a result.
  std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "LC_ALL=" + locale};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name))
      environment.push_back(std::string(name) + "=" + value);
  }
  return environment;
}

std::vector<std::string> environmentWith(const std::vector<std::string>& variables) {
  std::vector<std::string> environment = programEnvironment("");
  // LC_ALL would override LANG and the other LC_ variables, so the empty entry just made is taken
  // out. One given in `variables` is added afterwards and stays.
  std::erase(environment, "LC_ALL=");
  environment.insert(environment.end(), variables.begin(), variables.end());
  return environment;
}

std::vector<std::string> tracedProgramEnvironment(const std::string& locale) {
  std::vector<std::string> environment = programEnvironment(locale);
  addSanitizerOption(environment, "detect_leaks=0");
  return environment;
}

void addSanitizerOption(std::vector<std::string>& environment, std::string_view option) {
  const std::string_view name = "ASAN_OPTIONS=";
  auto options = std::find_if(environment.begin(), environment.end(),
                              [&](const std::string& entry) { return entry.starts_with(name); });
  if (options == environment.end()) {
    environment.push_back(std::string(name).append(option));
  } else {
    // Options are separated by colons: "ASAN_OPTIONS=a=1" becomes
    // "ASAN_OPTIONS=a=1:detect_leaks=0".
    options->append(1, ':').append(option);
  }
}

std::string programPath() { return SERYUKA_PROGRAM; }

std::vector<std::string> seryukaEnvironment(const std::vector<std::string>& prefix) {
  // strace's ptrace leaves a sanitized build's leak checker unable to work.
  const bool traced = !prefix.empty() && prefix.front() == toolPath(kStrace);
  return traced ? tracedProgramEnvironment("C.UTF-8") : programEnvironment("C.UTF-8");
}

ProgramRun runSeryuka(const ScratchDirectory& directory, const std::string& input,
                      std::vector<std::string> prefix) {
  const std::vector<std::string> environment = seryukaEnvironment(prefix);
  prefix.push_back(programPath());
  return runProgram(prefix, directory.path, environment, input);
}

ProgramRun runSeryukaWith(const ScratchDirectory& directory,
                          const std::vector<std::string>& arguments, const std::string& input,
                          const std::vector<std::string>& environment) {
  std::vector<std::string> argv = {programPath()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return runProgram(argv, directory.path, environment, input);
}

// Searches the test process's own PATH, not the fixed one given to programs, and takes the first
// executable match.
std::string toolPath(const Tool& tool) {
  const char* const path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "";
  while (!folders.empty()) {
    // For "/usr/bin:/bin" the colon is at 8 and 9 characters go, leaving "/bin"; there find gives
    // npos, cut to 4, and the rest becomes empty, ending the loop.
    const std::size_t colon = std::min(folders.find(':'), folders.size());
    const std::string folder(folders.substr(0, colon));
    folders.remove_prefix(std::min(colon + 1, folders.size()));
    if (folder.empty()) continue;
    std::string candidate = folder + "/" + tool.name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// Out of line: inlined into a test, GCC 12 took the concatenation for a
// copy past the end of a string (-Warray-bounds).
std::string whyNoTool(const Tool& tool) {
  if (!toolPath(tool).empty()) return "";
  return std::string(tool.name) + " is not on PATH (Debian package " + tool.package + ")";
}
