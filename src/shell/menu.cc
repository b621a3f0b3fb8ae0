#include "shell/menu.h"

#include <initializer_list>
#include <string_view>

#include "console/answer.h"
#include "console/output.h"
#include "edit/set_magic.h"
#include "simulation/battle_turn.h"
#include "simulation/use_probability.h"
#include "storage/load_slot.h"
#include "storage/save_slot.h"

namespace {

using Action = void (*)(MagicField&);

struct MenuCommand {
  char letter;  // upper case; the lower case letter works too
  Action action;
};

struct Menu {
  std::string_view header;  // written on entry; empty for the main menu
  std::initializer_list<std::string_view> help;
  std::initializer_list<MenuCommand> commands;
  std::string_view endQuestion;
  std::string_view afterCommand;  // written when a command returns
  bool dotLeaves;                 // `.` leaves the menu instead of being undefined
};

constexpr std::string_view kPrompt = "command : ";
constexpr std::string_view kHelpTitle = "          コマンド一覧";
constexpr std::string_view kAskYesOrNo = "Yes,Noのいずれかを入力してください";
constexpr std::string_view kReturnQuestion = "メインルーチンに戻りますか？(Yes/No) : ";
constexpr char kHelpLetter = 'H';
constexpr char kEndLetter = 'E';

// True when the user confirms; `N` and `.` decline with an empty line.
bool confirmEnd(std::string_view question) {
  for (;;) {
    writeText(question);
    const char answer = answerLetter(readAnswer());
    if (answer == 'Y') return true;
    if (answer == 'N' || answer == kLeaveAnswer) {
      writeLineEnd();
      return false;
    }
    writeLine(kAskYesOrNo);
  }
}

void writeHelp(const Menu& menu) {
  writeLine(kHelpTitle);
  for (const std::string_view line : menu.help) writeLine(line);
}

void writeUndefinedCommand(char command) {
  writeText("        未定義のコマンド : 『 ");
  writeBytes(std::string_view(&command, 1));
  writeText(" 』");
  writeLineEnd();
  writeLine("        Helpでコマンドを確認してください\n");
}

const MenuCommand* findCommand(const Menu& menu, char letter) {
  for (const MenuCommand& command : menu.commands) {
    if (command.letter == letter) return &command;
  }
  return nullptr;
}

void runMenu(const Menu& menu, MagicField& field) {
  if (!menu.header.empty()) writeLine(menu.header);
  for (;;) {
    writeText(kPrompt);
    const char typed = readAnswer();
    const char letter = answerLetter(typed);
    if (letter == kHelpLetter) {
      writeHelp(menu);
    } else if (letter == kEndLetter) {
      if (confirmEnd(menu.endQuestion)) return;
    } else if (typed == kLeaveAnswer && menu.dotLeaves) {
      return;
    } else if (const MenuCommand* command = findCommand(menu, letter)) {
      command->action(field);
      if (!menu.afterCommand.empty()) writeLine(menu.afterCommand);
    } else {
      writeUndefinedCommand(typed);
    }
  }
}

const Menu kMainMenu = {
    "",
    {"          H     (Help)  ---- ヘルプの表示", "          S     (Set )  ---- 所持魔法の設定",
     "          R     (Run )  ---- シミュレート開始", "          I     (I/O )  ---- ファイル入出力",
     "          E     (End )  ---- プログラムの終了\n"},
    {{'S', runSetRoutine}, {'R', runSimulationRoutine}, {'I', runFileRoutine}},
    "終了しますか？(Yes/No) : ",
    "\nメインルーチン( H:Help )",
    false,
};

const Menu kSetMenu = {
    "魔法セットルーチン\n処理内容の選択 ( H:Help )\n",
    {"          H    (Help )  ---- ヘルプの表示", "          M    (Magic)  ---- 所持魔法の設定",
     "          V    (View )  ---- 所持魔法の一覧を表示",
     "          E    (End  )  ---- 終了してメインルーチンに戻る\n"},
    {{'M', setMagic}, {'V', [](MagicField& field) { viewMagicField(field); }}},
    kReturnQuestion,
    "",
    true,
};

const Menu kSimulationMenu = {
    "\nシミュレーション開始\n処理内容の選択 ( H:Help )\n",
    {"          H   (Help  )  ---- ヘルプの表示",
     "          B   (Battle)  ---- 戦闘を１ターンシミュレート",
     "          S   (Select)  ---- 魔法を選択して使用確率を表示",
     "          E   (End   )  ---- 終了してメインルーチンに戻る\n"},
    {{'B', [](MagicField& field) { simulateBattleTurn(field); }},
     {'S', [](MagicField& field) { showUseProbability(field); }}},
    kReturnQuestion,
    "",
    true,
};

const Menu kFileMenu = {
    "\nファイル入出力ルーチン\n処理内容の選択 ( H:Help )\n",
    {"          H   (Help  )  ---- ヘルプの表示",
     "          I   (Input )  ---- ファイルから魔法欄を読み込み",
     "          O   (Output)  ---- ファイルに現在の魔法欄を記録",
     "          E   (End   )  ---- 終了してメインルーチンに戻る\n"},
    {{'I', inputSlot}, {'O', [](MagicField& field) { outputSlot(field); }}},
    kReturnQuestion,
    "",
    true,
};

}  // namespace

void runMainRoutine(MagicField& field) { runMenu(kMainMenu, field); }
void runSetRoutine(MagicField& field) { runMenu(kSetMenu, field); }
void runSimulationRoutine(MagicField& field) { runMenu(kSimulationMenu, field); }
void runFileRoutine(MagicField& field) { runMenu(kFileMenu, field); }

void writeBanner() {
  writeLine("\n\n----------------------------------------------------------------");
  writeLine("            セリュカ シミュレータ  [seryuka.example]");
  writeLine("----------------------------------------------------------------\n");
  writeLine("コマンドを入力して処理を決定してください ( H:Help )\n");
}
