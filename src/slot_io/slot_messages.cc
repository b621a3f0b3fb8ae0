/*
 * Turns the results of loading and saving into the text the player reads. Problems are looked up
 * in a table by their enum value, while a finished store has its text put together from what
 * became of the copy, the save itself and the kind of folder.
 */
#include "slot_io/slot_messages.h"

#include <array>
#include <string_view>

namespace {

// In the order of SlotProblem.
constexpr std::array<std::string_view, 11> kProblemTexts = {
    "magicfield.datが開けません Error01\n",
    "tempfiled.tmpが開けません Error02\n",
    "magicfield.datが開けません Error03\n",
    "tempfiled.tmpに書き込めません Error04\n",
    "magicfield.datに書き込めません Error05\n",
    "magicfield.datが読み込めません Error06\n",
    "tempfiled.tmpが読み込めません Error07\n",
    "tempfiled.tmpが残っています Error08\n"
    "前回の書き込みが中断されたようです。確認して不要ならtempfiled.tmpを削除してください\n",
    "magicfield.datは他のプログラムが使用中です Error09\n",
    "magicfield.datがロックできません Error10\n",
    "magicfield.datが書き込んだとおりに残りません Error11\n"
    "このフォルダのファイルシステムはファイルを正しく保てないようです\n",
};

// Catches a missing or surplus text as long as kNotKept is the last problem, but not two texts in
// the wrong order.
static_assert(kProblemTexts.size() == static_cast<std::size_t>(SlotProblem::kNotKept) + 1,
              "one text for every problem");

constexpr std::string_view kCopyGoneText = "tempfiled.tmpがありません\n削除できませんでした\n";
constexpr std::string_view kCopyKeptText = "tempfiled.tmpが削除できませんでした\n";
constexpr std::string_view kSavedText = "書き込みました\n";
constexpr std::string_view kOneWayFolderText =
    "このフォルダ(キャッシュなしのクラウドドライブなど)では、"
    "ファイルを読み書き両方で開くと中身が消えることがあります\n"
    "(rcloneのマウントなら --vfs-cache-mode writes を付けてください)\n";

std::string_view copyEndText(CopyEnd copy) {
  switch (copy) {
    case CopyEnd::kRemoved:
      // The expected end needs no words, so it falls through to the empty text below.
      break;
    case CopyEnd::kGone:
      return kCopyGoneText;
    case CopyEnd::kKept:
      return kCopyKeptText;
  }
  return "";
}

}  // namespace

// The header's extern declaration gives these two external linkage; a const defined without it
// would be local to this file.
const std::string_view kLoadedText = "読み込みました\n";
const std::string_view kBadFormatText = "magicfield.datのフォーマットが不適です";

std::string_view problemText(SlotProblem problem) {
  // kInterruptedSave, for example, has the value 7 and gets the eighth text, Error08.
  return kProblemTexts[static_cast<std::size_t>(problem)];
}

std::string storeOutcomeText(const StoreOutcome& outcome) {
  std::string text;
  if (outcome.problem) {
    text += problemText(*outcome.problem);
  } else {
    text += copyEndText(outcome.copy);
    text += kSavedText;
  }
  // Added after a problem as well as after a successful save.
  if (outcome.folder == SaveFolder::kOneWay) text += kOneWayFolderText;
  return text;
}
