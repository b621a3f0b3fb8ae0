/*
 * Builds the one-line hint for a player without a slot file: findStarterFile gives the place,
 * hintBefore picks the sentence that fits that kind of place, and starterFileHint joins the two
 * for the console.
 */
#include "shell/starter_hint.h"

#include <optional>
#include <string_view>

#include "console/platform.h"
#include "shell/starter_file.h"
#include "storage/file_layout.h"

namespace {

// Each is followed by the path.
struct HintTexts {
  std::string_view installed;      // POSIX: the installed starter file
  std::string_view inZip;          // Windows: the starter beside seryuka.exe
  std::string_view programFolder;  // Windows: the folder of seryuka.exe
};

constexpr HintTexts kEnglish = {
    "seryuka: copy the starter slot file into this directory: ",
    "seryuka: copy the slot file that came in the zip into this folder: ",
    "seryuka: copy the empty slot file that came in the zip into this folder; "
    "seryuka.exe is in: ",
};

constexpr HintTexts kJapanese = {
    "seryuka: 空のスロットファイルをこのディレクトリにコピーしてください: ",
    "seryuka: zip に入っていたスロットファイルをこのフォルダにコピーしてください: ",
    "seryuka: zip に入っていた空のスロットファイルをこのフォルダにコピーしてください。"
    "seryuka.exe のあるフォルダ: ",
};

// isStarterFile is tested first because a false value means that path is a folder, while the other
// two sentences announce a file.
std::string_view hintBefore(const StarterPlace& place, const HintTexts& texts) {
  if (!place.isStarterFile) return texts.programFolder;
  return buildPlatform() == Platform::kWindows ? texts.inZip : texts.installed;
}

}  // namespace

std::string starterFileHint(ConsoleEncoding encoding, Language language) {
  const std::optional<StarterPlace> place = findStarterFile(kSlotFileName);
  if (!place) return std::string();
  const HintTexts& texts = language == Language::kJapanese ? kJapanese : kEnglish;
  // Only the sentence goes through convertText: path already holds bytes for the console, and
  // converting it again could garble it.
  return convertText(hintBefore(*place, texts), encoding) + place->path + "\n";
}
