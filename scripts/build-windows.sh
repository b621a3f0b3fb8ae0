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
compiler=x86_64-w64-mingw32-g++-posix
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
# Release, as the players' seryuka.exe is built (and without debug
# information, which was a third of the compile), warnings as errors.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_BUILD_TYPE=Release -DSERYUKA_WERROR=ON \
  "$@"

# clang-tidy reads the sources as MinGW's g++ does: its C++ library and the
# Windows headers, with clang's own intrinsics in place of GCC's.
tidy_args="--extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc++"
for dir in $("$compiler" -xc++ -E -v /dev/null 2>&1 |
  sed -n '/#include <...> search starts here/,/End of search list/s/^ //p' |
  grep -v -E '/include(-fixed)?$'); do
  tidy_args="$tidy_args --extra-arg=-isystem$dir"
done
# It reads each file without the tests' precompiled headers, which are
# g++'s: their -include is taken out of the commands it is given.
tidy_dir=$(mktemp -d)
trap 'rm -rf "$tidy_dir"' EXIT
sed -E 's# -Winvalid-pch -include [^ "]*/cmake_pch\.hxx##' "$build/compile_commands.json" \
  >"$tidy_dir/compile_commands.json"
# shellcheck disable=SC2086
if ! (cd "$root" && find src tests -name '*_windows*.cc' -print0 |
  run_clang_tidy "$root" 2 -p "$tidy_dir" $tidy_args); then
  echo "clang-tidy found problems in the Windows sources" >&2
  exit 1
fi
rm -rf "$tidy_dir"
trap - EXIT

cmake --build "$build" -j "$jobs"
# The Linux build's transcript player plays the transcripts against the .exe.
linux_build=${SERYUKA_BUILD_DIR:-$root/build}
[ -f "$linux_build/CMakeCache.txt" ] || cmake -S "$root" -B "$linux_build" -DSERYUKA_WERROR=ON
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
