#!/bin/sh
# Cross-builds seryuka for 64-bit Windows into build-windows/ (Release,
# warnings as errors), checks the Windows-only sources with clang-tidy, runs
# the Windows tests under wine, plays the transcripts against seryuka.exe
# through pipes (with the Linux build's player, built in build/ or
# $SERYUKA_BUILD_DIR), writes into a pipe closed after one line, tries it at
# a console in tmux and on a full disk, sees it point to its starter file,
# and packs
# build-windows/seryuka-windows.zip as the release zip is packed
# (scripts/pack-windows.sh), around this developer build. Extra arguments go
# to CMake; scripts/release.sh makes the zip for players. The wine prefix
# lives in build-windows/wine; its first start takes seconds.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SERYUKA_WINDOWS_BUILD_DIR:-$root/build-windows}
jobs=$(nproc)
# shellcheck source=tests/support/every_test.sh
. "$root/tests/support/every_test.sh"
# shellcheck source=scripts/tidy.sh
. "$root/scripts/tidy.sh"

"$root/scripts/install-deps.sh" windows
# Ninja builds GoogleTest and the libraries side by side, where Make's
# recursion builds one directory at a time. A folder made by an older run
# with Makefiles is configured afresh (its wine prefix stays).
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
# The preset "windows": Release, as the players' seryuka.exe is built (and
# without debug information, which was a third of the compile), warnings as
# errors.
cmake -S "$root" --preset windows -B "$build" "$@"
if ! (cd "$root" && find src tests -name '*_windows*.cc' -print0 | run_clang_tidy "$root" "$build" 2); then
  echo "clang-tidy found problems in the Windows sources" >&2
  exit 1
fi

cmake --build "$build" -j "$jobs"
# The Linux build's transcript player plays the transcripts against the .exe.
linux_build=${SERYUKA_BUILD_DIR:-$root/build}
[ -f "$linux_build/CMakeCache.txt" ] || cmake -S "$root" --preset test -B "$linux_build"
cmake --build "$linux_build" -j "$jobs" --target transcript_test

wine=$("$root/cmake/find-wine.sh")
export WINEPREFIX="$build/wine"
"$root/cmake/wine-run.sh" "$wine" "$WINEPREFIX"  # the prefix and a session, before any timer runs
trap '"$(dirname "$wine")/wineserver" -k 2>/dev/null || true' EXIT
run_ctest "$build" -j $((2 * jobs))  # each test waits on wine more than it computes
echo "== the transcripts, played against seryuka.exe through pipes"
SERYUKA_WINDOWS_PROGRAM="$build/seryuka.exe" SERYUKA_WINE64="$wine" \
  "$linux_build/tests/e2e/transcript_test" --gtest_brief=1
echo "== seryuka.exe into a pipe closed after one line"
"$root/tests/windows/closed_pipe_test.sh" "$wine" "$build/seryuka.exe"
echo "== seryuka.exe at a console (tmux)"
"$root/tests/windows/console_test.sh" "$wine" "$build/seryuka.exe"
echo "== seryuka.exe saving on a full disk"
"$root/tests/windows/full_disk_test.sh" "$wine" "$build/seryuka.exe"
echo "== seryuka.exe pointing to the slot file beside it"
"$root/tests/windows/starter_hint_test.sh" "$wine" "$build/seryuka.exe"

# Packed as the release zip is, around this build's (unstripped) program.
"$root/scripts/pack-windows.sh" "$build/seryuka.exe" "$build/seryuka-windows.zip"
echo "built $build/seryuka.exe and $build/seryuka-windows.zip"
