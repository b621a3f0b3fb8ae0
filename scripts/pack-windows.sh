#!/bin/sh
# Packs the zip a Windows player unpacks: seryuka.exe, the starter
# magicfield.dat, README.txt and LICENSE.txt, from the tree this script is
# in, in a folder named as the zip is (seryuka-VERSION-windows-x86_64/), so
# that unpacking it puts nothing loose beside the player's other files and
# a new version lands beside the old one, not over its magicfield.dat. The
# same input gives the same bytes (scripts/pack.sh).
#   scripts/pack-windows.sh SERYUKA.EXE OUTPUT.zip
set -eu
if [ $# -ne 2 ]; then
  echo "usage: $0 SERYUKA.EXE OUTPUT.zip" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/pack.sh
. "$root/scripts/pack.sh"
set_source_date_epoch "$root"
output=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder=$work/$(basename "$output" .zip)
mkdir "$folder"
cp "$1" "$folder/seryuka.exe"
cp "$root/data/magicfield.dat" "$folder/"
windows_text "$root/data/windows/README.txt" "$folder/README.txt"
windows_text "$root/LICENSE" "$folder/LICENSE.txt"
normalize_tree "$work"
pack_zip "$work" "$output"
