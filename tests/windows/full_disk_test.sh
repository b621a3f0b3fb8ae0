#!/usr/bin/env bash
# seryuka.exe saving into a folder on a full disk: a small tmpfs of its own,
# filled up. The save says why it stopped, changes nothing and leaves no
# copy behind, so that once there is room again the next save just works.
#   tests/windows/full_disk_test.sh WINE64 SERYUKA.EXE    (with WINEPREFIX set)
set -euo pipefail
wine=$1
program=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=tests/support/every_test.sh
. "$root/tests/support/every_test.sh"
export WINEDEBUG=-all
disk=$(mktemp -d)
if ! mount -t tmpfs -o size=64k tmpfs "$disk" 2>/dev/null; then
  rmdir "$disk"
  skip_or_fail "cannot mount a small tmpfs here (not root?)"
  exit 0
fi
trap 'umount "$disk"; rmdir "$disk"' EXIT

fail() {
  echo "FAILED: $1" >&2
  ls -la "$disk" >&2
  exit 1
}

# save SLOT: the program's output for a save of the empty list, in UTF-8.
save() {
  printf 'I\nO\n%s\ny\nE\ny\n' "$1" |
    (cd "$disk" && timeout 60 "$wine" "$program" 2>/dev/null) | iconv -f CP932 -t UTF-8
}

cp "$root/data/magicfield.dat" "$disk/"
dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null || true  # until the disk is full

echo "== a save on a full disk"
output=$(save 1)
case "$output" in
  *" Error0"[24]*) ;;
  *) fail "no Error02 or Error04 for the full disk: $output" ;;
esac
case "$output" in *書き込みました*) fail "a save on a full disk said it was written" ;; esac
cmp -s "$root/data/magicfield.dat" "$disk/magicfield.dat" || fail "magicfield.dat changed"
[ ! -e "$disk/tempfiled.tmp" ] || fail "the save left tempfiled.tmp behind"

echo "== the next save, with room again"
rm "$disk/filler"
output=$(save 1)
case "$output" in *書き込みました*) ;; *) fail "no save once there was room: $output" ;; esac
[ ! -e "$disk/tempfiled.tmp" ] || fail "the save left tempfiled.tmp behind"
echo "passed"
