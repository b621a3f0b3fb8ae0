#include "storage/load_slot.h"

#include <algorithm>

#include "console/output.h"
#include "storage/slot_dialogue.h"
#include "storage/slot_file.h"
#include "storage/slot_line.h"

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

}  // namespace

void inputSlot(MagicField& field) {
  // Opened before the slot is asked for, and kept open until the dialogue
  // ends.
  const FileHandle file = openForReading(kSlotFileName, Links::kFollow);
  if (!file.isOpen()) {
    reportSlotFileUnopenable();
    return;
  }
  const std::optional<int> slot = askSlot(kLoadTexts);
  if (!slot) return;
  std::string line;
  switch (findLine(file, *slot, &line)) {
    case LineSearch::kFound:
      parseSlotLine(line, field, *slot);
      return;
    case LineSearch::kMissing:  // a short file: nothing to load, nothing said
      return;
    case LineSearch::kReadFailed:
      reportSlotFileUnreadable();
      return;
  }
}

void parseSlotLine(std::string_view line, MagicField& field, int slot) {
  const std::optional<SlotNumbers> numbers = readSlotNumbers(line);
  if (!numbers) return;
  const MagicField candidate = toMagicField(*numbers);
  if (confirmSlot(kLoadTexts, slot, candidate) != Confirmation::kYes) return;
  writeText("読み込みました\n");
  field = candidate;
}
