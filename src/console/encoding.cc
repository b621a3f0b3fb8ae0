#include "console/encoding.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <optional>

#include "console/locale_encoding.h"

namespace {

std::string_view environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

// iconv_open's failure value is (iconv_t)-1; no other way to spell it.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)

iconv_t shiftJisConverter() {
  static const iconv_t converter = iconv_open("CP932", "UTF-8");
  return converter;
}

// EUC-JP-MS maps the full-width tilde of the range messages to the wave
// dash every EUC-JP terminal shows; plain EUC-JP makes it a 3-byte JIS X
// 0212 character. Plain EUC-JP only where the C library lacks the other.
iconv_t eucJpConverter() {
  static const iconv_t converter = [] {
    const iconv_t ms = iconv_open("EUC-JP-MS", "UTF-8");
    return ms != kNoConverter ? ms : iconv_open("EUC-JP", "UTF-8");
  }();
  return converter;
}

}  // namespace

ConsoleEncoding detectConsoleEncoding() {
  std::optional<std::string> codeset;
  if (std::setlocale(LC_CTYPE, "") != nullptr) codeset = nl_langinfo(CODESET);
  // Back to the C locale so that isspace and friends keep their plain
  // byte meaning whatever the user's locale is.
  std::setlocale(LC_CTYPE, "C");
  LocaleFacts facts;
  if (codeset) facts.codeset = *codeset;
  facts.lcAll = environmentValue("LC_ALL");
  facts.lcCtype = environmentValue("LC_CTYPE");
  facts.lang = environmentValue("LANG");
  return encodingForLocale(facts);
}

std::string encodeText(std::string_view utf8, ConsoleEncoding encoding) {
  if (encoding == ConsoleEncoding::kUtf8) return std::string(utf8);
  iconv_t converter = encoding == ConsoleEncoding::kEucJp ? eucJpConverter() : shiftJisConverter();
  if (converter == kNoConverter) return std::string(utf8);
  iconv(converter, nullptr, nullptr, nullptr, nullptr);

  std::string out;
  char buffer[256];
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    const size_t result = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, outPtr);
    if (result == static_cast<size_t>(-1) && errno != E2BIG) {
      // An unconvertible or broken sequence: write '?' and skip the
      // character (its lead byte and any continuation bytes).
      out.push_back('?');
      do {
        ++in;
        --inLeft;
      } while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
    }
  }
  return out;
}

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
