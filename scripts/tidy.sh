# shellcheck shell=sh
# Sourced by the scripts that run clang-tidy: scripts/lint.sh, and
# scripts/build-windows.sh and scripts/build-web.sh for the sources only
# their platform's headers compile.

# run_clang_tidy ROOT BUILD FILES_PER_RUN: clang-tidy over the NUL-separated
# file names on standard input (relative to the current folder), side by
# side, as the build folder BUILD compiles them: its compile database, and
# the arguments its configure wrote for a cross build's target
# (BUILD/clang-tidy-arguments, one a line). Warnings are errors, findings in
# the tree's own headers count too. Prints every finding and error; fails
# when there is any.
run_clang_tidy() {
  tidy_root=$1
  tidy_build=$2
  tidy_files_per_run=$3
  shift 3
  if [ -f "$tidy_build/clang-tidy-arguments" ]; then
    while IFS= read -r tidy_argument; do
      [ -z "$tidy_argument" ] || set -- "$@" "$tidy_argument"
    done <"$tidy_build/clang-tidy-arguments"
  fi
  # A precompiled header is its compiler's own (g++'s, in the Windows
  # build's tests): each file is read without it.
  tidy_database=$(mktemp -d)
  sed -E 's# -Winvalid-pch -include [^ "]*/cmake_pch\.hxx##' "$tidy_build/compile_commands.json" \
    >"$tidy_database/compile_commands.json"
  # About a tenth less CPU time with tcmalloc than with the C library's
  # malloc (the matchers allocate much and small), where install-deps.sh
  # could install it; what clang-tidy finds is the same.
  tidy_tcmalloc=/usr/lib/$(clang++ -print-multiarch)/libtcmalloc_minimal.so.4
  [ -e "$tidy_tcmalloc" ] || tidy_tcmalloc=""
  tidy_log=$(mktemp)
  tidy_status=0
  LD_PRELOAD="$tidy_tcmalloc${LD_PRELOAD:+:$LD_PRELOAD}" \
    xargs -0 -P "$(nproc)" -n "$tidy_files_per_run" clang-tidy --quiet --warnings-as-errors='*' \
    --header-filter="^$tidy_root/(src|tests|fuzz|bench)/" -p "$tidy_database" "$@" >"$tidy_log" 2>&1 ||
    tidy_status=$?
  # clang-tidy counts what it left out of the other headers; the rest is
  # findings.
  grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "$tidy_log" || true
  rm -rf "$tidy_log" "$tidy_database"
  return "$tidy_status"
}
