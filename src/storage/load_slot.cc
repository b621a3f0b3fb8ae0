#include "storage/load_slot.h"

#include <algorithm>

#include "storage/slot_dialogue.h"
#include "storage/slot_file.h"
#include "storage/slot_line.h"
#include "storage/slot_messages.h"

namespace {

const SlotDialogueTexts kLoadTexts = {
    "読み込むスロットを指定してください : ",
    "読み込みを中止します",
    "を読み込みます(V:Viewで読み込む魔法を確認できます)\n",
};

enum class LineSearch { kFound, kMissing, kReadFailed };

// Finds line `index` (from 0) of the file and copies it, without its line
// end, into *line. The lines before it are passed over piece by piece, so
// none of them is ever held whole.
LineSearch findLine(const FileHandle& file, int index, std::string* line) {
  FileReader reader(file);
  int current = 0;
  bool inLine = false;  // some bytes of line `current` have been read
  for (std::string_view piece; !(piece = readLinePiece(reader)).empty();) {
    inLine = true;
    const bool endsLine = piece.back() == '\n';
    if (endsLine) piece.remove_suffix(1);
    if (current == index) {
      line->append(piece);
      if (endsLine) return LineSearch::kFound;
    }
    if (endsLine) {
      ++current;
      inLine = false;
    }
  }
  if (reader.failed) return LineSearch::kReadFailed;
  // A last line without a line end is a line all the same.
  return inLine && current == index ? LineSearch::kFound : LineSearch::kMissing;
}

MagicField toMagicField(const SlotNumbers& numbers) {
  MagicField field{};
  std::copy(numbers.begin(), numbers.end(), field.begin());
  return field;
}

// Reads the list from the slot's line, asks whether to load it, and on Yes
// replaces the whole list.
void offerSlotLine(Console& console, std::string_view line, MagicField& field, int slot) {
  const std::optional<SlotNumbers> numbers = scanSlotNumbers(line);
  if (!numbers) {
    writeSlotMessage(console, SlotMessage::kBadFormat);
    return;
  }
  const MagicField candidate = toMagicField(*numbers);
  if (!confirmSlot(console, kLoadTexts, slot, candidate)) return;
  writeSlotMessage(console, SlotMessage::kLoaded);
  field = candidate;
}

}  // namespace

void inputSlot(Console& console, MagicField& field) {
  // Opened before the slot is asked for, and kept open until the dialogue
  // ends.
  const FileHandle file = openForReading(kSlotFileName, Links::kFollow);
  if (!file.isOpen()) {
    writeSlotMessage(console, SlotMessage::kFileUnopenable);
    return;
  }
  const std::optional<int> slot = askSlot(console, kLoadTexts);
  if (!slot) return;
  std::string line;
  switch (findLine(file, *slot, &line)) {
    case LineSearch::kFound:
      offerSlotLine(console, line, field, *slot);
      return;
    case LineSearch::kMissing:  // a short file: nothing to load, nothing said
      return;
    case LineSearch::kReadFailed:
      writeSlotMessage(console, SlotMessage::kFileUnreadable);
      return;
  }
}
