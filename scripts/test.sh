#!/bin/sh
# Builds seryuka with warnings as errors and runs every test. Extra
# arguments go to CMake, e.g.
#   SERYUKA_BUILD_DIR=build-asan scripts/test.sh -DSERYUKA_SANITIZE=ON
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SERYUKA_BUILD_DIR:-$root/build}
jobs=$(nproc)

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DSERYUKA_WERROR=ON "$@"
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
