#!/bin/sh
# Builds the fuzz targets in the sanitized build (the preset "sanitize",
# in build-sanitize/ or SERYUKA_BUILD_DIR, where SERYUKA_PRESET=sanitize
# scripts/test.sh runs the tests) and runs each for the given number of
# seconds (default 60), all at once. Any crash or stall fails the run.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SERYUKA_BUILD_DIR:-$root/build-sanitize}
seconds=${1:-60}

"$root/scripts/install-deps.sh" fuzz
cmake -S "$root" --preset sanitize -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzzers
# fuzz NAME: runs the target NAME for $seconds; its log says how it went.
fuzz() {
  mkdir -p "$build/corpus/$1"
  (cd "$build" && "$build/fuzz/$1" "$build/corpus/$1" -max_total_time="$seconds" -timeout=5 \
    -rss_limit_mb=1024 -print_final_stats=1 >"$build/$1.log" 2>&1)
}

# Side by side, each on a core of its own where the machine has them.
names=""
for target in "$build"/fuzz/*_fuzz; do
  name=$(basename "$target")
  names="$names $name"
  echo "fuzzing $name for ${seconds}s"
  fuzz "$name" &
  eval "pid_$name=\$!"
done
failed=""
for name in $names; do
  if eval "wait \$pid_$name"; then
    grep -E '^(Done|stat::)' "$build/$name.log" | sed "s/^/$name: /"
  else
    tail -n 60 "$build/$name.log"
    failed="$failed $name"
  fi
done
if [ -n "$failed" ]; then
  echo "failed:$failed" >&2
  exit 1
fi
