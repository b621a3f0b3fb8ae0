#!/bin/sh
# Cross-builds seryuka for 64-bit Windows into build-windows/, checks the
# Windows-only sources with clang-tidy, runs the Windows tests under wine,
# and packs build-windows/seryuka-windows.zip for players: seryuka.exe, the
# starter magicfield.dat and README.txt. Extra arguments go to CMake. The
# wine prefix lives in build-windows/wine; its first start takes seconds.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SERYUKA_WINDOWS_BUILD_DIR:-$root/build-windows}
jobs=$(nproc)
compiler=x86_64-w64-mingw32-g++-posix

"$root/scripts/install-deps.sh" windows
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "$@"

# clang-tidy reads the sources as MinGW's g++ does: its C++ library and the
# Windows headers, with clang's own intrinsics in place of GCC's.
tidy_args="--extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc++"
for dir in $("$compiler" -xc++ -E -v /dev/null 2>&1 |
  sed -n '/#include <...> search starts here/,/End of search list/s/^ //p' |
  grep -v -E '/include(-fixed)?$'); do
  tidy_args="$tidy_args --extra-arg=-isystem$dir"
done
# shellcheck disable=SC2086
(cd "$root" && find src tests -name '*_windows*.cc' -o -path 'tests/windows/*.cc') |
  (cd "$root" && xargs -P "$jobs" -n 2 clang-tidy -p "$build" --quiet --warnings-as-errors='*' \
    $tidy_args 2>/dev/null)

cmake --build "$build" -j "$jobs"
wine=$(sed -n 's/^SERYUKA_WINE64:FILEPATH=//p' "$build/CMakeCache.txt")
"$root/cmake/wine-run.sh" "$wine" "$build/wine"  # the prefix, before the tests' timers run
ctest --test-dir "$build" --output-on-failure -j "$jobs"

if [ ! -f "$build/seryuka.exe" ]; then
  echo "no seryuka.exe yet: the console reads through POSIX calls until its platform seam is in;" \
    "built and tested the storage and the console's Windows parts" >&2
  exit 0
fi
package=$build/package
rm -rf "$package" "$build/seryuka-windows.zip"
mkdir -p "$package"
cp "$build/seryuka.exe" "$root/data/magicfield.dat" "$package/"
# README.txt as Notepad reads it everywhere: UTF-8 with a byte order mark, CR LF.
{ printf '\357\273\277'; sed 's/$/\r/' "$root/data/windows/README.txt"; } >"$package/README.txt"
(cd "$package" && zip -q -X "$build/seryuka-windows.zip" seryuka.exe magicfield.dat README.txt)
echo "built $build/seryuka.exe and $build/seryuka-windows.zip"
