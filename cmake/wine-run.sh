#!/usr/bin/env bash
# Runs a Windows program under wine: CTest's emulator for the cross build.
#   cmake/wine-run.sh WINE64 PREFIX [PROGRAM.exe [ARGUMENTS...]]
# The wine prefix is made on first use (a few seconds), once even when
# several tests start together. Without a program, it also starts a wine
# session for the programs to come (see below).
set -euo pipefail
wine=$1
export WINEPREFIX=$2
shift 2
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no offer to install Mono or Gecko

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  # shellcheck disable=SC2016  # expanded by the inner shell, which gets wine as $1
  flock "$WINEPREFIX/.boot-lock" \
    sh -c '[ -f "$WINEPREFIX/system.reg" ] || "$1" wineboot -i >/dev/null 2>&1' sh "$wine"
fi

if [ $# -eq 0 ]; then
  # The first program of a session starts wine's services, which inherit
  # its standard streams and hold its pipes open for seconds after it ends:
  # start them here, away from any pipe. A server left by the prefix's
  # making would end its session as soon as its last program did; this one
  # stays 30 seconds after its last program, or until `wineserver -k`.
  wineserver=$(dirname "$wine")/wineserver
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w
  "$wineserver" -p30 </dev/null >/dev/null 2>&1
  "$wine" wineboot </dev/null >/dev/null 2>&1
  exit 0
fi
# The C runtime writes text-mode output with CR LF line ends; CTest reads
# GoogleTest's list of tests line by line as on Linux.
# On a loaded machine wine now and then ends a program at once, having run
# none of it: a failure with no output at all, not even a test runner's first
# line. That alone is tried once more; a run that wrote anything stands.
# Standard input is left alone, so a program that reads it is never rerun
# with less of it: such a run goes straight through.
if [ -t 0 ] || [ -p /dev/stdin ] || [ -f /dev/stdin ]; then
  "$wine" "$@" | tr -d '\r'
  exit
fi
output=$(mktemp)
trap 'rm -f "$output"' EXIT
for attempt in 1 2; do
  status=0
  "$wine" "$@" </dev/null >"$output" || status=$?
  if [ "$status" -eq 0 ] || [ -s "$output" ] || [ "$attempt" = 2 ]; then break; fi
  echo "wine-run.sh: $1 ended at once with status $status and no output; once more" >&2
  sleep 1
done
tr -d '\r' <"$output"
exit "$status"
