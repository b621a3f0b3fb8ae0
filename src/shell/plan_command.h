// seryuka --plan MAGIC=CHANCE... [--save SLOT]: the list that gives the
// chances asked for, written and, when asked, saved without starting the
// dialogues.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "console/user_language.h"
#include "shell/command_line_reply.h"
#include "simulation/plan.h"
#include "text/encoding.h"

enum class AskMistake { kNoEquals, kNotAMagic, kNotCastable, kNotAChance };

// A word MAGIC=CHANCE read: the ask, or the first mistake from the left
// (with the magic read, when it is one).
struct WordAsk {
  PlanAsk ask;
  std::optional<AskMistake> mistake;
};

// The chance's unit: a millionth of the number typed.
constexpr int kChanceDecimals = 6;

// MAGIC is the magic's number, 1 or 2 digits and nothing else, 1 to 50, of
// a magic the ability can cast; CHANCE is digits with at most one point
// among them, at most kChanceDecimals after it, above 0 and below 1000000.
WordAsk askNamed(std::string_view word);

// The plan of the asks (1 to 32, each magic once). With a slot (1 to 8) it
// is stored there as the file menu's save stores a list, and the save's
// words follow the plan; when the save fails, its message alone, for
// standard error, and status 1 (with the starter file's hint in the user's
// language when there is no slot file, starterFileHint).
CommandLineReply replyToPlan(const std::vector<PlanAsk>& asks, std::optional<int> slot,
                             ConsoleEncoding encoding, Language language);
