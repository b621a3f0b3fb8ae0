/*
 * The question loop writes its prompt once, then reads single answer characters, upper-cased for
 * comparison, until one of them maps to a reply.
 */
#include "console/answer.h"

namespace {

constexpr std::string_view kAskYesOrNo = "Yes,Noのいずれかを入力してください";

}  // namespace

char answerLetter(char answer) {
  return answer >= 'a' && answer <= 'z' ? static_cast<char>(answer - 'a' + 'A') : answer;
}

Reply askYesNo(Console& console, const YesNoQuestion& question) {
  write(console, question.prompt);
  for (;;) {
    const char answer = readAnswer(console);
    const char letter = answerLetter(answer);
    if (letter == 'Y') return Reply::kYes;
    if (letter == 'N') return Reply::kNo;
    if (answer == kLeaveAnswer) return Reply::kLeave;
    // Without the zero test, a NUL byte as the answer would match an unset otherLetter.
    if (question.otherLetter != 0 && letter == question.otherLetter) return Reply::kOther;
    writeLine(console, kAskYesOrNo);
    if (question.promptAgain) write(console, question.prompt);
  }
}
