# shellcheck shell=sh
# Sourced by the scripts that run tests. A test that cannot run here skips,
# saying why; where every test must run (SERYUKA_REQUIRE_ALL_TESTS=1, as CI
# sets it), it fails instead, saying what it lacked.

# skip_or_fail REASON: says that the test, or the part of it that the
# caller then leaves out, is skipped for REASON; where every test must run,
# ends the script with status 1.
skip_or_fail() {
  if [ "${SERYUKA_REQUIRE_ALL_TESTS:-}" = 1 ]; then
    echo "FAILED: every test must run (SERYUKA_REQUIRE_ALL_TESTS=1), and this one lacks: $1" >&2
    exit 1
  fi
  echo "skipped: $1"
}

# run_ctest BUILD [CTEST ARGUMENTS...]: every test of the build folder. Fails
# when it finds no test, and, where every test must run, when any test did
# not run (skipped, or disabled).
run_ctest() {
  run_ctest_log=$1/ctest.log
  run_ctest_dir=$1
  shift
  ctest --test-dir "$run_ctest_dir" --output-on-failure --no-tests=error -O "$run_ctest_log" "$@" ||
    return 1
  if [ "${SERYUKA_REQUIRE_ALL_TESTS:-}" = 1 ] &&
    grep -q "^The following tests did not run:" "$run_ctest_log"; then
    echo "FAILED: every test must run (SERYUKA_REQUIRE_ALL_TESTS=1), and some did not (above)" >&2
    return 1
  fi
}
