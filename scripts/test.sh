#!/bin/sh
# Builds seryuka with warnings as errors and runs every test, configured by
# a preset of CMakePresets.json: "test" in build/, or SERYUKA_PRESET's in
# its own folder (SERYUKA_PRESET=sanitize: build-sanitize/, with clang under
# ASan and UBSan). SERYUKA_BUILD_DIR picks another folder. Extra arguments
# go to CMake, e.g.
#   SERYUKA_BUILD_DIR=build-debug scripts/test.sh -DCMAKE_BUILD_TYPE=Debug
# The tests are switched on whatever the folder's cache held (a folder
# once configured with -DBUILD_TESTING=OFF would build the program alone
# and leave CTest its old test programs), and a run that finds no test
# fails. A test that cannot run here skips, saying why; with
# SERYUKA_REQUIRE_ALL_TESTS=1 (as CI runs it) it fails instead, and so
# does the run when any test did not run. SERYUKA_TESTS_MATCHING runs only
# the tests whose names match that regular expression (ctest -R).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${SERYUKA_PRESET:-test}
# Each preset's folder, as CMakePresets.json names it.
if [ "$preset" = test ]; then
  build=${SERYUKA_BUILD_DIR:-$root/build}
else
  build=${SERYUKA_BUILD_DIR:-$root/build-$preset}
fi
jobs=$(nproc)
# shellcheck source=tests/support/every_test.sh
. "$root/tests/support/every_test.sh"

"$root/scripts/install-deps.sh"
cmake -S "$root" --preset "$preset" -B "$build" "$@" -DBUILD_TESTING=ON -DSERYUKA_TESTS=ON
cmake --build "$build" -j "$jobs"
# Twice as many tests as cores: most of them wait on the programs they run.
if [ -n "${SERYUKA_TESTS_MATCHING:-}" ]; then
  run_ctest "$build" -j $((2 * jobs)) -R "$SERYUKA_TESTS_MATCHING"
else
  run_ctest "$build" -j $((2 * jobs))
fi
