/*
 * replyToOdds reads the slots, answers a file problem first and only then turns the slots into
 * text. The helpers build the report as one string, which is converted to the console's encoding
 * as a whole. Slots asked for by number are all reported, even missing ones; with no numbers
 * given, slots that hold nothing are dropped.
 */
#include "shell/odds_command.h"

#include <algorithm>
#include <string>
#include <utility>

#include "console/platform.h"
#include "shell/starter_hint.h"
#include "simulation/odds_view.h"
#include "slot_io/slot_messages.h"
#include "storage/file_layout.h"
#include "storage/load.h"

namespace {

// A slot with a bad line counts as holding something, so the full report shows its error instead
// of passing over it.
bool holdsAnything(const StoredSlot& saved) {
  if (saved.read == SlotRead::kMissing) return false;
  return saved.read == SlotRead::kBadLine ||
         std::any_of(saved.field.begin(), saved.field.end(),
                     [](MagicId value) { return value != kEmptyPlace; });
}

void appendSlot(std::string& text, const StoredSlot& saved, ConsoleEncoding encoding) {
  text += "スロット" + std::to_string(saved.slot) + "\n";
  switch (saved.read) {
    case SlotRead::kNumbers:
      text += oddsText(saved.field, encoding);
      break;
    case SlotRead::kBadLine:  // the load's message, which has no line end
      text += "  ";
      text += kBadFormatText;
      text += "\n";
      break;
    case SlotRead::kMissing:
      text += "  magicfield.datにスロット" + std::to_string(saved.slot) + "がありません\n";
      break;
  }
}

std::string reportText(const std::vector<StoredSlot>& slots, ConsoleEncoding encoding) {
  std::string text;
  for (const StoredSlot& saved : slots) {
    // The blank line goes between slots only: with slots 2 and 5 it stands before 5 but not before
    // 2.
    if (!text.empty()) text += '\n';
    appendSlot(text, saved, encoding);
  }
  return text;
}

}  // namespace

CommandLineReply replyToOdds(std::vector<int> slots, ConsoleEncoding encoding, Language language) {
  // Noted before the list is filled, since afterwards no request looks the same as 1 to 8 typed
  // out.
  const bool everySlot = slots.empty();
  if (everySlot) {
    for (int slot = 1; slot <= kSlotCount; ++slot) slots.push_back(slot);
  }
  StoredSlots saved = readStoredSlots(slots);
  if (saved.problem) {
    std::string errors = convertText(problemText(*saved.problem), encoding);
    if (*saved.problem == SlotProblem::kFileUnopenable) {
      // The hint is asked for in the console's encoding, so it is added after the conversion and
      // not converted again.
      errors += starterFileHint(encoding, language);
    }
    return {"", std::move(errors), kFileStatus};
  }
  // Said as the load says it, apart from the report: the copy may hold
  // lines that the file lost.
  const std::string warning =
      saved.interruptedSave ? convertText(problemText(SlotProblem::kInterruptedSave), encoding)
                            : std::string();
  if (everySlot) {
    std::erase_if(saved.slots, [](const StoredSlot& slot) { return !holdsAnything(slot); });
    if (saved.slots.empty()) {
      // Finding nothing is an answer, not a failure: the status stays 0 and the warning still goes
      // out.
      return {convertText("magicfield.datに空でないスロットがありません\n", encoding), warning, 0};
    }
  }
  return {convertText(reportText(saved.slots, encoding), encoding), warning, 0};
}
