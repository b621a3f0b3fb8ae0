// A test that cannot run here skips, saying why. Where every test must run
// (SERYUKA_REQUIRE_ALL_TESTS=1, as CI sets it), it fails instead, saying
// what it lacked, so that a machine without a tool cannot pass untested.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string_view>

// Whether every test must run: SERYUKA_REQUIRE_ALL_TESTS is 1.
inline bool allTestsRequired() {
  const char* value = std::getenv("SERYUKA_REQUIRE_ALL_TESTS");
  return value != nullptr && std::string_view(value) == "1";
}

inline constexpr std::string_view kRequiredButLacking =
    "every test must run (SERYUKA_REQUIRE_ALL_TESTS=1), and this one lacks: ";

// Ends the test there: skipped, saying `reason`, or failed where every test
// must run. For a test body or a fixture's SetUp.
#define SKIP_OR_FAIL(reason)                                                 \
  do {                                                                       \
    if (allTestsRequired()) GTEST_FAIL() << kRequiredButLacking << (reason); \
    GTEST_SKIP() << (reason);                                                \
  } while (false)

// For one part of a test, which goes on without it: says that the part was
// skipped and why, or fails the test where every test must run.
#define SKIP_PART_OR_FAIL(reason)                       \
  do {                                                  \
    if (allTestsRequired()) {                           \
      ADD_FAILURE() << kRequiredButLacking << (reason); \
    } else {                                            \
      std::cout << "skipped: " << (reason) << "\n";     \
    }                                                   \
  } while (false)
