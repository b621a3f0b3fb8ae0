#!/usr/bin/env bash
# Runs scripted sessions of battle turns through a pipe and prints what a
# turn costs: turns per second, peak memory, and write and read calls per
# turn; and what working out a plan of 32 magics costs. Installs nothing:
# without /usr/bin/time or strace it says so and leaves that figure out.
#
#   bench/turns.sh [PROGRAM] [TURNS]      defaults: build/seryuka, 100000

# The program must read from a pipe, as a scripted session does, not from a
# file: the cats in front of it are on purpose.
# shellcheck disable=SC2002
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/seryuka}
turns=${2:-100000}
small=1000  # a short session, to show that memory does not grow with the turns

if [ ! -x "$program" ]; then
  echo "building $program"
  cmake -S "$root" -B "$root/build" >/dev/null
  cmake --build "$root/build" -j "$(nproc)" --target seryuka >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A session: three castable magics set, then B and as many turns as asked
# (the first turn comes with B, every further one with an empty line), End,
# and out of the menus.
writeSession() {
  local count=$1 file=$2
  {
    printf 'S\nM\n5\n10\ny\n12\n50\ny\n30\n8\ny\nE\nE\nY\nR\nB\n'
    awk -v n=$((count - 1)) 'BEGIN { for (i = 0; i < n; i++) print "" }'
    printf 'End\nE\nY\nE\nY\n'
  } >"$file"
}

writeSession "$turns" "$work/many.in"
writeSession "$small" "$work/small.in"
writeSession 1 "$work/one.in"

# Checks that the session really ran its turns and ended at the main menu.
reports=$(cat "$work/many.in" | LC_ALL=C.UTF-8 "$program" | grep -o '番目の「' | wc -l)
if [ "$reports" -ne "$turns" ]; then
  echo "expected $turns turns, the program reported $reports" >&2
  exit 1
fi

# Milliseconds of the fastest of three runs: the others met a busy machine.
timeOf() {
  local start end ms best=0
  for _ in 1 2 3; do
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    ms=$(((end - start) / 1000000))
    if [ "$best" -eq 0 ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}
bare() { cat "$work/many.in" | "$work/bare_turns" | cat >/dev/null; }
inLocale() { cat "$work/many.in" | LC_ALL=$1 "$program" | cat >/dev/null; }

printf 'turns:                  %d\n' "$turns"
cxx=${CXX:-c++}
if "$cxx" -O2 -o "$work/bare_turns" "$root/bench/bare_turns.cc" 2>/dev/null; then
  bare_ms=$(timeOf bare)
  printf 'bare read and writes:   %d ms\n' "$bare_ms"
else
  bare_ms=0
  echo "bare read and writes: not measured: $cxx cannot build bench/bare_turns.cc"
fi
if "$cxx" -O2 -std=c++20 -I "$root/src" -o "$work/plan_cost" "$root/bench/plan_cost.cc" \
  "$root/src/simulation/plan.cc" 2>/dev/null; then
  printf 'a plan of 32 magics:    %s microseconds to work out\n' "$("$work/plan_cost")"
else
  echo "a plan of 32 magics: not measured: $cxx cannot build bench/plan_cost.cc"
fi
for locale in C C.UTF-8; do
  ms=$(timeOf inLocale "$locale")
  [ "$ms" -gt 0 ] || ms=1
  line=$(printf '%d ms, %d turns per second' "$ms" $((turns * 1000 / ms)))
  if [ "$bare_ms" -gt 0 ]; then
    line="$line, $(awk -v a="$ms" -v b="$bare_ms" 'BEGIN { printf "%.2f", a / b }') x bare"
  fi
  case $locale in C) name="Shift-JIS (LC_ALL=C)" ;; *) name="UTF-8 (LC_ALL=$locale)" ;; esac
  printf '%-24s%s\n' "$name:" "$line"
done

peakKilobytes() {
  cat "$1" | /usr/bin/time -v "$program" 2>&1 >/dev/null |
    awk -F': ' '/Maximum resident set size/ { print $2 }'
}
if [ -x /usr/bin/time ]; then
  printf 'peak memory:            %s kB at %d turns, %s kB at %d turns\n' \
    "$(peakKilobytes "$work/many.in")" "$turns" "$(peakKilobytes "$work/small.in")" "$small"
else
  echo "peak memory:          not measured: /usr/bin/time is missing (Debian package: time)"
fi

# System calls of one session, by name: "write 12" lines.
callCount() {
  cat "$1" | strace -f -c -e trace=write,read -o "$work/strace.out" "$program" | cat >/dev/null
  awk -v name="$2" '$NF == name { print $4 }' "$work/strace.out"
}
# Calls of the long session beyond those of the one-turn session, per turn.
perTurn() {
  awk -v m="$1" -v o="$2" -v t="$turns" \
    'BEGIN { printf "%.5f (%d calls, %d in a one-turn session)", (m - o) / (t - 1), m, o }'
}
if command -v strace >/dev/null 2>&1; then
  manyWrites=$(callCount "$work/many.in" write)
  oneWrites=$(callCount "$work/one.in" write)
  printf 'write calls per turn:   %s\n' "$(perTurn "$manyWrites" "$oneWrites")"
  printf 'read calls per turn:    %s\n' \
    "$(perTurn "$(callCount "$work/many.in" read)" "$(callCount "$work/one.in" read)")"
  # A turn flushes twice: at the report's line end and before the wait.
  if [ $((manyWrites - oneWrites)) -ne $((2 * (turns - 1))) ]; then
    echo "a turn should cost exactly 2 write calls" >&2
    exit 1
  fi
else
  echo "write calls per turn: not measured: strace is missing (Debian package: strace)"
fi
