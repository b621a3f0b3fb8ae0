/*
 * Drives the console's reads and writes over a scripted device that supplies the input string and
 * records the output and the order of calls. Several reads share one console, and each first
 * discards what is left of the line that answered the previous one, so an expected value depends
 * on the reads before it. The output tests use the recorded events to tell when held text leaves.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <string>

#include "scripted_console.h"

namespace {

// The first byte and the number of a word read at a prompt.
struct ReadWord {
  char first;
  int number;
};

ReadWord wordAt(Console& console) {
  const Word word = readWord(console);
  return {word.first, word.number};
}

}  // namespace

TEST(ReadAnswer, TakesTheFirstCharacterOfTheNextLineThatHasOne) {
  ScriptedConsole scripted("   y\n\n  \t\n n\nS M\nhelp\n");
  // The M of "S M" is never an answer: it goes with the rest of its line before the next read,
  // which gives h.
  for (const char expected : {'y', 'n', 'S', 'h'}) {
    EXPECT_EQ(readAnswer(scripted.console), expected);
  }
  EXPECT_THROW(readAnswer(scripted.console), EndOfInput);
}

TEST(ReadWord, GivesTheFirstByteAndTheNumberOfTheFirstWord) {
  ScriptedConsole scripted("12 34\n\n  -1\n5abc\nx12\nHelp\n  7");
  const struct {
    char first;
    int number;
  } expected[] = {{'1', 12}, {'-', -1}, {'5', 5}, {'x', 0}, {'H', 0}, {'7', 7}};
  // The number stops at the first non-digit, so 5abc gives 5, and a word that starts with a letter
  // gives 0. The final 7 counts although no newline follows it.
  for (const auto& e : expected) {
    const ReadWord word = wordAt(scripted.console);
    EXPECT_EQ(word.first, e.first);
    EXPECT_EQ(word.number, e.number);
  }
  EXPECT_THROW(readWord(scripted.console), EndOfInput);
}

TEST(ReadRawCharacter, TakesBlanksAndTheLineEndAsAnswers) {
  // After the line that carried an answer, the raw read takes what the next
  // line begins with: its own line end for an empty line.
  ScriptedConsole scripted("B\n\n x\nEnd\n");
  EXPECT_EQ(readAnswer(scripted.console), 'B');
  for (const char expected : {'\n', ' ', 'E'}) {
    EXPECT_EQ(readRawCharacter(scripted.console), expected);
  }
  EXPECT_THROW(readRawCharacter(scripted.console), EndOfInput);
}

TEST(ReadRawCharacter, NothingIsDiscardedBeforeTheFirstRead) {
  ScriptedConsole scripted("\nx");
  EXPECT_EQ(readRawCharacter(scripted.console), '\n');
  // The newline just read ended its own line, so this read has nothing to discard and x survives.
  EXPECT_EQ(readRawCharacter(scripted.console), 'x');
}

TEST(Reads, CopeWithLinesLongerThanTheBuffer) {
  const std::string longLine(100000, 'a');
  ScriptedConsole scripted("q" + longLine + "\n" + longLine + " 9 tail\nz\n");
  EXPECT_EQ(readAnswer(scripted.console), 'q');
  EXPECT_EQ(wordAt(scripted.console).first, 'a');
  EXPECT_EQ(readAnswer(scripted.console), 'z');
}

TEST(Reads, TheEndOfInputInsideADiscardEndsTheReads) {
  ScriptedConsole scripted("yes and no");
  EXPECT_EQ(readAnswer(scripted.console), 'y');
  // The discard looks for the line end after "yes and no" and meets the end of input instead;
  // later reads must keep throwing.
  EXPECT_THROW(readAnswer(scripted.console), EndOfInput);
  EXPECT_THROW(readRawCharacter(scripted.console), EndOfInput);
}

TEST(Reads, AtATerminalTypedAheadKeysGoBeforeThePromptShows) {
  ScriptedConsole terminal("a\nb\n", ConsoleEncoding::kUtf8, true);
  write(terminal.console, "command : ");
  EXPECT_EQ(readAnswer(terminal.console), 'a');
  write(terminal.console, "command : ");
  EXPECT_EQ(readAnswer(terminal.console), 'b');
  EXPECT_EQ(terminal.device.events, "drop;write;drop;write;");

  // From a pipe the prompt goes out first: the discard may wait for input.
  ScriptedConsole pipe("a\nb\n");
  write(pipe.console, "command : ");
  readAnswer(pipe.console);
  EXPECT_EQ(pipe.device.events, "write;");
}

TEST(Output, LeavesAtLineEndsAndBeforeEveryRead) {
  ScriptedConsole scripted("\n");
  write(scripted.console, "魔法欄");
  writeNumber(scripted.console, 3);
  write(scripted.console, "番目\n");
  EXPECT_EQ(scripted.device.events, "write;");
  write(scripted.console, "未定義\nエンター...   ");
  writeDouble(scripted.console, 3.125);
  // The newline inside the text does not flush it: only a text's last byte is checked, so the
  // prompt and the number wait for the read.
  EXPECT_EQ(scripted.device.events, "write;");
  readRawCharacter(scripted.console);
  EXPECT_EQ(scripted.device.events, "write;write;");
  EXPECT_EQ(scripted.device.output, "魔法欄3番目\n未定義\nエンター...   3.125");
}

TEST(Output, TextsArriveInTheConsolesEncodingRawBytesAsTheyAre) {
  ScriptedConsole scripted("", ConsoleEncoding::kShiftJis);
  // The second round finds the tilde in the cache filled by the first and must give the same
  // bytes.
  for (int twice = 0; twice < 2; ++twice) {
    write(scripted.console, "～");
    writeRaw(scripted.console, "\x83");
    writeLine(scripted.console, "ab");
  }
  EXPECT_EQ(scripted.device.output,
            "\x81\x60\x83"
            "ab\n\x81\x60\x83"
            "ab\n");
}

TEST(Output, AFailedWriteStopsTheProgram) {
  ScriptedConsole scripted("");
  scripted.device.failWrites = true;
  // This write only holds its text, having no line end, so the failure first shows at the flush.
  // That flush empties the held text before throwing, and writeLine then fails on its own bytes.
  write(scripted.console, "command : ");
  EXPECT_THROW(flush(scripted.console), OutputFailed);
  EXPECT_THROW(writeLine(scripted.console, "x"), OutputFailed);
}
