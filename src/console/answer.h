// What the dialogues make of answers: the letters, the leave answer and the
// one Yes/No question they all ask.
#pragma once

#include <string_view>

#include "console/console.h"

// Where a dialogue offers it, an answer that begins with this steps quietly
// out of the current step.
constexpr char kLeaveAnswer = '.';

// Answer letters count in either case: the letter in upper case, any other
// byte as it is.
char answerLetter(char answer);

enum class Reply { kYes, kNo, kLeave, kOther };

struct YesNoQuestion {
  std::string_view prompt;  // written before the first answer is read
  bool promptAgain;         // written again after each refused answer
  char otherLetter = 0;     // a further answer the caller handles, if any
};

// Reads answers until one is Y, N, `.` or the other letter (either case),
// asking again with the Yes/No request after every other answer.
Reply askYesNo(Console& console, const YesNoQuestion& question);
