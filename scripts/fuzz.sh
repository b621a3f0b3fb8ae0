#!/bin/sh
# Builds the fuzz targets with clang and runs each for the given number of
# seconds (default 60). Any crash or stall fails the run.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SERYUKA_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-60}

"$root/scripts/install-deps.sh" fuzz
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DSERYUKA_FUZZ=ON \
  -DSERYUKA_TESTS=OFF -DSERYUKA_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"
for target in "$build"/fuzz/*_fuzz; do
  name=$(basename "$target")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  echo "fuzzing $name for ${seconds}s"
  log="$build/$name.log"
  if ! (cd "$build" && "$target" "$corpus" -max_total_time="$seconds" -timeout=5 \
    -rss_limit_mb=1024 -print_final_stats=1 >"$log" 2>&1); then
    tail -n 60 "$log"
    echo "$name failed" >&2
    exit 1
  fi
  grep -E '^(Done|stat::)' "$log"
done
