// Any bytes as the player's input: the reads never crash, never stall, and
// every read either answers or reports the end of input.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/input.h"
#include "console/number.h"

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer's entry point
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = memfd_create("answers", 0);
  if (fd < 0) return 0;
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  lseek(fd, 0, SEEK_SET);
  InputStream in = openInputStream(fd);

  // Every read consumes at least one byte or ends, so size + 1 reads must
  // reach the end; more would mean a read that gives an answer for nothing.
  for (std::size_t read = 0;; ++read) {
    if (read > size + 1) std::abort();
    bool answered = false;
    switch (read % 3) {
      case 0:
        if (const auto answer = takeAnswer(in)) {
          if (isBlank(*answer)) std::abort();
          answered = true;
        }
        break;
      case 1:
        if (const auto word = takeWord(in)) {
          if (isBlank(word->first)) std::abort();
          answered = true;
        }
        break;
      default:
        answered = takeRawCharacter(in).has_value();
        break;
    }
    if (!answered) break;
  }
  close(fd);
  return 0;
}
