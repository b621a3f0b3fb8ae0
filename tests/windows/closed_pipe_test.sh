#!/usr/bin/env bash
# seryuka.exe writing into a pipe that its reader closes after one line: it
# ends with status 141 and says nothing, as SIGPIPE ends the Linux program.
#   tests/windows/closed_pipe_test.sh WINE64 SERYUKA.EXE    (with WINEPREFIX set)
set -euo pipefail
wine=$1
program=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
root=$(cd "$(dirname "$0")/../.." && pwd)
export WINEDEBUG=-all
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/data/magicfield.dat" "$work/"
# Slot 1 five thousand times, about 70 bytes each: several times what the
# pipe and its reader's buffer hold, so that the program is still writing
# when the pipe closes.
slots=$(printf '1 %.0s' $(seq 5000))
# shellcheck disable=SC2086
line=$(cd "$work" && { "$wine" "$program" --odds $slots 2>"$work/errors"; echo $? >"$work/status"; } |
  head -n 1 | iconv -f CP932 -t UTF-8)
status=$(cat "$work/status")
[ "$line" = "スロット1" ] || { echo "FAILED: the first line is \"$line\"" >&2; exit 1; }
[ "$status" = 141 ] || { echo "FAILED: status $status, not 141" >&2; exit 1; }
[ ! -s "$work/errors" ] || { echo "FAILED: on standard error: $(cat "$work/errors")" >&2; exit 1; }
echo "closed pipe: status 141, nothing on standard error"
