#!/bin/sh
# Builds seryuka and starts it in the current directory. A starter
# magicfield.dat is put there first when there is none: a saved one is
# never overwritten.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SERYUKA_BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target seryuka >/dev/null
if [ ! -e magicfield.dat ] && [ ! -L magicfield.dat ]; then
  cp "$root/data/magicfield.dat" magicfield.dat
fi
exec "$build/seryuka"
