// The console on Win32. The program's bytes are CP932 here. A console
// window is read and written in UTF-16 (ReadConsoleW, WriteConsoleW), so
// the text shows whatever code page the window has; a pipe or a file gets
// and gives the bytes as they are, exactly what the POSIX program writes in
// its Shift-JIS mode.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/console_windows_text.h"
#include "console/platform.h"
#include "text/write_all.h"

namespace {

constexpr UINT kShiftJisCodePage = 932;
constexpr UINT kEucJpCodePage = 20932;

// Units asked of one console read, bytes of one file read: a longer line
// arrives in several.
constexpr DWORD kConsoleReadUnits = 4096;
constexpr DWORD kFileReadBytes = 1 << 16;

// Units given to one WriteConsoleW: older consoles refuse very large writes.
constexpr std::size_t kConsoleWriteUnits = 8192;

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

std::wstring toUtf16(std::string_view bytes, UINT codePage) {
  if (bytes.empty()) return std::wstring();
  const auto size = static_cast<int>(bytes.size());
  const int count = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  std::wstring units(static_cast<std::size_t>(std::max(count, 0)), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, units.data(), count);
  return units;
}

// Whatever the code page cannot hold comes out as '?', never as a look-alike.
std::string toCodePage(std::wstring_view units, UINT codePage) {
  if (units.empty()) return std::string();
  const auto size = static_cast<int>(units.size());
  const int count = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, units.data(), size, nullptr,
                                        0, "?", nullptr);
  std::string bytes(static_cast<std::size_t>(std::max(count, 0)), '\0');
  WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, units.data(), size, bytes.data(), count, "?",
                      nullptr);
  return bytes;
}

std::string toShiftJis(std::wstring_view units) { return toCodePage(units, kShiftJisCodePage); }

bool writeConsoleUnits(HANDLE console, std::wstring_view units) {
  return writeAll(units, [console](std::wstring_view rest) -> std::ptrdiff_t {
    const auto size = static_cast<DWORD>(std::min(rest.size(), kConsoleWriteUnits));
    DWORD written = 0;
    if (WriteConsoleW(console, rest.data(), size, &written, nullptr) == 0) return -1;
    return static_cast<std::ptrdiff_t>(written);
  });
}

// A pipe whose reader has gone ends the program with kClosedPipeStatus and
// nothing said, as SIGPIPE ends it on POSIX: nobody is left to read.
// Windows says ERROR_NO_DATA (ERROR_BROKEN_PIPE for some pipes), wine
// ERROR_PIPE_NOT_CONNECTED.
bool readerGone(DWORD error) {
  return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
}

bool writeFileBytes(HANDLE file, std::string_view bytes) {
  return writeAll(bytes, [file](std::string_view rest) -> std::ptrdiff_t {
    const auto size = static_cast<DWORD>(std::min<std::size_t>(rest.size(), MAXDWORD));
    DWORD written = 0;
    if (WriteFile(file, rest.data(), size, &written, nullptr) == 0) {
      if (readerGone(GetLastError())) std::_Exit(kClosedPipeStatus);
      return -1;
    }
    return static_cast<std::ptrdiff_t>(written);
  });
}

class WindowsConsole final : public ConsoleDevice {
 public:
  WindowsConsole()
      : input_(GetStdHandle(STD_INPUT_HANDLE)),
        output_(GetStdHandle(STD_OUTPUT_HANDLE)),
        inputIsConsole_(isConsole(input_)),
        outputIsConsole_(isConsole(output_)) {}

  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    // A read may fold to nothing (a lone CR held back): read on.
    while (taken_ == pending_.size()) {
      pending_.clear();
      taken_ = 0;
      if (ended_) return 0;
      if (!(inputIsConsole_ ? readConsole() : readFile())) return -1;
    }
    const std::size_t count = std::min(size, pending_.size() - taken_);
    std::memcpy(buffer, pending_.data() + taken_, count);
    taken_ += count;
    return static_cast<std::ptrdiff_t>(count);
  }

  bool interactive() const override { return inputIsConsole_; }

  // What was read from the console and not yet handed on goes too.
  void dropTypedAhead() override {
    if (!inputIsConsole_) return;
    FlushConsoleInputBuffer(input_);
    pending_.clear();
    taken_ = 0;
    folder_ = LineEndFolder{};
    atLineStart_ = true;
  }

  bool write(std::string_view bytes) override {
    return outputIsConsole_ ? writeConsole(bytes) : writeFile(bytes);
  }

 private:
  // One line as typed, CR LF included, or as much of it as fits.
  bool readConsole() {
    units_.resize(kConsoleReadUnits);
    DWORD count = 0;
    if (ReadConsoleW(input_, units_.data(), kConsoleReadUnits, &count, nullptr) == 0) return false;
    const std::wstring_view units(units_.data(), count);
    if (units.empty() || endsInput(units, atLineStart_)) return end();
    atLineStart_ = units.back() == L'\n';
    foldLineEnds(folder_, toShiftJis(units), pending_);
    return true;
  }

  bool readFile() {
    bytes_.resize(kFileReadBytes);
    DWORD count = 0;
    if (ReadFile(input_, bytes_.data(), kFileReadBytes, &count, nullptr) == 0) {
      // A pipe whose writer has gone is at its end, not broken.
      return GetLastError() == ERROR_BROKEN_PIPE && end();
    }
    if (count == 0) return end();
    foldLineEnds(folder_, std::string_view(bytes_.data(), count), pending_);
    return true;
  }

  bool end() {
    ended_ = true;
    finishLineEnds(folder_, pending_);
    return true;
  }

  // A character's lead byte may end one write and its trail byte begin the
  // next: the lead byte waits for it.
  bool writeConsole(std::string_view bytes) {
    heldBytes_.append(bytes);
    const std::size_t whole = wholeShiftJisLength(heldBytes_);
    const std::wstring units =
        toUtf16(std::string_view(heldBytes_).substr(0, whole), kShiftJisCodePage);
    heldBytes_.erase(0, whole);
    return writeConsoleUnits(output_, units);
  }

  bool writeFile(std::string_view bytes) { return writeFileBytes(output_, bytes); }

  HANDLE input_;
  HANDLE output_;
  bool inputIsConsole_;
  bool outputIsConsole_;
  std::wstring units_;       // one console read
  std::vector<char> bytes_;  // one file read
  std::string pending_;      // read and converted, not yet handed on
  std::size_t taken_ = 0;
  bool ended_ = false;
  LineEndFolder folder_;
  bool atLineStart_ = true;  // where Ctrl+Z ends the input
  std::string heldBytes_;    // a lead byte whose trail byte is still to come
};

}  // namespace

std::unique_ptr<ConsoleDevice> openStandardConsole() { return std::make_unique<WindowsConsole>(); }

Platform buildPlatform() { return Platform::kWindows; }

// The transcript bytes on Windows are CP932, as on Linux under LC_ALL=C;
// a console window gets them as UTF-16 whatever its code page.
ConsoleEncoding detectConsoleEncoding() { return ConsoleEncoding::kShiftJis; }

Language detectUserLanguage() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? Language::kJapanese
                                                                    : Language::kEnglish;
}

// The bytes are whole lines, so no character is split between two writes.
bool writeStandardError(std::string_view bytes) {
  const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
  if (isConsole(errors)) return writeConsoleUnits(errors, toUtf16(bytes, kShiftJisCodePage));
  return writeFileBytes(errors, bytes);
}

std::string convertText(std::string_view utf8, ConsoleEncoding encoding) {
  if (encoding == ConsoleEncoding::kUtf8) return std::string(utf8);
  std::wstring units = toUtf16(utf8, CP_UTF8);  // a broken sequence becomes U+FFFD
  replaceSurrogatePairs(units);
  return toCodePage(units,
                    encoding == ConsoleEncoding::kEucJp ? kEucJpCodePage : kShiftJisCodePage);
}
