#!/usr/bin/env bash
# seryuka.exe, unpacked into a folder with a Japanese name beside the empty
# magicfield.dat of its zip, run in another folder: after Error01 it names
# that file, its path in CP932; once the player has saved into it, it names
# the program's folder instead; where something named magicfield.dat is,
# Error01 alone. --odds and the file menu say it alike, the menu once.
#   tests/windows/starter_hint_test.sh WINE64 SERYUKA.EXE    (with WINEPREFIX set)
set -euo pipefail
wine=$1
program=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
root=$(cd "$(dirname "$0")/../.." && pwd)
export WINEDEBUG=-all
export LC_ALL=C.UTF-8  # wine reads the folder's UTF-8 name by the locale
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unpacked="$work/セリュカ"
mkdir "$unpacked" "$work/play"
cp "$program" "$unpacked/seryuka.exe"
cp "$root/data/magicfield.dat" "$unpacked/"
windows_path() { printf 'Z:%s' "$1" | tr / "\\\\"; }
error01="magicfield.datが開けません Error01"
in_zip="seryuka: copy the slot file that came in the zip into this folder: $(windows_path "$unpacked/magicfield.dat")"
folder="seryuka: copy the empty slot file that came in the zip into this folder; seryuka.exe is in: $(windows_path "$unpacked/")"

failed=0
# expect WHAT EXPECTED ARGUMENTS...: what standard error holds, in UTF-8
# (--odds ends with status 1 there).
expect() {
  local what=$1 expected=$2 errors
  shift 2
  errors=$(cd "$work/play" && printf 'I\nI\nO\nE\ny\nE\ny\n' |
    "$wine" "$unpacked/seryuka.exe" "$@" 2>&1 >/dev/null | iconv -f CP932 -t UTF-8 | tr -d '\r') || true
  if [ "$errors" != "$expected" ]; then
    printf 'FAILED: %s: standard error holds\n%s\nnot\n%s\n' "$what" "$errors" "$expected" >&2
    failed=1
  fi
}

expect "--odds, no slot file" "$error01"$'\n'"$in_zip" --odds
expect "the file menu, no slot file" "$in_zip"
mkdir "$work/play/magicfield.dat"
expect "--odds, a folder named magicfield.dat" "$error01" --odds
expect "the file menu, a folder named magicfield.dat" ""
rmdir "$work/play/magicfield.dat"
# Slot 3 of the file beside the program saved into.
sed '4s/^ 00/ 07/' "$root/data/magicfield.dat" >"$unpacked/magicfield.dat"
expect "--odds, the file beside the program saved into" "$error01"$'\n'"$folder" --odds
[ "$failed" = 0 ] || exit 1
echo "starter hint: the starter file, the program's folder, or nothing"
