// What the page asks of the catalogue: the magics the ability can cast, for
// the plan panel to offer, so that the page names them as the program does.
#include <emscripten.h>

#include <string>

#include "magic/catalogue.h"

namespace {

std::string castableMagicsText() {
  std::string text;
  for (MagicId id = kFirstMagic; id <= kLastMagic; ++id) {
    if (!isCastable(id)) continue;
    text += std::to_string(id);
    text += '\t';
    text += magicName(id);
    text += '\n';
  }
  return text;
}

}  // namespace

// Called by the page (web/page_base.js): a line for each castable magic, in
// the catalogue's order, its number, a tab and its name, in UTF-8.
extern "C" EMSCRIPTEN_KEEPALIVE const char* seryukaCastableMagics() {
  static const std::string text = castableMagicsText();
  return text.c_str();
}
