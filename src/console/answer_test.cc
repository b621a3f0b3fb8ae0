/*
 * Runs the question loop over scripted input, comparing either the reply or the whole output, and
 * checks the letter folding on its own.
 */
#include "console/answer.h"

#include <gtest/gtest.h>

#include "scripted_console.h"

TEST(AskYesNo, TakesYesNoLeaveAndTheOtherLetterInEitherCase) {
  const struct {
    const char* typed;
    Reply reply;
  } cases[] = {
      {"y\n", Reply::kYes},   {"Yes\n", Reply::kYes},     {"n\n", Reply::kNo},
      {"No\n", Reply::kNo},   {".\n", Reply::kLeave},     {"v\n", Reply::kOther},
      {"V\n", Reply::kOther}, {" \n\n y\n", Reply::kYes},
  };
  for (const auto& c : cases) {
    ScriptedConsole scripted(c.typed);
    EXPECT_EQ(askYesNo(scripted.console, {.prompt = "? ", .promptAgain = true, .otherLetter = 'V'}),
              c.reply)
        << c.typed;
  }
}

// With no otherLetter given, v is refused just as x is, so the first run shows the prompt three
// times: at the start and after each refusal.
TEST(AskYesNo, AsksAgainAfterAnyOtherAnswer) {
  const std::string again = "Yes,Noのいずれかを入力してください\n";
  EXPECT_EQ(runDialogue(
                "x\nv\ny\n",
                [](Console& console) { askYesNo(console, {.prompt = "? ", .promptAgain = true}); }),
            "? " + again + "? " + again + "? ");
  EXPECT_EQ(runDialogue("x\nn\n",
                        [](Console& console) {
                          askYesNo(console, {.prompt = "? ", .promptAgain = false});
                        }),
            "? " + again);
}

TEST(AnswerLetter, UpperCasesLettersOnly) {
  EXPECT_EQ(answerLetter('e'), 'E');
  EXPECT_EQ(answerLetter('E'), 'E');
  EXPECT_EQ(answerLetter('.'), '.');
  // A byte of a multibyte character lies outside a to z whether char is signed or not, so it stays
  // unchanged.
  EXPECT_EQ(answerLetter('\x83'), '\x83');
}
