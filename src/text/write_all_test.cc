/*
 * Drives the write loop with lambdas standing in for a real output, one that takes only a few
 * bytes at a time and one that fails.
 */
#include "text/write_all.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(WriteAll, KeepsWritingWhatAShortWriteLeft) {
  for (const std::size_t most : {std::size_t{1}, std::size_t{3}, std::size_t{100}}) {
    std::string written;
    EXPECT_TRUE(writeAll(std::string_view("magicfield.dat\n"), [&](std::string_view bytes) {
      const std::size_t count = std::min(bytes.size(), most);
      written.append(bytes.substr(0, count));
      return static_cast<std::ptrdiff_t>(count);
    }));
    EXPECT_EQ(written, "magicfield.dat\n") << "at most " << most << " at a time";
  }
}

TEST(WriteAll, StopsAtTheFirstFailure) {
  for (const std::ptrdiff_t failure : {std::ptrdiff_t{0}, std::ptrdiff_t{-1}}) {
    int calls = 0;
    EXPECT_FALSE(writeAll(std::string_view("abcdef"), [&](std::string_view) {
      // The first call takes "ab"; the second, offered "cdef", fails, and a count of 2 shows that
      // no third try follows.
      return ++calls == 1 ? std::ptrdiff_t{2} : failure;
    }));
    EXPECT_EQ(calls, 2);
  }
  // Nothing to write is success without a call: this writer would fail if asked.
  EXPECT_TRUE(writeAll(std::string_view(), [](std::string_view) { return std::ptrdiff_t{-1}; }));
}

}  // namespace
