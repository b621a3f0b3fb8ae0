#include "console/encoding.h"

int shiftJisWidth(std::string_view utf8) {
  int width = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      width += 1;
    } else if ((byte & 0xC0) != 0x80) {
      width += 2;  // the lead byte of a multi-byte character
    }
  }
  return width;
}
