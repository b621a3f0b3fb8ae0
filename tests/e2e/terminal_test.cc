// The program at a real terminal: its prompt is on the screen before it
// waits, lines typed ahead of a prompt are thrown away, not taken as
// answers to it, and keys that type no text are no part of an answer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "program.h"
#include "skip_or_fail.h"

namespace {

class Terminal {
 public:
  Terminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
      missing_ = std::string("no pseudo-terminal here: ") + std::strerror(errno);
      return;
    }
    const std::string slave = ptsname(master_);
    ScratchDirectory* directory = &directory_;
    child_ = fork();
    if (child_ == 0) {
      setsid();
      const int fd = open(slave.c_str(), O_RDWR);
      if (fd < 0) _exit(127);
      dup2(fd, STDIN_FILENO);
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
      execProgram({programPath()}, directory->path, programEnvironment("C.UTF-8"));
    }
  }

  ~Terminal() {
    if (child_ > 0 && !exited_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  // Why there is no terminal to start the program at; empty when there is.
  const std::string& missing() const { return missing_; }
  bool started() const { return child_ > 0; }

  void type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Reads the screen until `text` has appeared after what was already
  // seen, and gives what came before it; nullopt when it does not within
  // the time, which is generous for a sanitized build on a busy machine.
  std::optional<std::string> waitFor(const std::string& text,
                                     std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::size_t found = 0;
    while ((found = screen_.find(text, seen_)) == std::string::npos) {
      if (!readSome(deadline)) return std::nullopt;
    }
    std::string before = screen_.substr(seen_, found - seen_);
    seen_ = found + text.size();
    return before;
  }

  bool running() { return waitpid(child_, &status_, WNOHANG) == 0; }

  int exitStatus() {
    waitpid(child_, &status_, 0);
    exited_ = true;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }

 private:
  bool readSome(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd = {master_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[4096];
    const ssize_t count = read(master_, buffer, sizeof buffer);
    if (count <= 0) return false;
    screen_.append(buffer, static_cast<std::size_t>(count));
    return true;
  }

  ScratchDirectory directory_;
  int master_ = -1;
  pid_t child_ = -1;
  int status_ = 0;
  bool exited_ = false;
  std::string screen_;
  std::size_t seen_ = 0;
  std::string missing_;
};

}  // namespace

TEST(Terminal, PromptsAreVisibleAndTypedAheadLinesAreDropped) {
  Terminal terminal;
  if (!terminal.missing().empty()) SKIP_OR_FAIL(terminal.missing());
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitFor("command : ")) << "no prompt before the wait";

  // Three lines at once: x answers the prompt; E and Y were typed ahead of
  // the next prompt and must not end the program.
  terminal.type("x\nE\nY\n");
  ASSERT_TRUE(terminal.waitFor("未定義のコマンド : 『 x 』"));
  ASSERT_TRUE(terminal.waitFor("command : "));
  // z, typed once that prompt shows, is the next answer: had E been taken,
  // the exit question would come first and Y would end the program.
  terminal.type("z\n");
  const std::optional<std::string> beforeZ = terminal.waitFor("未定義のコマンド : 『 z 』");
  ASSERT_TRUE(beforeZ) << "z was not taken as the answer";
  EXPECT_EQ(beforeZ->find("終了しますか"), std::string::npos) << *beforeZ;
  ASSERT_TRUE(terminal.waitFor("command : "));
  EXPECT_TRUE(terminal.running());

  terminal.type("E\n");
  ASSERT_TRUE(terminal.waitFor("終了しますか？(Yes/No) : "));
  terminal.type("y\n");
  EXPECT_EQ(terminal.exitStatus(), 0);
}

// Each row's keys, then E: the end question, not an undefined command. The
// terminal still echoes the keys (^[[A), which is its own doing.
TEST(Terminal, KeysThatTypeNoTextAreNoPartOfAnAnswer) {
  Terminal terminal;
  if (!terminal.missing().empty()) SKIP_OR_FAIL(terminal.missing());
  ASSERT_TRUE(terminal.started());
  const struct {
    const char* what;
    std::string keys;
  } cases[] = {
      {"Up, Left", "\x1b[A\x1b[D"},
      {"Home, End", "\x1b[H\x1b[F\x1b[1~\x1b[4~"},
      {"Page Up, Page Down", "\x1b[5~\x1b[6~"},
      {"Insert, Delete", "\x1b[2~\x1b[3~"},
      {"F1, F5, F12", "\x1bOP\x1b[15~\x1b[24~"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(terminal.waitFor("command : ")) << c.what;
    terminal.type(c.keys + "E\n");
    const std::optional<std::string> before = terminal.waitFor("終了しますか？(Yes/No) : ");
    ASSERT_TRUE(before) << c.what;
    EXPECT_EQ(before->find("未定義"), std::string::npos) << c.what << ": " << *before;
    terminal.type("n\n");
  }

  // A character's lead byte alone on its line is echoed at once: the read
  // stops at the line end and waits for no other line.
  ASSERT_TRUE(terminal.waitFor("command : "));
  terminal.type("\xE3\n");
  ASSERT_TRUE(terminal.waitFor("未定義のコマンド : 『 \xE3 』"));
  ASSERT_TRUE(terminal.waitFor("command : "));
  terminal.type("E\n");
  ASSERT_TRUE(terminal.waitFor("終了しますか？(Yes/No) : "));
  terminal.type("y\n");
  EXPECT_EQ(terminal.exitStatus(), 0);
}
