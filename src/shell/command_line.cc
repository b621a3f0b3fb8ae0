#include "shell/command_line.h"

#include "console/platform.h"

namespace {

constexpr std::string_view kHelpText =
    "使い方: seryuka [オプション]\n"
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
    "  -V, --version  バージョンを表示して終了します\n";

enum class Option { kNone, kHelp, kVersion };

Option optionNamed(std::string_view argument) {
  if (argument == "-h" || argument == "--help") return Option::kHelp;
  if (argument == "-V" || argument == "--version") return Option::kVersion;
  return Option::kNone;
}

// The argument is written as typed, like an undefined command's echo.
std::string unknownArgumentLine(std::string_view argument, ConsoleEncoding encoding) {
  return convertText("seryuka: 不明なオプションです: ", encoding) + std::string(argument) +
         convertText("（使い方は seryuka --help）\n", encoding);
}

}  // namespace

CommandLineReply replyToCommandLine(const std::vector<std::string_view>& arguments,
                                    ConsoleEncoding encoding) {
  Option first = Option::kNone;
  for (const std::string_view argument : arguments) {
    const Option option = optionNamed(argument);
    if (option == Option::kNone) return {"", unknownArgumentLine(argument, encoding), kUsageStatus};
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
