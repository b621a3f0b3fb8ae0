#!/bin/sh
# Builds seryuka with warnings as errors and runs every test. Extra
# arguments go to CMake, e.g.
#   SERYUKA_BUILD_DIR=build-asan scripts/test.sh -DSERYUKA_SANITIZE=ON
# The tests are switched on whatever the folder's cache held (a folder
# once configured with -DBUILD_TESTING=OFF would build the program alone
# and leave CTest its old test programs), and a run that finds no test
# fails. A test that cannot run here skips, saying why; with
# SERYUKA_REQUIRE_ALL_TESTS=1 (as CI runs it) it fails instead, and so
# does the run when any test did not run. SERYUKA_TESTS_MATCHING runs only
# the tests whose names match that regular expression (ctest -R).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SERYUKA_BUILD_DIR:-$root/build}
jobs=$(nproc)
# shellcheck source=tests/support/every_test.sh
. "$root/tests/support/every_test.sh"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DSERYUKA_WERROR=ON "$@" -DBUILD_TESTING=ON -DSERYUKA_TESTS=ON
cmake --build "$build" -j "$jobs"
# Twice as many tests as cores: most of them wait on the programs they run.
if [ -n "${SERYUKA_TESTS_MATCHING:-}" ]; then
  run_ctest "$build" -j $((2 * jobs)) -R "$SERYUKA_TESTS_MATCHING"
else
  run_ctest "$build" -j $((2 * jobs))
fi
