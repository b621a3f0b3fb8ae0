// Any bytes as a line of magicfield.dat: reading never crashes, and a good
// line gives only numbers a token of three characters can hold and reads
// back the same once written.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "storage/slot_line.h"

namespace {

constexpr int kLowest = -99;
constexpr int kHighest = 999;

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer's entry point
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::optional<SlotNumbers> numbers = scanSlotNumbers(line);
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
