#!/bin/sh
# Builds seryuka with warnings as errors and runs every test. Extra
# arguments go to CMake, e.g.
#   SERYUKA_BUILD_DIR=build-asan scripts/test.sh -DSERYUKA_SANITIZE=ON
# The tests are switched on whatever the folder's cache held (a folder
# once configured with -DBUILD_TESTING=OFF would build the program alone
# and leave CTest its old test programs), and a run that finds no test fails.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SERYUKA_BUILD_DIR:-$root/build}
jobs=$(nproc)

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DSERYUKA_WERROR=ON "$@" -DBUILD_TESTING=ON -DSERYUKA_TESTS=ON
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs"
