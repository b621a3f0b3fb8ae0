// Writing every byte where a write may take only part of what it is given:
// a pipe, a console, a file on a full disk. The console's output and the
// slot file's writes both go through this one loop.
#pragma once

#include <cstddef>
#include <string_view>

// Hands `rest` to `writeSome` until all of it is written. `writeSome` writes
// a first part of what it is given and says how much, or 0 or less when it
// failed; true when everything was written.
template <typename Char, typename WriteSome>
bool writeAll(std::basic_string_view<Char> rest, WriteSome writeSome) {
  while (!rest.empty()) {
    const std::ptrdiff_t count = writeSome(rest);
    if (count <= 0) return false;
    rest.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}
