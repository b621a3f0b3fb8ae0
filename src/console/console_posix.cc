// The console on POSIX systems: standard input and output as descriptors,
// the terminal told by isatty, the keys that type no text dropped there,
// the encoding by the locale, conversion by iconv.
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <optional>

#include "console/key_sequences.h"
#include "console/locale_encoding.h"
#include "console/platform.h"
#include "text/write_all.h"

namespace {

// Every byte to the descriptor; false when a write failed.
bool writeDescriptor(int fd, std::string_view bytes) {
  return writeAll(bytes, [fd](std::string_view rest) -> std::ptrdiff_t {
    for (;;) {
      const ssize_t count = ::write(fd, rest.data(), rest.size());
      if (count >= 0 || errno != EINTR) return count;
    }
  });
}

ssize_t readDescriptor(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = ::read(fd, buffer, size);
    if (count >= 0 || errno != EINTR) return count;
  }
}

class PosixConsole final : public ConsoleDevice {
 public:
  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t count = readDescriptor(STDIN_FILENO, buffer, size);
      if (count <= 0 || !interactive_) return count;
      // Arrows then Ctrl-D leave nothing, which is no end of the input.
      const std::size_t kept = keys_.filter(buffer, static_cast<std::size_t>(count));
      if (kept > 0) return static_cast<std::ptrdiff_t>(kept);
    }
  }

  bool interactive() const override { return interactive_; }

  void dropTypedAhead() override {
    tcflush(STDIN_FILENO, TCIFLUSH);
    keys_.reset();
  }

  bool write(std::string_view bytes) override { return writeDescriptor(STDOUT_FILENO, bytes); }

 private:
  bool interactive_ = isatty(STDIN_FILENO) == 1;
  KeySequenceFilter keys_;
};

bool isClosed(int fd) { return fcntl(fd, F_GETFD) == -1 && errno == EBADF; }

// A program started with one of descriptors 0, 1 and 2 closed would get a
// data file on it at the next open, and the console would write into that
// file: each closed one gets /dev/null first.
bool openStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (!isClosed(fd)) continue;
    // The lowest free descriptor, which is this one while those below it are
    // open; moved there all the same should that ever not hold.
    const int opened = open("/dev/null", O_RDWR);
    if (opened < 0) return false;
    if (opened != fd) {
      const bool moved = dup2(opened, fd) == fd;
      close(opened);
      if (!moved) return false;
    }
  }
  return true;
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

std::string_view environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

}  // namespace

std::unique_ptr<ConsoleDevice> openStandardConsole() {
  if (!openStandardDescriptors()) return nullptr;
  return std::make_unique<PosixConsole>();
}

Platform buildPlatform() { return Platform::kPosix; }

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

Language detectUserLanguage() {
  return languageForSettings({environmentValue("LANGUAGE"), environmentValue("LC_ALL"),
                              environmentValue("LC_MESSAGES"), environmentValue("LANG")});
}

bool writeStandardError(std::string_view bytes) { return writeDescriptor(STDERR_FILENO, bytes); }

std::string convertText(std::string_view utf8, ConsoleEncoding encoding) {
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
