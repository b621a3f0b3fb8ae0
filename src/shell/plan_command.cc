/*
 * askNamed turns one MAGIC=CHANCE word into an ask or into the mistake found in it; replyToPlan
 * takes finished asks, makes the plan and, given a slot, saves it. Chances are whole numbers of
 * millionths, so reading them needs no floating point. When the save fails, the reply holds the
 * error alone, without the plan.
 */
#include "shell/plan_command.h"

#include <cstdint>
#include <string>

#include "console/platform.h"
#include "shell/starter_hint.h"
#include "simulation/plan_view.h"
#include "slot_io/slot_messages.h"
#include "storage/save.h"

namespace {

constexpr char kAskSeparator = '=';
constexpr char kDecimalPoint = '.';
constexpr std::size_t kMostMagicDigits = 2;
constexpr std::int64_t kChanceUnit = 1'000'000;  // 10 to the kChanceDecimals
// chanceNamed checks only the whole part against the limit. As the limit is a multiple of the
// unit, a whole part that passes is at least one unit below it, and decimals add at most 999,999,
// so the sum stays below too.
static_assert(kPlanChanceLimit % kChanceUnit == 0, "a whole number of units below the limit");

bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }

// Two digits at most keep the number under 100, so it cannot overflow. A leading zero is accepted:
// 05 reads as 5.
std::optional<MagicId> magicNamed(std::string_view text) {
  if (text.empty() || text.size() > kMostMagicDigits) return std::nullopt;
  MagicId magic = 0;
  for (const char byte : text) {
    if (!isDigit(byte)) return std::nullopt;
    magic = magic * 10 + (byte - '0');
  }
  if (!isMagic(magic)) return std::nullopt;
  return magic;
}

// The chance in millionths; nullopt for anything but digits with one point
// at most, too many decimals, 0, or a number past the limit.
std::optional<std::int64_t> chanceNamed(std::string_view text) {
  std::int64_t chance = 0;
  std::int64_t unit = kChanceUnit;  // of the next digit; 0 before the point
  bool digits = false;
  bool point = false;
  for (const char byte : text) {
    // A second point is not skipped here and fails the digit test below.
    if (byte == kDecimalPoint && !point) {
      point = true;
      continue;
    }
    if (!isDigit(byte)) return std::nullopt;
    digits = true;
    if (!point) {
      chance = chance * 10 + (byte - '0') * kChanceUnit;
      // Checked at every digit, so a long number is refused before it can overflow.
      if (chance >= kPlanChanceLimit) return std::nullopt;
    } else {
      // In 1.5 the whole part gives 1,000,000; the unit then drops to 100,000 and the 5 adds
      // 500,000, making 1,500,000. A seventh decimal brings the unit to 0 and is refused, even
      // when it is a 0.
      unit /= 10;
      if (unit == 0) return std::nullopt;
      chance += (byte - '0') * unit;
    }
  }
  // A lone point has no digit and is refused, while .5 and 5. both pass.
  if (!digits || chance == 0) return std::nullopt;
  return chance;
}

}  // namespace

WordAsk askNamed(std::string_view word) {
  const std::size_t separator = word.find(kAskSeparator);
  if (separator == std::string_view::npos) return {{}, AskMistake::kNoEquals};
  const std::optional<MagicId> magic = magicNamed(word.substr(0, separator));
  if (!magic) return {{}, AskMistake::kNotAMagic};
  // From here on a mistake carries the magic with it, so that the caller can tell which one was
  // meant.
  if (!isCastable(*magic)) return {{*magic, 0}, AskMistake::kNotCastable};
  const std::optional<std::int64_t> chance = chanceNamed(word.substr(separator + 1));
  if (!chance) return {{*magic, 0}, AskMistake::kNotAChance};
  return {{*magic, *chance}, std::nullopt};
}

CommandLineReply replyToPlan(const std::vector<PlanAsk>& asks, std::optional<int> slot,
                             ConsoleEncoding encoding, Language language) {
  const Plan plan = makePlan(asks);
  const std::string planned = planText(asks, plan.field, encoding);
  if (!slot) return {convertText(planned, encoding), "", 0};
  // The file menu's save, from its first check on; the player's word on
  // the command line stands for its question.
  if (!slotFileOpens()) {
    return {"",
            convertText(problemText(SlotProblem::kFileUnopenable), encoding) +
                starterFileHint(encoding, language),
            kFileStatus};
  }
  const StoreOutcome outcome = storeSlot(*slot, plan.field);
  const std::string said = convertText(storeOutcomeText(outcome), encoding);
  // The plan is left out, so standard output stays empty unless the save succeeded.
  if (!stored(outcome)) return {"", said, kFileStatus};
  return {convertText(planned, encoding) + said, "", 0};
}
