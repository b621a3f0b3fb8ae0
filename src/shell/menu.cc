/*
 * One loop, runMenu, drives every menu from a table, and a command of the main table runs the same
 * loop on another table, so submenus nest on the call stack. All levels share one Session by
 * reference: the set menu edits its field, the simulation menu works from it, and the file menu
 * loads or saves it. When a submenu returns, the loop that called it writes its afterCommand text
 * and prompts again. End of input is not handled here; it leaves every level at once as the
 * EndOfInput that runInteractive catches.
 */
#include "shell/menu.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "console/answer.h"
#include "console/platform.h"
#include "edit/set_magic.h"
#include "shell/starter_hint.h"
#include "simulation_io/battle_turn_dialogue.h"
#include "simulation_io/use_probability_dialogue.h"
#include "slot_io/input_slot.h"
#include "slot_io/output_slot.h"

namespace {

// What lasts from the start of the menus to their end.
struct Session {
  // Owned by the caller of runMainMenu, which must keep it alive while the menus run; commands
  // work on it in place.
  MagicField& field;
  bool starterHintGiven = false;
};

using Action = void (*)(Console&, Session&);

struct MenuCommand {
  char letter;  // upper case; the lower case letter works too
  Action action;
};

// The lists do not own their elements. The arrays behind them live as long as the namespace-scope
// tables that they initialise, so a Menu built inside a function and copied out would point at
// dead arrays.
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
constexpr std::string_view kReturnQuestion = "メインルーチンに戻りますか？(Yes/No) : ";
// The loop handles H and E before it searches the table, so a command given either letter would
// never run.
constexpr char kHelpLetter = 'H';
constexpr char kEndLetter = 'E';

// True when the user confirms; `N` and `.` decline with an empty line.
bool confirmEnd(Console& console, std::string_view question) {
  if (askYesNo(console, {.prompt = question, .promptAgain = true}) == Reply::kYes) return true;
  writeLine(console, "");
  return false;
}

void writeHelp(Console& console, const Menu& menu) {
  writeLine(console, kHelpTitle);
  for (const std::string_view line : menu.help) writeLine(console, line);
}

// The command is echoed as typed: its whole first character.
void writeUndefinedCommand(Console& console, std::string_view command) {
  write(console, "        未定義のコマンド : 『 ");
  writeRaw(console, command);
  writeLine(console, " 』");
  writeLine(console, "        Helpでコマンドを確認してください\n");
}

// Null means that no command has the letter. The first match wins, so letters must be unique
// within a table. The pointer refers into the table itself and stays valid as long as it does.
const MenuCommand* findCommand(const Menu& menu, char letter) {
  for (const MenuCommand& command : menu.commands) {
    if (command.letter == letter) return &command;
  }
  return nullptr;
}

void runMenu(Console& console, const Menu& menu, Session& session) {
  if (!menu.header.empty()) writeLine(console, menu.header);
  for (;;) {
    write(console, kPrompt);
    // The whole character, which may be several bytes, is kept for the undefined-command echo. Its
    // first byte alone picks the command, so the string must not be empty.
    const std::string typed = readAnswerCharacter(console);
    const char letter = answerLetter(typed.front());
    if (letter == kHelpLetter) {
      writeHelp(console, menu);
    } else if (letter == kEndLetter) {
      if (confirmEnd(console, menu.endQuestion)) return;
    } else if (typed.front() == kLeaveAnswer && menu.dotLeaves) {
      // In a submenu the dot leaves at once, without the question that E asks. The main menu has
      // dotLeaves false, so there the dot ends up as an undefined command and cannot end the
      // program.
      return;
    } else if (const MenuCommand* command = findCommand(menu, letter)) {
      command->action(console, session);
      // The main menu announces itself again after a submenu; the submenus leave this text empty
      // and go straight back to the prompt.
      if (!menu.afterCommand.empty()) writeLine(console, menu.afterCommand);
    } else {
      writeUndefinedCommand(console, typed);
    }
  }
}

// Declared early because kMainMenu points to these functions, while their bodies need tables that
// are defined after it.
void runSetMenu(Console& console, Session& session);
void runSimulationMenu(Console& console, Session& session);
void runFileMenu(Console& console, Session& session);

// After a load's or a save's Error01, on standard error: where a slot file
// to start from is, once a session. The menu's own output stays as it is.
void pointToStarterFile(Console& console, Session& session) {
  if (session.starterHintGiven) return;
  const std::string hint = starterFileHint(console.encoding, detectUserLanguage());
  // With no hint to give, the flag stays unset, so a later failure asks for the hint again.
  if (hint.empty()) return;
  flush(console);  // the Error01 line first, where both show on one screen
  writeStandardError(hint);
  session.starterHintGiven = true;
}

// The values follow the order of Menu's members. The empty header leaves the opening to the
// banner, which runInteractive writes first.
const Menu kMainMenu = {
    "",
    {"          H     (Help)  ---- ヘルプの表示", "          S     (Set )  ---- 所持魔法の設定",
     "          R     (Run )  ---- シミュレート開始", "          I     (I/O )  ---- ファイル入出力",
     "          E     (End )  ---- プログラムの終了\n"},
    {{'S', runSetMenu}, {'R', runSimulationMenu}, {'I', runFileMenu}},
    "終了しますか？(Yes/No) : ",
    "\nメインルーチン( H:Help )",
    false,
};

// The lambdas capture nothing, since only such lambdas convert to the plain function pointer
// Action; whatever a command needs must reach it through Session.
const Menu kSetMenu = {
    "魔法セットルーチン\n処理内容の選択 ( H:Help )\n",
    {"          H    (Help )  ---- ヘルプの表示", "          M    (Magic)  ---- 所持魔法の設定",
     "          V    (View )  ---- 所持魔法の一覧を表示",
     "          E    (End  )  ---- 終了してメインルーチンに戻る\n"},
    {{'M', [](Console& console, Session& session) { setMagic(console, session.field); }},
     {'V',
      [](Console& console, Session& session) {
        write(console, fieldGridText(session.field, console.encoding));
      }}},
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
    {{'B', [](Console& console, Session& session) { runBattleTurns(console, session.field); }},
     {'S', [](Console& console, Session& session) { showUseProbability(console, session.field); }}},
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
    {{'I',
      [](Console& console, Session& session) {
        // A false result brings the hint. Load and save share the flag, so a hint given here is
        // not repeated after a failed save.
        if (!inputSlot(console, session.field)) pointToStarterFile(console, session);
      }},
     {'O',
      [](Console& console, Session& session) {
        if (!outputSlot(console, session.field)) pointToStarterFile(console, session);
      }}},
    kReturnQuestion,
    "",
    true,
};

void runSetMenu(Console& console, Session& session) { runMenu(console, kSetMenu, session); }
void runSimulationMenu(Console& console, Session& session) {
  runMenu(console, kSimulationMenu, session);
}
void runFileMenu(Console& console, Session& session) { runMenu(console, kFileMenu, session); }

}  // namespace

void writeBanner(Console& console) {
  writeLine(console, "\n\n----------------------------------------------------------------");
  writeLine(console, "            セリュカ シミュレータ  [seryuka.example]");
  writeLine(console, "----------------------------------------------------------------\n");
  writeLine(console, "コマンドを入力して処理を決定してください ( H:Help )\n");
}

void runMainMenu(Console& console, MagicField& field) {
  // The hint flag starts out false here, so each run of the menus can give the hint once.
  Session session{field};
  runMenu(console, kMainMenu, session);
}
