#!/bin/sh
# Checks that the sources follow .clang-format and .clang-tidy.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SERYUKA_BUILD_DIR:-$root/build-lint}
cd "$root"

"$root/scripts/install-deps.sh"
git ls-files '*.cc' '*.h' | xargs clang-format --dry-run --Werror
cmake -S "$root" -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null  # the tests' generated headers and flags
# The Windows-only files need the Windows headers: scripts/build-windows.sh
# checks them with its own build tree.
git ls-files 'src/*.cc' 'tests/*.cc' ':!:*_windows*.cc' ':!:tests/windows/' |
  xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet --warnings-as-errors='*' 2>/dev/null
echo "lint: clean"
