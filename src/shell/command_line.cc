#include "shell/command_line.h"

#include <optional>

#include "console/platform.h"
#include "shell/odds_command.h"
#include "storage/slot_line.h"

namespace {

constexpr std::string_view kHelpText =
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
    "\n"
    "オプション:\n"
    "  -h, --help     この使い方を表示して終了します\n"
    "  -V, --version  バージョンを表示して終了します\n"
    "  --odds [スロット...]\n"
    "                 magicfield.dat のスロット（1 から 8）に保存した魔法欄の、\n"
    "                 魔法ごとの使用確率を表示して終了します。スロットを\n"
    "                 指定しないときは、空でないスロットをすべて表示します。\n"
    "                 ファイルには何も書き込みません\n";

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
std::string unknownArgumentLine(std::string_view argument, ConsoleEncoding encoding) {
  return convertText("seryuka: 不明なオプションです: ", encoding) + std::string(argument) +
         convertText("（使い方は seryuka --help）\n", encoding);
}

std::string notASlotLine(std::string_view argument, ConsoleEncoding encoding) {
  return convertText("seryuka: スロットは 1 から 8 の数字で指定してください: ", encoding) +
         std::string(argument) + convertText("（使い方は seryuka --help）\n", encoding);
}

std::string oddsCombinedLine(ConsoleEncoding encoding) {
  return convertText(
      "seryuka: --odds にはスロットの番号のほか何も付けられません（使い方は seryuka --help）\n",
      encoding);
}

// --odds first, then nothing but slots.
CommandLineReply replyToOddsArguments(const std::vector<std::string_view>& arguments,
                                      ConsoleEncoding encoding) {
  std::vector<int> slots;
  for (std::size_t index = 1; index < arguments.size(); ++index) {
    const std::string_view argument = arguments[index];
    if (optionNamed(argument) != Option::kNone) {
      return {"", oddsCombinedLine(encoding), kUsageStatus};
    }
    const std::optional<int> slot = slotNamed(argument);
    if (!slot) return {"", notASlotLine(argument, encoding), kUsageStatus};
    slots.push_back(*slot);
  }
  return replyToOdds(std::move(slots), encoding);
}

}  // namespace

CommandLineReply replyToCommandLine(const std::vector<std::string_view>& arguments,
                                    ConsoleEncoding encoding) {
  if (!arguments.empty() && arguments.front() == kOddsOption) {
    return replyToOddsArguments(arguments, encoding);
  }
  Option first = Option::kNone;
  for (const std::string_view argument : arguments) {
    const Option option = optionNamed(argument);
    if (option == Option::kNone) return {"", unknownArgumentLine(argument, encoding), kUsageStatus};
    if (option == Option::kOdds) return {"", oddsCombinedLine(encoding), kUsageStatus};
    if (first == Option::kNone) first = option;
  }
  if (first == Option::kHelp) return {convertText(helpText(), encoding), "", 0};
  return {versionLine(), "", 0};
}

std::string_view helpText() { return kHelpText; }

std::string versionLine() { return std::string("seryuka ") + SERYUKA_VERSION + "\n"; }

std::string outputFailedLine(ConsoleEncoding encoding) {
  return convertText("seryuka: 標準出力に書き込めません\n", encoding);
}
