/*
 * Turns the program's arguments into a reply made of output text, error text and an exit status,
 * without writing anything itself. The first argument picks the path: --odds and --plan each have
 * a parser of their own, which checks every word and then hands the collected slots or asks on to
 * replyToOdds or replyToPlan, while any other start goes through a scan that knows just help and
 * version. Parsing stops at the first mistake, which becomes a single error line with empty output
 * and kUsageStatus. The wording comes from one of two constant tables chosen by language and is
 * converted to the console's encoding as the reply is built, whereas words the user typed are put
 * in unconverted.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "console/platform.h"
#include "magic/catalogue.h"
#include "shell/odds_command.h"
#include "shell/plan_command.h"
#include "storage/file_layout.h"

namespace {

// A text that each platform says in its own way.
struct PlatformText {
  std::string_view posix;
  std::string_view windows;
};

// A text that names a magic between its two parts: by its name in
// Japanese, by its number in English, which stays ASCII.
struct NamedMagicText {
  std::string_view before;
  std::string_view after;
  // True puts magicName between the parts, false the decimal number, so an English line reads
  // "cannot cast magic N: " and then the word as typed.
  bool byName;
};

// The texts about the command line in the two languages it speaks: a table
// here, since two languages and a handful of texts need no message catalogue
// (nor its library, its files to install and its lookups at start-up). The
// usage is its pieces one after another.
struct CommandLineTexts {
  std::string_view helpAbout;
  PlatformText helpConsole;  // the pipe, the encoding and the language
  std::string_view helpAnswers;
  std::string_view helpOptions;
  std::string_view unknownOption;  // then the argument as typed
  // The range 1 to 8 is spelt out in the text, while slotNamed tests against kSlotCount: the two
  // have to change together.
  std::string_view notASlot;       // then the argument as typed
  // It carries the line end, so the texts that come before an argument have none, while those that
  // stand alone bring their own.
  std::string_view seeHelp;        // after the argument
  // Used in both directions: for another option after --odds, and for --odds anywhere but first.
  std::string_view oddsCombined;
  // Like oddsCombined, given for an option after --plan and for --plan after help or version.
  std::string_view planCombined;
  std::string_view planNothingAsked;
  std::string_view notAnAsk;  // then the argument as typed, as are the asks' others
  std::string_view notAMagic;
  NamedMagicText notCastable;
  std::string_view notAChance;
  std::string_view askedTwice;
  // The 32 in the wording stands apart from kMostPlannedMagics, which the parser compares with; a
  // change to one needs the other.
  std::string_view tooManyAsks;
  std::string_view saveTwice;
  // Just for --save as the very last word; a word that follows but is no slot gets notASlot
  // instead.
  std::string_view saveWithoutSlot;
  std::string_view outputFailed;
};

// The entries are matched to the fields by position alone. Nearly all are plain string views, so
// two swapped neighbours would still compile and show the wrong message. Literals without a comma
// between them join into one entry, which is how the long help pieces are built; a comma lost
// between two messages would merge them and shift those after it.
constexpr CommandLineTexts kEnglish = {
    "Usage: seryuka [OPTION]\n"
    "       seryuka --odds [SLOT...]\n"
    "       seryuka --plan MAGIC=CHANCE... [--save SLOT]\n"
    "\n"
    "Plans the magic list that the battle ability Seryuka casts from in every\n"
    "turn: set magics into its 32 places, simulate battle turns, see how likely\n"
    "each magic is to be cast, and save lists to a slot file and load them.\n"
    "\n"
    "The program itself speaks Japanese: its menus and messages are Japanese.\n"
    "The slot file magicfield.dat lives in the working directory (the one the\n"
    "program is started in): it is read and written there.\n"
    "\n",
    {"It is interactive and reads one answer per line; a file of answers, one\n"
     "per line, can be piped in and is followed as typed:\n"
     "  cat answers.txt | seryuka\n"
     "\n"
     "The terminal's encoding follows the locale:\n"
     "  - UTF-8 when the locale's character set is UTF-8; also when the locale\n"
     "    is not installed but the first of LC_ALL, LC_CTYPE and LANG that is\n"
     "    set names UTF-8 (ja_JP.UTF-8, for instance).\n"
     "  - EUC-JP for an EUC-JP locale.\n"
     "  - Shift-JIS (CP932) otherwise, C and POSIX included.\n"
     "This help and the messages about the command line are in Japanese when the\n"
     "user's language is Japanese (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), and in\n"
     "English otherwise.\n",
     "It is interactive and reads one answer per line; a file of answers, one\n"
     "per line, can be piped in and is followed as typed:\n"
     "  type answers.txt | seryuka.exe\n"
     "\n"
     "A console window shows the text whatever its code page; a pipe or a file\n"
     "gets Shift-JIS (CP932), the same bytes as the Linux program writes.\n"
     "This help and the messages about the command line are in Japanese when\n"
     "Windows' display language is Japanese, and in English otherwise.\n"},
    "\n"
    "Answers:\n"
    "  - Only the first character of a line counts (the first word where a\n"
    "    number is asked for). An empty line answers nothing: the prompt waits.\n"
    "    After a battle turn, though, Enter alone is the next turn.\n"
    "  - \".\" goes back one step: from a sub-menu to the main menu; from\n"
    "    place : to the magic set menu; from number : to place :, or, for the\n"
    "    use probability, to the simulation menu; from the wait after a battle\n"
    "    turn, a slot prompt or a slot's question to its menu; from the question\n"
    "    that sets a magic to number :. At a menu's end question it is No; at\n"
    "    the main menu it is an unknown command. So from number : three \".\"\n"
    "    reach the main menu.\n"
    "  - E leaves the main menu and the sub-menus (each asks first), place :,\n"
    "    the use probability's number :, the wait after a battle turn (End)\n"
    "    and a slot prompt.\n"
    "  - The battle turns' start places follow one fixed sequence, the same\n"
    "    from every start of the program; the Windows and the Linux program\n"
    "    each have their own.\n",
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "  --odds [SLOT...]\n"
    "                 show the use probability of every magic in the lists\n"
    "                 saved in slots 1 to 8 of magicfield.dat, and exit; with\n"
    "                 no slot given, every slot that is not empty. Nothing is\n"
    "                 written to the file.\n"
    "  --plan MAGIC=CHANCE... [--save SLOT]\n"
    "                 show the magic list whose battle turns cast each MAGIC\n"
    "                 (its number, 1 to 50, as the dialogues' Help numbers it)\n"
    "                 as close to its CHANCE as whole 32nds of the turns allow,\n"
    "                 at least one 32nd each, and exit. The chances are percent\n"
    "                 when they add up to 100, else proportions. With --save,\n"
    "                 the list is saved into that slot of magicfield.dat as the\n"
    "                 I/O menu's O saves it, without a question. For example:\n"
    "                   seryuka --plan 10=50 13=25 47=25 --save 3\n",
    "seryuka: unknown option: ",
    "seryuka: a slot is a number from 1 to 8: ",
    " (see seryuka --help)\n",
    "seryuka: --odds takes nothing but slot numbers (see seryuka --help)\n",
    "seryuka: --plan takes nothing but MAGIC=CHANCE and --save SLOT (see seryuka --help)\n",
    "seryuka: --plan needs at least one MAGIC=CHANCE (see seryuka --help)\n",
    "seryuka: a magic is asked for as MAGIC=CHANCE: ",
    "seryuka: a magic is a number from 1 to 50: ",
    {"seryuka: Seryuka cannot cast magic ", ": ", false},
    "seryuka: a chance is a number above 0 and below 1000000, with at most 6 decimals: ",
    "seryuka: a magic is asked for twice: ",
    "seryuka: a plan holds at most 32 magics: ",
    "seryuka: --save is given twice (see seryuka --help)\n",
    "seryuka: --save needs a slot from 1 to 8 after it (see seryuka --help)\n",
    "seryuka: cannot write to standard output\n",
};

// Has to keep the field order of kEnglish, entry for entry. The notCastable entry sets byName, so
// its first part ends right where the magic's name goes in.
constexpr CommandLineTexts kJapanese = {
    "使い方: seryuka [オプション]\n"
    "        seryuka --odds [スロット...]\n"
    "        seryuka --plan 番号=確率... [--save スロット]\n"
    "\n"
    "戦闘アビリティ「セリュカ」が毎ターン唱える魔法を計画するプログラムです。\n"
    "32 か所の魔法欄に魔法をセットし、戦闘ターンをシミュレートし、魔法ごとの\n"
    "使用確率を調べ、魔法欄をスロットファイルに保存・読み込みできます。\n"
    "\n"
    "スロットファイル magicfield.dat は、作業ディレクトリ（起動した\n"
    "ディレクトリ）から読み込み、そこへ書き込みます。\n"
    "\n",
    {"対話式です。メニューの質問に 1 行ずつ答えます。答えを 1 行に 1 つずつ\n"
     "書いたファイルをパイプでつなぐと、そのとおりに動きます:\n"
     "  cat answers.txt | seryuka\n"
     "\n"
     "端末の文字コードはロケールで決まります:\n"
     "  - ロケールの文字コードが UTF-8 なら UTF-8。ロケールがインストール\n"
     "    されていないときも、LC_ALL、LC_CTYPE、LANG のうち最初に設定されて\n"
     "    いるものが UTF-8 を指していれば（ja_JP.UTF-8 など）UTF-8。\n"
     "  - EUC-JP のロケールなら EUC-JP。\n"
     "  - それ以外（C、POSIX を含む）は Shift-JIS（CP932）。\n"
     "この使い方とコマンドラインについてのメッセージは、ユーザーの言語が\n"
     "日本語のとき（LANGUAGE、LC_ALL、LC_MESSAGES、LANG で決まります）は\n"
     "日本語、それ以外では英語で表示します。\n",
     "対話式です。メニューの質問に 1 行ずつ答えます。答えを 1 行に 1 つずつ\n"
     "書いたファイルをパイプでつなぐと、そのとおりに動きます:\n"
     "  type answers.txt | seryuka.exe\n"
     "\n"
     "コンソールのウィンドウには、コードページにかかわらず日本語で表示します。\n"
     "パイプやファイルには Shift-JIS（CP932）で、Linux 版と同じバイトを\n"
     "書きます。この使い方とコマンドラインについてのメッセージは、Windows の\n"
     "表示言語が日本語なら日本語、それ以外では英語で表示します。\n"},
    "\n"
    "答え方:\n"
    "  - 行の最初の 1 文字だけが答えになります（番号を聞くところでは最初の\n"
    "    語）。空の行は答えにならず、そのまま答えを待ちます。ただし戦闘\n"
    "    ターンのあとでは、エンターだけで次のターンに進みます。\n"
    "  - 「.」で 1 段階だけ戻ります。サブメニューからはメインメニューへ、\n"
    "    place : からは魔法セットのメニューへ、number : からは place : へ\n"
    "    （使用確率の number : からはシミュレーションのメニューへ）、戦闘\n"
    "    ターンのあとの待ち、スロットの指定とその確認からはそのメニューへ、\n"
    "    魔法をセットする確認からは number : へ戻ります。メニューの終了の\n"
    "    確認では No と同じで、メインメニューでは未定義のコマンドです。\n"
    "    number : からメインメニューへは「.」を 3 回入力します。\n"
    "  - E で、メインメニューとサブメニュー（どちらも確認があります）、\n"
    "    place :、使用確率の number :、戦闘ターンのあとの待ち（End）、\n"
    "    スロットの指定を抜けます。\n"
    "  - 戦闘ターンの開始場所は、起動するたびに同じ決まった順に選ばれます。\n"
    "    その順は Windows 版と Linux 版とで違います。\n",
    "\n"
    "オプション:\n"
    "  -h, --help     この使い方を表示して終了します\n"
    "  -V, --version  バージョンを表示して終了します\n"
    "  --odds [スロット...]\n"
    "                 magicfield.dat のスロット（1 から 8）に保存した魔法欄の、\n"
    "                 魔法ごとの使用確率を表示して終了します。スロットを\n"
    "                 指定しないときは、空でないスロットをすべて表示します。\n"
    "                 ファイルには何も書き込みません。\n"
    "  --plan 番号=確率... [--save スロット]\n"
    "                 番号（1 から 50、対話の Help で確認できる番号）の魔法が\n"
    "                 指定した確率で使用される魔法欄を表示して終了します。\n"
    "                 確率は合計が 100 ならパーセント、そうでなければ比率です。\n"
    "                 どの魔法にも 32 分の 1 単位で、1 つ以上、できるだけ近い\n"
    "                 確率を割り当てます。--save を付けると、その魔法欄を\n"
    "                 magicfield.dat のスロットに、ファイル入出力のメニューの O\n"
    "                 と同じように、確認なしで書き込みます。例:\n"
    "                   seryuka --plan 10=50 13=25 47=25 --save 3\n",
    "seryuka: 不明なオプションです: ",
    "seryuka: スロットは 1 から 8 の数字で指定してください: ",
    "（使い方は seryuka --help）\n",
    "seryuka: --odds にはスロットの番号のほか何も付けられません（使い方は seryuka --help）\n",
    "seryuka: --plan には 番号=確率 と --save スロット のほか何も付けられません"
    "（使い方は seryuka --help）\n",
    "seryuka: --plan には 番号=確率 を 1 つ以上付けてください（使い方は seryuka --help）\n",
    "seryuka: 魔法は 番号=確率 の形で指定してください: ",
    "seryuka: 魔法は 1 から 50 の番号で指定してください: ",
    {"seryuka: ", " はセリュカで使用できない魔法です: ", true},
    "seryuka: 確率は 0 より大きく 1000000 より小さい数で、小数は 6 桁までで指定してください: ",
    "seryuka: 同じ魔法が 2 回指定されています: ",
    "seryuka: 指定できる魔法は 32 個までです: ",
    "seryuka: --save が 2 回指定されています（使い方は seryuka --help）\n",
    "seryuka: --save のあとにスロット（1 から 8）を指定してください（使い方は seryuka --help）\n",
    "seryuka: 標準出力に書き込めません\n",
};

// Every platform other than Windows gets the POSIX wording.
std::string_view onPlatform(const PlatformText& text, Platform platform) {
  return platform == Platform::kWindows ? text.windows : text.posix;
}

// Any language but Japanese falls back to English. The reference is to a constant that lives as
// long as the program, so callers may keep it and the views inside it.
const CommandLineTexts& textsFor(Language language) {
  return language == Language::kJapanese ? kJapanese : kEnglish;
}

constexpr std::string_view kOddsOption = "--odds";
constexpr std::string_view kPlanOption = "--plan";
// Not among the names optionNamed knows, since it means something only after --plan. Given first,
// as in "--save 3", it is reported as an unknown option.
constexpr std::string_view kSaveOption = "--save";

enum class Option { kNone, kHelp, kVersion, kOdds, kPlan };

// Matches whole words, case included: "-v", "--hel" and "--help=1" all give kNone. What kNone
// means is up to the caller: a slot after --odds, an ask after --plan, a mistake elsewhere.
Option optionNamed(std::string_view argument) {
  if (argument == "-h" || argument == "--help") return Option::kHelp;
  if (argument == "-V" || argument == "--version") return Option::kVersion;
  if (argument == kOddsOption) return Option::kOdds;
  if (argument == kPlanOption) return Option::kPlan;
  return Option::kNone;
}

// The slot an argument names: exactly one digit, 1 to 8.
std::optional<int> slotNamed(std::string_view argument) {
  // The length is tested first because an empty argument has no first character to look at. "3"
  // passes, while "", "9", "03" and "3x" give nullopt.
  if (argument.size() != 1 || argument[0] < '1' || argument[0] > '0' + kSlotCount) {
    return std::nullopt;
  }
  // Digits have consecutive codes, so '3' - '0' is 3.
  return argument[0] - '0';
}

// The argument is written as typed, like an undefined command's echo.
std::string argumentLine(std::string_view before, std::string_view argument,
                         const CommandLineTexts& texts, ConsoleEncoding encoding) {
  // For "--foo" in English this gives "seryuka: unknown option: --foo (see seryuka --help)" and a
  // line end. The argument stays out of convertText because its bytes are the user's own, not one
  // of the program's texts.
  return convertText(before, encoding) + std::string(argument) +
         convertText(texts.seeHelp, encoding);
}

// --odds first, then nothing but slots.
CommandLineReply replyToOddsArguments(const std::vector<std::string_view>& arguments,
                                      ConsoleEncoding encoding, Language language) {
  const CommandLineTexts& texts = textsFor(language);
  std::vector<int> slots;
  // Starts at 1, as index 0 is --odds itself.
  for (std::size_t index = 1; index < arguments.size(); ++index) {
    const std::string_view argument = arguments[index];
    // Tested before the slot, so that "--odds --help" is told about the combination and not that
    // "--help" is no slot.
    if (optionNamed(argument) != Option::kNone) {
      return {"", convertText(texts.oddsCombined, encoding), kUsageStatus};
    }
    const std::optional<int> slot = slotNamed(argument);
    if (!slot) return {"", argumentLine(texts.notASlot, argument, texts, encoding), kUsageStatus};
    // Order and repeats are kept: "--odds 3 1 3" passes on 3, 1, 3.
    slots.push_back(*slot);
  }
  // Reached once every word has proved to be a slot. With --odds alone the list is empty, which
  // stands for every slot that is not empty, as the help says.
  return replyToOdds(std::move(slots), encoding, language);
}

// A mistake in an ask, naming the word.
std::string askMistakeLine(const WordAsk& read, std::string_view word,
                           const CommandLineTexts& texts, ConsoleEncoding encoding) {
  // The caller must have seen that a mistake is set; reading an empty optional here would be
  // undefined.
  switch (*read.mistake) {
    case AskMistake::kNoEquals:
      return argumentLine(texts.notAnAsk, word, texts, encoding);
    case AskMistake::kNotAMagic:
      return argumentLine(texts.notAMagic, word, texts, encoding);
    case AskMistake::kNotCastable: {
      const NamedMagicText& text = texts.notCastable;
      // Relies on askNamed filling in the magic's number even when it reports this mistake.
      const std::string magic =
          text.byName ? std::string(magicName(read.ask.magic)) : std::to_string(read.ask.magic);
      // The three pieces are joined before argumentLine converts them, so a Japanese name reaches
      // the console in the same encoding as the text around it.
      return argumentLine(std::string(text.before) + magic + std::string(text.after), word, texts,
                          encoding);
    }
    // Leaves the switch for the return below, so every path gives a line. With no default case, a
    // compiler can warn when a new AskMistake is not handled.
    case AskMistake::kNotAChance:
      break;
  }
  return argumentLine(texts.notAChance, word, texts, encoding);
}

// Compares the magic alone, so "10=50" and "10=20" count as the same ask whatever their chances.
bool asksFor(const std::vector<PlanAsk>& asks, MagicId magic) {
  return std::any_of(asks.begin(), asks.end(),
                     [magic](const PlanAsk& ask) { return ask.magic == magic; });
}

// --plan first, then asks and one --save with its slot, in any order. Every
// word is checked before the slot file is looked at.
CommandLineReply replyToPlanArguments(const std::vector<std::string_view>& arguments,
                                      ConsoleEncoding encoding, Language language) {
  const CommandLineTexts& texts = textsFor(language);
  std::vector<PlanAsk> asks;
  std::optional<int> slot;
  for (std::size_t index = 1; index < arguments.size(); ++index) {
    const std::string_view argument = arguments[index];
    // Looked for before anything else, since optionNamed does not know --save and askNamed would
    // take it for a malformed ask.
    if (argument == kSaveOption) {
      // A slot is set exactly when an earlier --save was accepted, because a bad one has already
      // ended the parse. Testing it before the next word is taken makes "--save 3 --save" a repeat
      // and not a missing slot.
      if (slot) return {"", convertText(texts.saveTwice, encoding), kUsageStatus};
      // Steps on to the slot's word, so the loop does not read it again as an ask. For "--plan
      // 10=50 --save" the index goes from 2 to 3, the size of the list, and the return comes
      // before arguments[index] could reach past the end.
      if (++index == arguments.size()) {
        return {"", convertText(texts.saveWithoutSlot, encoding), kUsageStatus};
      }
      slot = slotNamed(arguments[index]);
      // The word after --save is taken as its slot whatever it looks like: "--save 10=50" reports
      // "10=50" as no slot.
      if (!slot) {
        return {"", argumentLine(texts.notASlot, arguments[index], texts, encoding), kUsageStatus};
      }
      continue;
    }
    if (optionNamed(argument) != Option::kNone) {
      return {"", convertText(texts.planCombined, encoding), kUsageStatus};
    }
    const WordAsk read = askNamed(argument);
    // Has to come before the checks below, which trust the magic's number.
    if (read.mistake) return {"", askMistakeLine(read, argument, texts, encoding), kUsageStatus};
    // Comes before the count, so a repeat is called a repeat even when the list is already full.
    if (asksFor(asks, read.ask.magic)) {
      return {"", argumentLine(texts.askedTwice, argument, texts, encoding), kUsageStatus};
    }
    // Tested before the push, so the list never grows past kMostPlannedMagics. Different magics
    // alone can reach the limit, as the ability can cast 35 and a plan holds 32.
    if (asks.size() == kMostPlannedMagics) {
      return {"", argumentLine(texts.tooManyAsks, argument, texts, encoding), kUsageStatus};
    }
    asks.push_back(read.ask);
  }
  // Catches "--plan" alone and also "--plan --save 3", where a slot is given but no magic.
  if (asks.empty()) return {"", convertText(texts.planNothingAsked, encoding), kUsageStatus};
  // The slot is empty when there was no --save.
  return replyToPlan(asks, slot, encoding, language);
}

}  // namespace

// An option that takes words of its own counts only as the first argument; help and version may be
// repeated or mixed. An empty list passes every check and gets the version line.
CommandLineReply replyToCommandLine(const std::vector<std::string_view>& arguments,
                                    ConsoleEncoding encoding, Language language) {
  const CommandLineTexts& texts = textsFor(language);
  // The test for an empty list guards front(), which needs at least one element.
  if (!arguments.empty() && arguments.front() == kOddsOption) {
    return replyToOddsArguments(arguments, encoding, language);
  }
  if (!arguments.empty() && arguments.front() == kPlanOption) {
    return replyToPlanArguments(arguments, encoding, language);
  }
  Option first = Option::kNone;
  // Goes through the whole list before answering, so a mistake anywhere wins over a valid option:
  // "--help --foo" reports "--foo" and shows no help.
  for (const std::string_view argument : arguments) {
    const Option option = optionNamed(argument);
    if (option == Option::kNone) {
      return {"", argumentLine(texts.unknownOption, argument, texts, encoding), kUsageStatus};
    }
    // Only an --odds that is not first gets this far, as in "--help --odds 3".
    if (option == Option::kOdds)
      return {"", convertText(texts.oddsCombined, encoding), kUsageStatus};
    if (option == Option::kPlan)
      return {"", convertText(texts.planCombined, encoding), kUsageStatus};
    // The first option decides: "-V --help" shows the version, "--help -V" the help.
    if (first == Option::kNone) first = option;
  }
  // Help that was asked for is output and not an error, so the error text is empty and the status
  // 0.
  if (first == Option::kHelp) {
    return {convertText(helpText(language, buildPlatform()), encoding), "", 0};
  }
  return {versionLine(), "", 0};
}

// Joins the four pieces in the order they are shown and leaves the result unconverted. Taking the
// platform as a parameter lets either wording be had from any build.
std::string helpText(Language language, Platform platform) {
  const CommandLineTexts& texts = textsFor(language);
  std::string text(texts.helpAbout);
  text += onPlatform(texts.helpConsole, platform);
  text += texts.helpAnswers;
  text += texts.helpOptions;
  return text;
}

// Starting from a std::string makes each + a concatenation; SERYUKA_VERSION has to be something
// that can be appended to one.
std::string versionLine() { return std::string("seryuka ") + SERYUKA_VERSION + "\n"; }

// The one text of the tables that no parsing step uses. It comes already converted, unlike the
// result of helpText.
std::string outputFailedLine(ConsoleEncoding encoding, Language language) {
  return convertText(textsFor(language).outputFailed, encoding);
}
