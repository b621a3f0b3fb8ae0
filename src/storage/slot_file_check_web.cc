// The page's question before it takes in a file as magicfield.dat or puts
// a copy back: does any slot line of it read as the save writes one? Asked
// of the module, so that the page reads slot lines with the load's reader.
#include <emscripten.h>

#include <cstddef>
#include <string_view>

#include "storage/slot_line.h"

// Called by the page (web/page_base.js) with the file's bytes.
extern "C" EMSCRIPTEN_KEEPALIVE int seryukaHoldsSlotLine(const char* bytes, std::size_t size) {
  return holdsWrittenSlotLine(std::string_view(bytes, size)) ? 1 : 0;
}
