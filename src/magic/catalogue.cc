/*
 * Turns a magic number into its name, its centred display text or its castable flag, and lays out
 * the whole numbered table as help text. A fixed table holds the data, and the lookups read it
 * through one unchecked accessor, so public functions that take a number test it with isMagic
 * first. Widths are counted in console columns for the given encoding, not in bytes, as the names
 * are Japanese text.
 */
#include "magic/catalogue.h"

#include <algorithm>
#include <array>

#include "text/encoding.h"

namespace {

struct CatalogueEntry {
  std::string_view name;
  bool castable;
};

// The position is the number: the entry at index 0 is magic 1, so reordering renumbers the magics.
// An entry left out at the end would still compile, as an empty name that is not castable.
constexpr std::array<CatalogueEntry, kLastMagic> kCatalogue = {{
    {"ケアル", false},   {"ケアルラ", false},    {"ケアルガ", false}, {"リジェネ", false},
    {"レイズ", false},   {"アレイズ", false},    {"ゾンビー", true},  {"デス", true},
    {"ホーリー", true},  {"ファイア", true},     {"ファイラ", true},  {"ファイガ", true},
    {"フレア", true},    {"ブリザド", true},     {"ブリザラ", true},  {"ブリザガ", true},
    {"ウォータ", true},  {"サンダー", true},     {"サンダラ", true},  {"サンダガ", true},
    {"エアロ", true},    {"トルネド", true},     {"エスナ", false},   {"デスペル", true},
    {"プロテス", false}, {"シェル", false},      {"リフレク", false}, {"ドレイン", true},
    {"オーラ", false},   {"ヘイスト", false},    {"スロウ", true},    {"ストップ", true},
    {"クエイク", true},  {"グラビデ", true},     {"ダブル", false},   {"トリプル", false},
    {"バイオ", true},    {"ブレイク", true},     {"ブライン", true},  {"サイレス", true},
    {"バーサク", true},  {"スリプル", true},     {"コンフュ", true},  {"ペイン", true},
    {"メルトン", true},  {"メテオ", true},       {"アルテマ", true},  {"レビテト", false},
    {"ライブラ", true},  {"アポカリプス", true},
}};

constexpr std::string_view kEmptyDisplay = "    ----    ";
constexpr std::string_view kNotFoundDisplay = " Not Found! ";
constexpr std::string_view kClearName = "(クリア)";

// Row 7 of the use-probability table writes magic 7 with a dash in place of
// the long-vowel mark. Players know the table this way; keep it.
constexpr std::string_view kZombieDashName = "ゾンビ―";
constexpr MagicId kZombie = 7;

constexpr int kHelpRows = 10;
constexpr int kHelpColumns = 5;
constexpr int kFirstCellNumberWidth = 4;
constexpr int kCellNumberWidth = 2;

// The caller must pass a number from 1 to kLastMagic: 0 would become a huge index.
const CatalogueEntry& entry(MagicId id) { return kCatalogue[static_cast<std::size_t>(id - 1)]; }

// The text must not be wider than width, as a negative difference would turn into a huge count.
std::string padRight(std::string_view text, int width, ConsoleEncoding encoding) {
  std::string padded(text);
  padded.append(static_cast<std::size_t>(width - textColumns(text, encoding)), ' ');
  return padded;
}

std::string helpCell(MagicId id, int numberWidth, MagicHelpForm form, ConsoleEncoding encoding) {
  const std::string number = std::to_string(id);
  // Only the narrow cells fill with zeros; the first cell of a row fills with spaces, so magic 7
  // starts as "   7:".
  const char fill = numberWidth == kCellNumberWidth ? '0' : ' ';
  std::string cell(
      static_cast<std::size_t>(std::max(0, numberWidth - static_cast<int>(number.size()))), fill);
  cell += number + ':';
  std::string_view name = entry(id).name;
  if (id == kZombie && form == MagicHelpForm::kUseProbability) name = kZombieDashName;
  return cell + padRight(name, kDisplayNameWidth, encoding);
}

// One row, 1 to 10, of the number/magic table, without its line end.
std::string magicHelpRow(int row, MagicHelpForm form, ConsoleEncoding encoding) {
  std::string text = helpCell(row, kFirstCellNumberWidth, form, encoding);
  // Numbers run down the columns: row 3 shows 3, 13, 23, 33 and 43.
  for (int column = 1; column < kHelpColumns; ++column) {
    text += helpCell(row + column * kHelpRows, kCellNumberWidth, form, encoding);
  }
  return text;
}

}  // namespace

bool isMagic(MagicId value) { return value >= kFirstMagic && value <= kLastMagic; }

std::string displayName(MagicId value, ConsoleEncoding encoding) {
  if (value == kEmptyPlace) return std::string(kEmptyDisplay);
  if (!isMagic(value)) return std::string(kNotFoundDisplay);
  const std::string_view name = entry(value).name;
  // Half the spare columns go on each side; the division rounds down, so an odd spare leaves the
  // result one column short.
  const std::string side(
      static_cast<std::size_t>(kDisplayNameWidth - textColumns(name, encoding)) / 2, ' ');
  return side + std::string(name) + side;
}

// The range test comes first and keeps a bad number from reaching the table.
bool isCastable(MagicId value) { return isMagic(value) && entry(value).castable; }

// The view points at static text, so it stays valid; a number that names nothing gives an empty
// view.
std::string_view magicName(MagicId value) {
  if (value == kClearPlace) return kClearName;
  if (!isMagic(value)) return {};
  return entry(value).name;
}

std::string magicHelpText(MagicHelpForm form, ConsoleEncoding encoding) {
  std::string text = "\n                      ----------番号と魔法の対応----------\n";
  for (int row = 1; row <= kHelpRows; ++row) text += magicHelpRow(row, form, encoding) + '\n';
  return text;
}
