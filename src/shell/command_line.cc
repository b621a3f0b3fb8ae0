#include "shell/command_line.h"

#include <optional>
#include <utility>

#include "console/platform.h"
#include "shell/odds_command.h"
#include "storage/slot_line.h"

namespace {

// The texts about the command line in the two languages it speaks: a table
// here, since two languages and six texts need no message catalogue (nor
// its library, its files to install and its lookups at start-up).
struct CommandLineTexts {
  std::string_view help;
  std::string_view unknownOption;  // then the argument as typed
  std::string_view notASlot;       // then the argument as typed
  std::string_view seeHelp;        // after the argument
  std::string_view oddsCombined;
  std::string_view outputFailed;
};

constexpr CommandLineTexts kEnglish = {
    "Usage: seryuka [OPTION]\n"
    "       seryuka --odds [SLOT...]\n"
    "\n"
    "Plans the magic list that the battle ability Seryuka casts from every\n"
    "turn: set magics into its 32 places, simulate battle turns, see how likely\n"
    "each magic is to be cast, and save lists to a slot file and load them.\n"
    "\n"
    "The program itself speaks Japanese: its menus and messages are Japanese.\n"
    "It is interactive and reads one answer per line; a file of answers, one\n"
    "per line, can be piped in and is followed as typed:\n"
    "  cat answers.txt | seryuka\n"
    "\n"
    "The slot file magicfield.dat lives in the working directory (the one the\n"
    "program is started in): it is read and written there.\n"
    "\n"
    "The terminal's encoding follows the locale:\n"
    "  - UTF-8 when the locale's character set is UTF-8; also when the locale\n"
    "    is not installed but the first of LC_ALL, LC_CTYPE and LANG that is\n"
    "    set names UTF-8 (ja_JP.UTF-8, for instance).\n"
    "  - EUC-JP for an EUC-JP locale.\n"
    "  - Shift-JIS (CP932) otherwise, C and POSIX included.\n"
    "This help and the messages about the command line are in Japanese when the\n"
    "user's language is Japanese (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), and in\n"
    "English otherwise.\n"
    "On Windows, a console window shows the text whatever its code page, a pipe\n"
    "or a file gets Shift-JIS (CP932), and the user's language is the display\n"
    "language.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "  --odds [SLOT...]\n"
    "                 show the use probability of every magic in the lists\n"
    "                 saved in slots 1 to 8 of magicfield.dat, and exit; with\n"
    "                 no slot given, every slot that is not empty. Nothing is\n"
    "                 written to the file.\n",
    "seryuka: unknown option: ",
    "seryuka: a slot is a number from 1 to 8: ",
    " (see seryuka --help)\n",
    "seryuka: --odds takes nothing but slot numbers (see seryuka --help)\n",
    "seryuka: cannot write to standard output\n",
};

constexpr CommandLineTexts kJapanese = {
    "使い方: seryuka [オプション]\n"
    "        seryuka --odds [スロット...]\n"
    "\n"
    "戦闘アビリティ「セリュカ」が毎ターン唱える魔法を計画するプログラムです。\n"
    "32 か所の魔法欄に魔法をセットし、戦闘ターンをシミュレートし、魔法ごとの\n"
    "使用確率を調べ、魔法欄をスロットファイルに保存・読み込みできます。\n"
    "\n"
    "対話式です。メニューの質問に 1 行ずつ答えます。答えを 1 行に 1 つずつ\n"
    "書いたファイルをパイプでつなぐと、そのとおりに動きます:\n"
    "  cat answers.txt | seryuka\n"
    "\n"
    "スロットファイル magicfield.dat は、作業ディレクトリ（起動した\n"
    "ディレクトリ）から読み込み、そこへ書き込みます。\n"
    "\n"
    "端末の文字コードはロケールで決まります:\n"
    "  - ロケールの文字コードが UTF-8 なら UTF-8。ロケールがインストール\n"
    "    されていないときも、LC_ALL、LC_CTYPE、LANG のうち最初に設定されて\n"
    "    いるものが UTF-8 を指していれば（ja_JP.UTF-8 など）UTF-8。\n"
    "  - EUC-JP のロケールなら EUC-JP。\n"
    "  - それ以外（C、POSIX を含む）は Shift-JIS（CP932）。\n"
    "この使い方とコマンドラインについてのメッセージは、ユーザーの言語が\n"
    "日本語のとき（LANGUAGE、LC_ALL、LC_MESSAGES、LANG で決まります）は\n"
    "日本語、それ以外では英語で表示します。\n"
    "Windows では、コンソールのウィンドウにはコードページにかかわらず表示し、\n"
    "パイプやファイルには Shift-JIS（CP932）で書きます。ユーザーの言語は\n"
    "Windows の表示言語です。\n"
    "\n"
    "オプション:\n"
    "  -h, --help     この使い方を表示して終了します\n"
    "  -V, --version  バージョンを表示して終了します\n"
    "  --odds [スロット...]\n"
    "                 magicfield.dat のスロット（1 から 8）に保存した魔法欄の、\n"
    "                 魔法ごとの使用確率を表示して終了します。スロットを\n"
    "                 指定しないときは、空でないスロットをすべて表示します。\n"
    "                 ファイルには何も書き込みません。\n",
    "seryuka: 不明なオプションです: ",
    "seryuka: スロットは 1 から 8 の数字で指定してください: ",
    "（使い方は seryuka --help）\n",
    "seryuka: --odds にはスロットの番号のほか何も付けられません（使い方は seryuka --help）\n",
    "seryuka: 標準出力に書き込めません\n",
};

const CommandLineTexts& textsFor(Language language) {
  return language == Language::kJapanese ? kJapanese : kEnglish;
}

constexpr std::string_view kOddsOption = "--odds";

enum class Option { kNone, kHelp, kVersion, kOdds };

Option optionNamed(std::string_view argument) {
  if (argument == "-h" || argument == "--help") return Option::kHelp;
  if (argument == "-V" || argument == "--version") return Option::kVersion;
  if (argument == kOddsOption) return Option::kOdds;
  return Option::kNone;
}

// The slot an argument names: exactly one digit, 1 to 8.
std::optional<int> slotNamed(std::string_view argument) {
  if (argument.size() != 1 || argument[0] < '1' || argument[0] > '0' + kSlotCount) {
    return std::nullopt;
  }
  return argument[0] - '0';
}

// The argument is written as typed, like an undefined command's echo.
std::string argumentLine(std::string_view before, std::string_view argument,
                         const CommandLineTexts& texts, ConsoleEncoding encoding) {
  return convertText(before, encoding) + std::string(argument) +
         convertText(texts.seeHelp, encoding);
}

// --odds first, then nothing but slots.
CommandLineReply replyToOddsArguments(const std::vector<std::string_view>& arguments,
                                      ConsoleEncoding encoding, const CommandLineTexts& texts) {
  std::vector<int> slots;
  for (std::size_t index = 1; index < arguments.size(); ++index) {
    const std::string_view argument = arguments[index];
    if (optionNamed(argument) != Option::kNone) {
      return {"", convertText(texts.oddsCombined, encoding), kUsageStatus};
    }
    const std::optional<int> slot = slotNamed(argument);
    if (!slot) return {"", argumentLine(texts.notASlot, argument, texts, encoding), kUsageStatus};
    slots.push_back(*slot);
  }
  return replyToOdds(std::move(slots), encoding);
}

}  // namespace

CommandLineReply replyToCommandLine(const std::vector<std::string_view>& arguments,
                                    ConsoleEncoding encoding, Language language) {
  const CommandLineTexts& texts = textsFor(language);
  if (!arguments.empty() && arguments.front() == kOddsOption) {
    return replyToOddsArguments(arguments, encoding, texts);
  }
  Option first = Option::kNone;
  for (const std::string_view argument : arguments) {
    const Option option = optionNamed(argument);
    if (option == Option::kNone) {
      return {"", argumentLine(texts.unknownOption, argument, texts, encoding), kUsageStatus};
    }
    if (option == Option::kOdds)
      return {"", convertText(texts.oddsCombined, encoding), kUsageStatus};
    if (first == Option::kNone) first = option;
  }
  if (first == Option::kHelp) return {convertText(helpText(language), encoding), "", 0};
  return {versionLine(), "", 0};
}

std::string_view helpText(Language language) { return textsFor(language).help; }

std::string versionLine() { return std::string("seryuka ") + SERYUKA_VERSION + "\n"; }

std::string outputFailedLine(ConsoleEncoding encoding, Language language) {
  return convertText(textsFor(language).outputFailed, encoding);
}
