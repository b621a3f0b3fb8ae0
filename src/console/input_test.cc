/*
 * Drives the answer-reading functions over scripted bytes and checks what each read takes and what
 * it drops. The stream keeps its position and line state from one read to the next, so the
 * expectations within a test depend on their order. Before a read, the rest of the line that
 * carried the previous answer is skipped, so many of the bytes in a script are never returned.
 */
#include "console/input.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

namespace {

// A stream over bytes held in a memory file, read as a pipe would be.
struct ScriptedInput {
  explicit ScriptedInput(const std::string& bytes) : fd(memfd_create("input", 0)) {
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // Writing leaves the offset at the end of the file; without this step the first read would
    // meet the end of input at once.
    lseek(fd, 0, SEEK_SET);
    in = openInputStream(fd);
  }
  ~ScriptedInput() { close(fd); }
  int fd;
  InputStream in;
};

}  // namespace

TEST(TakeAnswer, SkipsBlanksAndEmptyLines) {
  ScriptedInput script("   y\n\n  \t\n n\n");
  EXPECT_EQ(takeAnswer(script.in), 'y');
  EXPECT_EQ(takeAnswer(script.in), 'n');
  EXPECT_EQ(takeAnswer(script.in), std::nullopt);
}

TEST(TakeAnswer, OnlyTheFirstCharacterOfALineAnswers) {
  ScriptedInput script("S M\nhelp\nyes\n");
  EXPECT_EQ(takeAnswer(script.in), 'S');
  EXPECT_EQ(takeAnswer(script.in), 'h');
  EXPECT_EQ(takeAnswer(script.in), 'y');
  EXPECT_EQ(takeAnswer(script.in), std::nullopt);
}

TEST(TakeWord, GivesTheFirstByteAndTheNumberOfTheFirstWord) {
  ScriptedInput script("12 34\n\n  -1\n5abc\nx12\nHelp\n");
  const struct {
    char first;
    int number;
  } expected[] = {{'1', 12}, {'-', -1}, {'5', 5}, {'x', 0}, {'H', 0}};
  // "34" goes with the rest of its line, "5abc" counts up to its first non-digit, and a word that
  // begins with a letter gives 0.
  for (const auto& e : expected) {
    const std::optional<Word> word = takeWord(script.in);
    ASSERT_TRUE(word);
    EXPECT_EQ(word->first, e.first);
    EXPECT_EQ(word->number, e.number);
  }
  EXPECT_EQ(takeWord(script.in), std::nullopt);
}

TEST(TakeWord, AWordEndingTheInputStillAnswers) {
  ScriptedInput script("  7");
  const std::optional<Word> word = takeWord(script.in);
  ASSERT_TRUE(word);
  EXPECT_EQ(word->number, 7);
  EXPECT_EQ(takeWord(script.in), std::nullopt);
}

TEST(TakeRawCharacter, TakesBlanksAndTheLineEndAsAnswers) {
  // After the line that carried an answer, the raw read takes what the next
  // line begins with: its own line end for an empty line.
  ScriptedInput script("B\n\n x\nEnd\n");
  EXPECT_EQ(takeAnswer(script.in), 'B');
  EXPECT_EQ(takeRawCharacter(script.in), '\n');
  EXPECT_EQ(takeRawCharacter(script.in), ' ');
  // The blank was taken from the line " x", so the 'x' is dropped with the rest of that line.
  EXPECT_EQ(takeRawCharacter(script.in), 'E');
  EXPECT_EQ(takeRawCharacter(script.in), std::nullopt);
}

TEST(TakeRawCharacter, NothingIsDiscardedBeforeTheFirstRead) {
  ScriptedInput script("\nx");
  EXPECT_EQ(takeRawCharacter(script.in), '\n');
  // The newline just taken leaves the stream at a line start, so this read has nothing to drop
  // either.
  EXPECT_EQ(takeRawCharacter(script.in), 'x');
}

TEST(DiscardPendingInput, CopesWithLinesLongerThanTheBuffer) {
  // Longer than the 65536-byte buffer, so both dropping the first line and reading the word on the
  // second need more than one fill.
  const std::string longLine(100000, 'a');
  ScriptedInput script("q" + longLine + "\n" + longLine + " 9 tail\nz\n");
  EXPECT_EQ(takeAnswer(script.in), 'q');
  const std::optional<Word> word = takeWord(script.in);
  ASSERT_TRUE(word);
  EXPECT_EQ(word->first, 'a');
  EXPECT_EQ(takeAnswer(script.in), 'z');
}

TEST(TakeAnswer, TheEndOfInputInsideADiscardEndsTheReads) {
  // With no newline to stop at, the discard runs to the end of the input, and later reads of
  // either kind keep giving nullopt.
  ScriptedInput script("yes and no");
  EXPECT_EQ(takeAnswer(script.in), 'y');
  EXPECT_EQ(takeAnswer(script.in), std::nullopt);
  EXPECT_EQ(takeRawCharacter(script.in), std::nullopt);
}
