#!/usr/bin/env bash
# Runs a Windows program under wine: CTest's emulator for the cross build.
#   cmake/wine-run.sh WINE64 PREFIX [PROGRAM.exe [ARGUMENTS...]]
# The wine prefix is made on first use (a few seconds), once even when
# several tests start together; without a program, that is all it does.
set -euo pipefail
wine=$1
export WINEPREFIX=$2
shift 2
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no offer to install Mono or Gecko

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  flock "$WINEPREFIX/.boot-lock" \
    sh -c '[ -f "$WINEPREFIX/system.reg" ] || "$1" wineboot -i >/dev/null 2>&1' sh "$wine"
fi

[ $# -eq 0 ] && exit 0
# The C runtime writes text-mode output with CR LF line ends; CTest reads
# GoogleTest's list of tests line by line as on Linux.
"$wine" "$@" | tr -d '\r'
