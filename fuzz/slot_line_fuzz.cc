// Any bytes as a line of magicfield.dat: reading never crashes, a good line
// gives only numbers a token of three characters can hold and reads back
// the same once written, and the line fed piece by piece, in pieces of
// sizes drawn from the first byte, reads as it does whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "slot_scan.h"
#include "storage/file_layout.h"
#include "storage/slot_line.h"

namespace {

constexpr int kLowest = -99;
constexpr int kHighest = 999;

void check(bool condition) {
  if (!condition) std::abort();
}

// The slot line scan of the line in pieces of 1 to 16 bytes, their sizes
// drawn from `seed`.
std::optional<SlotNumbers> scanInPieces(std::string_view line, std::uint8_t seed) {
  constexpr std::uint32_t kMultiplier = 1103515245;
  constexpr std::uint32_t kIncrement = 12345;
  constexpr std::uint32_t kLargestPiece = 16;
  std::uint32_t state = seed;
  SlotLineScan scan;
  while (!line.empty()) {
    state = state * kMultiplier + kIncrement;
    const std::size_t size = std::min<std::size_t>(line.size(), (state >> 16) % kLargestPiece + 1);
    feedSlotLine(scan, line.substr(0, size));
    line.remove_prefix(size);
  }
  return finishSlotLine(scan);
}

}  // namespace

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer's entry point
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t seed = data[0];
  const std::string_view line(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::optional<SlotNumbers> numbers = scanSlotNumbers(line);
  check(scanInPieces(line, seed) == numbers);
  if (!numbers) return 0;
  check(std::all_of(numbers->begin(), numbers->end(),
                    [](int n) { return n >= kLowest && n <= kHighest; }));

  MagicField field{};
  std::copy(numbers->begin(), numbers->end(), field.begin());
  std::string written;
  writeSlotLine(written, field, kSlotCount);
  check(written.back() == '\n');
  written.pop_back();
  check(scanSlotNumbers(written) == numbers);
  return 0;
}
