// The input may end at any prompt: the program then writes one newline and
// ends with status 0, however long the last line was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "program.h"
#include "text/encoding.h"

namespace {

struct EndCase {
  const char* input;   // what is typed before the input ends
  const char* prompt;  // the last thing written before the newline
};

const EndCase kEndCases[] = {
    {"", "command : "},
    {"E\n", "終了しますか？(Yes/No) : "},
    {"E\nx\n", "終了しますか？(Yes/No) : "},
    {"S\n", "command : "},
    {"S\nE\n", "メインルーチンに戻りますか？(Yes/No) : "},
    {"S\nM\n", "place : "},
    {"S\nM\n3\n", "number : "},
    {"S\nM\n3\n10\n", "よろしいですか？(Yes/No) : "},
    {"S\nM\n3\n10\nx\n", "Yes,Noのいずれかを入力してください\n"},
    {"R\n", "command : "},
    {"R\nE\n", "メインルーチンに戻りますか？(Yes/No) : "},
    {"I\n", "command : "},
    {"I\nE\n", "メインルーチンに戻りますか？(Yes/No) : "},
    // The last line has no line end: its answer is read, then the end.
    {"S\nM\n3", "number : "},
    {"R\nS\n", "number : "},
    {"S\nM\n1\n10\ny\nE\nE\nY\nR\nB\n",
     "終了する場合はEndを、続ける場合はエンターキーを押してください...   "},
    {"I\nI\n", "読み込むスロットを指定してください : "},
    {"I\nI\n3\n", "よろしいですか？ (y/n) : "},
    {"I\nO\n", "書き込むスロットを指定してください : "},
    {"I\nO\n3\nv\n", "よろしいですか？ (y/n) : "},
    {"yes", "        Helpでコマンドを確認してください\n\ncommand : "},
};

std::string endsWith(const std::string& text, std::size_t count) {
  return text.size() < count ? text : text.substr(text.size() - count);
}

}  // namespace

TEST(EndOfInput, EndsTheProgramQuietlyAtEveryKindOfPrompt) {
  for (const EndCase& test : kEndCases) {
    ScratchDirectory directory;
    std::string starter;
    ASSERT_TRUE(readWholeFile(SERYUKA_STARTER_FILE, starter));
    ASSERT_TRUE(writeWholeFile(directory.path + "/magicfield.dat", starter));
    const ProgramRun run =
        runProgram({programPath()}, directory.path, programEnvironment("C.UTF-8"), test.input);
    EXPECT_FALSE(run.timedOut) << test.input;
    EXPECT_EQ(run.exitStatus, 0) << test.input;
    const std::string expected = std::string(test.prompt) + "\n";
    EXPECT_EQ(endsWith(run.output, expected.size()), expected) << "input: " << test.input;
  }
}

// A line of 1 GiB (64 MiB under the sanitizers) with no line end, at a prompt
// that reads one character and at one that reads a word: the program streams
// through it and stays small.
TEST(EndOfInput, AGibibyteLineCostsNoMemory) {
  constexpr off_t kLineLength = off_t{1} << SERYUKA_LONG_LINE_SHIFT;
  ScratchDirectory directory;
  const ProgramRun small =
      runProgram({programPath()}, directory.path, programEnvironment("C"), "E\ny\n");
  ASSERT_EQ(small.exitStatus, 0);

  for (const std::string lead : {"", "S\nM\n"}) {
    const std::string path = directory.path + "/long-line";
    ASSERT_TRUE(writeWholeFile(path, lead));
    // The rest of the file is a hole: NUL bytes that cost no disk.
    ASSERT_EQ(truncate(path.c_str(), kLineLength), 0);
    const ProgramRun run =
        runProgramOnFile({programPath()}, directory.path, programEnvironment("C"), path);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_LT(run.peakMemoryKib, small.peakMemoryKib + 4096) << "after " << lead.size() << " bytes";
  }
}
