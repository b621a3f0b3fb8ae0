#!/bin/sh
# Builds seryuka and starts it in the current directory. A starter
# magicfield.dat is put there first when there is none, saying so: a saved
# one is never overwritten. The script's own words go to standard error,
# so that standard output is the program's alone.
#
# The build is the program alone, without the tests, in a folder of its own
# (build-play): a first game needs only cmake, make and g++, and the tests' build
# in build/ keeps its own settings. When nothing changed since the last
# build the program starts at once, without a word.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SERYUKA_BUILD_DIR:-$root/build-play}
program=$build/seryuka

# Something newer than the program (a source, a CMakeLists.txt, the build's
# settings) means there is building to do.
up_to_date() {
  [ -x "$program" ] && [ -e "$build/CMakeCache.txt" ] &&
    [ -z "$(find "$root/CMakeLists.txt" "$root/src" "$build/CMakeCache.txt" \
      -newer "$program" -print | head -n 1)" ]
}

if ! up_to_date; then
  "$root/scripts/install-deps.sh" play >&2
  echo "building seryuka (a first build takes up to a minute)..." >&2
  mkdir -p "$build"
  log=$build/play-build.log
  if ! { cmake -S "$root" -B "$build" -DBUILD_TESTING=OFF &&
    cmake --build "$build" -j "$(nproc)" --target seryuka; } >"$log" 2>&1; then
    grep -v -e '^\[ *[0-9]*%\]' -e '^-- ' "$log" >&2 || true  # all but the progress lines
    echo "the build failed: the messages above say why (all of it is in $log)" >&2
    exit 1
  fi
  touch "$program"  # a build that had nothing to relink still counts
fi
if [ ! -e magicfield.dat ] && [ ! -L magicfield.dat ]; then
  cp "$root/data/magicfield.dat" magicfield.dat
  echo "copied the empty slot file magicfield.dat into $(pwd)" \
    "(a magicfield.dat that is there is never copied over)" >&2
fi
exec "$program"
