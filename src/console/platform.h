// What only the platform can do for the console: move bytes in and out,
// tell a terminal from a pipe, drop typed-ahead input, pick and convert the
// encoding, and tell the user's language. Each platform implements all of
// it in one file of its own.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "console/user_language.h"
#include "text/encoding.h"

// The two ends of a console: the bytes the user types and the bytes shown.
class ConsoleDevice {
 public:
  ConsoleDevice() = default;
  ConsoleDevice(const ConsoleDevice&) = delete;
  ConsoleDevice& operator=(const ConsoleDevice&) = delete;
  virtual ~ConsoleDevice() = default;

  // Reads at most `size` bytes into `buffer`: how many, 0 at the end of the
  // input, -1 when reading failed. An interrupted read is retried here.
  virtual std::ptrdiff_t read(char* buffer, std::size_t size) = 0;
  // Whether the input is a terminal, where keys typed ahead of a prompt are
  // thrown away; from a pipe or a file every byte counts.
  virtual bool interactive() const = 0;
  // Throws away what the terminal holds typed and not yet read.
  virtual void dropTypedAhead() = 0;
  // Writes all the bytes, already in the console's encoding; false when
  // that failed. A pipe whose reader has gone ends the program here, quietly,
  // as it ends the platform's other programs: by SIGPIPE on POSIX, with
  // kClosedPipeStatus on Windows.
  virtual bool write(std::string_view bytes) = 0;
};

// The platforms the program is built for; the usage speaks of its own.
enum class Platform { kPosix, kWindows };

// The platform this program was built for.
Platform buildPlatform();

// The process's own console: its standard input and standard output. Made
// first thing, before any file is opened; nullptr when the console cannot
// be had at all.
std::unique_ptr<ConsoleDevice> openStandardConsole();

// The encoding the user's console shows the program's texts in.
ConsoleEncoding detectConsoleEncoding();

// The user's language, for the messages about the command line: from the
// environment as gettext reads it, or the user's display language on Windows.
Language detectUserLanguage();

// Windows has no SIGPIPE: the status a program ends with there when its
// output is a pipe whose reader has gone, the one a POSIX shell reports for
// death by SIGPIPE (128 + 13), so scripts on both platforms see the same.
constexpr int kClosedPipeStatus = 141;

// Writes bytes in the console's encoding to standard error; a console
// window shows them as text whatever its code page. False when that failed;
// a closed pipe ends the program as ConsoleDevice::write does.
bool writeStandardError(std::string_view bytes);

// UTF-8 text in the encoding; a character the encoding cannot hold, or a
// broken sequence, comes out as '?'.
std::string convertText(std::string_view utf8, ConsoleEncoding encoding);
