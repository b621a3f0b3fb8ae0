#!/bin/sh
# Checks that the sources follow .clang-format and .clang-tidy, every
# shell script passes shellcheck, with the files it sources, and the page's
# scripts web/eslint.config.js and Prettier. Every finding is shown; any
# finding fails the check.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SERYUKA_BUILD_DIR:-$root/build-lint}
cd "$root"

"$root/scripts/install-deps.sh" lint
# The shell scripts: named *.sh, or starting with a shell's #! line.
git ls-files -z | xargs -0 awk 'FNR == 1 && (FILENAME ~ /\.sh$/ || /^#!.*[/ ](ba)?sh$/) { print FILENAME }
  { nextfile }' | xargs shellcheck -x
git ls-files '*.cc' '*.h' | xargs clang-format --dry-run --Werror
# Configured with the fuzz targets too, so that every source has its flags,
# and without the tests' precompiled headers: clang-tidy reads each file with
# what it includes itself, so a missing #include shows here.
cmake -S "$root" -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DSERYUKA_FUZZ=ON -DSERYUKA_WERROR=ON -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON >/dev/null

log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
# The Windows-only files need the Windows headers, the web ones emscripten's:
# scripts/build-windows.sh and scripts/build-web.sh check them in their own
# build trees.
# clang-tidy takes about a tenth less CPU time with tcmalloc than with the C
# library's malloc (its matchers allocate much and small), where
# install-deps.sh could install it; what it finds is the same.
tcmalloc=/usr/lib/$(clang++ -print-multiarch)/libtcmalloc_minimal.so.4
[ -e "$tcmalloc" ] || tcmalloc=""
git ls-files '*.cc' ':!:*_windows*.cc' ':!:*_web*.cc' |
  LD_PRELOAD="$tcmalloc${LD_PRELOAD:+:$LD_PRELOAD}" \
    xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet --warnings-as-errors='*' \
      --header-filter="^$root/(src|tests|fuzz|bench)/" >"$log" 2>&1 || status=$?
# Our own headers' findings show too (--header-filter), in each file that
# includes them. clang-tidy counts what it left out of the others' headers;
# the rest is findings.
grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "$log" || true
if [ "$status" -ne 0 ]; then
  echo "lint: clang-tidy found problems" >&2
  exit 1
fi
# The page's scripts, the node runner and their tests: ESLint and Prettier,
# as web/package.json pins them.
if ! (cd "$root/web" && npm run --silent lint); then
  echo "lint: ESLint or Prettier found problems in web/ (npm run format there formats)" >&2
  exit 1
fi
echo "lint: clean"
