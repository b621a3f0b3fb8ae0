// The console in the browser (and under node): the page's terminal, or
// node's standard streams, reached through the host object that the script
// running the module hands it (web/run.js). A read waits for the
// player through Asyncify, so the page stays alive meanwhile. The text is
// UTF-8 throughout, as at a UTF-8 terminal.
#include <emscripten.h>

#include <string>

#include "console/platform.h"

namespace {

// How many bytes of the host's environment value are kept: far more than
// any locale name.
constexpr std::size_t kEnvironmentValueSize = 256;

// NOLINTBEGIN: the host's side, in JavaScript, as clang-format cannot lay it out.
// clang-format off
EM_ASYNC_JS(int, consoleRead, (char* buffer, std::size_t size), {
  const bytes = await Module.host.read(size);
  if (bytes === null) return 0;
  if (bytes === undefined) return -1;
  HEAPU8.set(bytes, buffer);
  return bytes.length;
});

EM_JS(int, consoleInteractive, (), { return Module.host.interactive ? 1 : 0; });

EM_JS(void, consoleDropTypedAhead, (), { Module.host.dropTypedAhead(); });

// The host's write answers at once, or with a promise when the output must
// first drain (node's standard output that is full): only then does the
// program wait, through Asyncify (an import named in CMakeLists.txt).
EM_JS(int, consoleWrite, (int stream, const char* bytes, std::size_t size), {
  return Asyncify.handleSleep((wakeUp) => {
    const written = Module.host.write(stream, HEAPU8.slice(bytes, bytes + size));
    if (written instanceof Promise) written.then((done) => wakeUp(done ? 1 : 0), () => wakeUp(0));
    else wakeUp(written ? 1 : 0);
  });
});

EM_JS(void, consoleEnvironment, (const char* name, char* value, std::size_t size), {
  const found = Module.host.environment[UTF8ToString(name)] || "";
  stringToUTF8(found, value, size);
});
// clang-format on
// NOLINTEND

constexpr int kOutputStream = 1;
constexpr int kErrorStream = 2;

class WebConsole final : public ConsoleDevice {
 public:
  std::ptrdiff_t read(char* buffer, std::size_t size) override { return consoleRead(buffer, size); }

  bool interactive() const override { return interactive_; }

  void dropTypedAhead() override { consoleDropTypedAhead(); }

  bool write(std::string_view bytes) override {
    return consoleWrite(kOutputStream, bytes.data(), bytes.size()) != 0;
  }

 private:
  bool interactive_ = consoleInteractive() != 0;
};

std::string environmentValue(const char* name) {
  std::string value(kEnvironmentValueSize, '\0');
  consoleEnvironment(name, value.data(), value.size());
  value.resize(value.find('\0'));
  return value;
}

}  // namespace

std::unique_ptr<ConsoleDevice> openStandardConsole() { return std::make_unique<WebConsole>(); }

ConsoleEncoding detectConsoleEncoding() { return ConsoleEncoding::kUtf8; }

// The page starts the program without arguments, so its help is never shown
// there; under node it is the POSIX help that fits.
Platform buildPlatform() { return Platform::kPosix; }

Language detectUserLanguage() {
  const std::string language = environmentValue("LANGUAGE");
  const std::string lcAll = environmentValue("LC_ALL");
  const std::string lcMessages = environmentValue("LC_MESSAGES");
  const std::string lang = environmentValue("LANG");
  return languageForSettings({language, lcAll, lcMessages, lang});
}

bool writeStandardError(std::string_view bytes) {
  return consoleWrite(kErrorStream, bytes.data(), bytes.size()) != 0;
}

// Only UTF-8 is ever asked for here, where every terminal is UTF-8; any
// other encoding gets the ASCII of the text and '?' for the rest.
std::string convertText(std::string_view utf8, ConsoleEncoding encoding) {
  if (encoding == ConsoleEncoding::kUtf8) return std::string(utf8);
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      out.push_back(utf8[i]);
    } else if ((byte & 0xC0) != 0x80) {
      out.push_back('?');
    }
  }
  return out;
}
