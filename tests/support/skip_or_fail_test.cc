// The skip macros themselves: where every test must run, each fails the
// test; elsewhere each skips, saying why. A macro that only skipped would
// let a CI run stay green with the thing it lacked never tried.
#include "skip_or_fail.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const char* kRequireAll = "SERYUKA_REQUIRE_ALL_TESTS";
constexpr const char* kReason = "no frobnicator here";

// The variable as a run sets it, for the scope; the run's own value after.
class RequireAllTests {
 public:
  explicit RequireAllTests(const char* value) {
    if (const char* before = std::getenv(kRequireAll)) before_ = before;
    setenv(kRequireAll, value, 1);
  }
  RequireAllTests(const RequireAllTests&) = delete;
  RequireAllTests& operator=(const RequireAllTests&) = delete;
  ~RequireAllTests() {
    if (before_.empty()) {
      unsetenv(kRequireAll);
    } else {
      setenv(kRequireAll, before_.c_str(), 1);
    }
  }

 private:
  std::string before_;
};

// What a macro reported, caught before it reaches this test's own result.
struct Reported {
  std::vector<testing::TestPartResult> results;
  std::string printed;  // on standard output
};

template <typename Body>
Reported reportedBy(Body body) {
  testing::TestPartResultArray results;
  Reported reported;
  {
    const testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    testing::internal::CaptureStdout();
    body();
    reported.printed = testing::internal::GetCapturedStdout();
  }
  for (int index = 0; index < results.size(); ++index) {
    reported.results.push_back(results.GetTestPartResult(index));
  }
  return reported;
}

void skipWhole() { SKIP_OR_FAIL(kReason); }
void skipPart() { SKIP_PART_OR_FAIL(kReason); }

// Whether the macro ended as it must: one result of the kind, naming the
// reason, and nothing else after it (a whole skip ends the function).
bool saidOnce(const Reported& reported, testing::TestPartResult::Type type) {
  return reported.results.size() == 1 && reported.results[0].type() == type &&
         std::string(reported.results[0].message()).find(kReason) != std::string::npos;
}

}  // namespace

TEST(SkipOrFail, FailsWhereEveryTestMustRunAndElseSkipsSayingWhy) {
  const struct {
    const char* requireAll;
    testing::TestPartResult::Type whole;
    bool partFails;  // else it is printed as skipped and the test goes on
  } cases[] = {
      {"1", testing::TestPartResult::kFatalFailure, true},
      {"0", testing::TestPartResult::kSkip, false},
  };
  for (const auto& c : cases) {
    const RequireAllTests required(c.requireAll);
    EXPECT_TRUE(saidOnce(reportedBy(skipWhole), c.whole)) << "SKIP_OR_FAIL, " << c.requireAll;

    const Reported part = reportedBy(skipPart);
    if (c.partFails) {
      EXPECT_TRUE(saidOnce(part, testing::TestPartResult::kNonFatalFailure))
          << "SKIP_PART_OR_FAIL, " << c.requireAll;
      EXPECT_EQ(part.printed, "");
    } else {
      EXPECT_TRUE(part.results.empty()) << "SKIP_PART_OR_FAIL, " << c.requireAll;
      EXPECT_EQ(part.printed, "skipped: no frobnicator here\n");
    }
  }
}
