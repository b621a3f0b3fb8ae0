/*
 * Looks up the text of a SlotMessage by its enumerator value, and tells which lock results stop a
 * load or a save and with which message.
 */
#include "storage/slot_messages.h"

#include <array>
#include <string_view>

namespace {

// In the order of SlotMessage. The bad-format message alone has no line
// end: the menu's prompt follows it on the same line.
constexpr std::array<std::string_view, 17> kSlotMessages = {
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
    "magicfield.datのフォーマットが不適です",
    "tempfiled.tmpがありません\n削除できませんでした\n",
    "tempfiled.tmpが削除できませんでした\n",
    "このフォルダ(キャッシュなしのクラウドドライブなど)では、"
    "ファイルを読み書き両方で開くと中身が消えることがあります\n"
    "(rcloneのマウントなら --vfs-cache-mode writes を付けてください)\n",
    "読み込みました\n",
    "書き込みました\n",
};

// kSaved is the last enumerator, 16, so the table must hold 17 texts. A message inserted before
// kSaved without growing the table stops the build, but one added after it, or two texts in
// swapped places, would pass.
static_assert(kSlotMessages.size() == static_cast<std::size_t>(SlotMessage::kSaved) + 1,
              "one text for every message");

}  // namespace

std::string_view slotMessageText(SlotMessage message) {
  return kSlotMessages[static_cast<std::size_t>(message)];
}

std::optional<SlotMessage> lockFailure(LockResult result) {
  switch (result) {
    case LockResult::kLocked:
    case LockResult::kUnsupported:
      return std::nullopt;
    case LockResult::kBusy:
      return SlotMessage::kFileBusy;
    case LockResult::kFailed:
      // Leaves the switch for the return below it, so that a value outside the enumerators also
      // counts as a failed lock and never as leave to go on.
      break;
  }
  return SlotMessage::kLockFailed;
}
