#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "console/platform.h"

namespace {

// The cases every platform shares are in encoding_test.cc. Windows' CP932
// reads 81 60 as U+FF5E alone: the WAVE DASH that iconv also takes for it
// has no form here, which is why the program's texts use U+FF5E.
TEST(ConvertText, TheWaveDashHasNoShiftJisFormOnWindows) {
  EXPECT_EQ(convertText("～", ConsoleEncoding::kShiftJis), "\x81\x60");
  EXPECT_EQ(convertText("〜", ConsoleEncoding::kShiftJis), "?");
}

TEST(DetectConsoleEncoding, IsShiftJisOnWindows) {
  EXPECT_EQ(detectConsoleEncoding(), ConsoleEncoding::kShiftJis);
}

// One end of a pipe as the process's standard input or output while the
// test runs.
class PipedStandardHandle {
 public:
  explicit PipedStandardHandle(DWORD which) : which_(which), previous_(GetStdHandle(which)) {
    EXPECT_NE(CreatePipe(&read_, &write_, nullptr, 0), 0);
    SetStdHandle(which_, which_ == STD_INPUT_HANDLE ? read_ : write_);
  }
  ~PipedStandardHandle() {
    SetStdHandle(which_, previous_);
    closeWriteEnd();
    CloseHandle(read_);
  }
  PipedStandardHandle(const PipedStandardHandle&) = delete;
  PipedStandardHandle& operator=(const PipedStandardHandle&) = delete;

  void put(const std::string& bytes) {
    DWORD written = 0;
    EXPECT_NE(WriteFile(write_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr),
              0);
  }
  void closeWriteEnd() {
    if (write_ != nullptr) CloseHandle(write_);
    write_ = nullptr;
  }
  std::string takeAll() {
    std::string bytes;
    char buffer[256];
    DWORD count = 0;
    while (ReadFile(read_, buffer, sizeof buffer, &count, nullptr) != 0 && count > 0) {
      bytes.append(buffer, count);
    }
    return bytes;
  }

 private:
  DWORD which_;
  HANDLE previous_;
  HANDLE read_ = nullptr;
  HANDLE write_ = nullptr;
};

TEST(StandardConsole, FromAPipeReadsCrLfAsLfAndEndsWhereThePipeDoes) {
  PipedStandardHandle input(STD_INPUT_HANDLE);
  input.put("I\r\n\x83\x5D\r");
  input.put("\n\r\nlast");
  input.closeWriteEnd();
  const std::unique_ptr<ConsoleDevice> console = openStandardConsole();
  EXPECT_FALSE(console->interactive());
  console->dropTypedAhead();  // from a pipe every byte counts
  std::string read;
  char buffer[3];
  for (std::ptrdiff_t count; (count = console->read(buffer, sizeof buffer)) > 0;) {
    read.append(buffer, static_cast<std::size_t>(count));
  }
  EXPECT_EQ(read, "I\n\x83\x5D\n\nlast");
  EXPECT_EQ(console->read(buffer, sizeof buffer), 0);
}

TEST(StandardConsole, ToAPipeWritesTheBytesAsTheyAre) {
  PipedStandardHandle output(STD_OUTPUT_HANDLE);
  {
    const std::unique_ptr<ConsoleDevice> console = openStandardConsole();
    EXPECT_TRUE(console->write("\x83\x5D\x83"));  // a lead byte at the end goes out too
    EXPECT_TRUE(console->write("\x93\ncommand : \n"));
  }
  output.closeWriteEnd();
  EXPECT_EQ(output.takeAll(), "\x83\x5D\x83\x93\ncommand : \n");
}

}  // namespace
