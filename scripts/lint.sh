#!/bin/sh
# Checks that the sources follow .clang-format and .clang-tidy, every
# shell script passes shellcheck, with the files it sources, and the page's
# scripts web/eslint.config.js and Prettier. Every finding is shown; any
# finding fails the check.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SERYUKA_BUILD_DIR:-$root/build-lint}
cd "$root"
# shellcheck source=scripts/tidy.sh
. "$root/scripts/tidy.sh"

"$root/scripts/install-deps.sh" lint
# The shell scripts: named *.sh, or starting with a shell's #! line.
git ls-files -z | xargs -0 awk 'FNR == 1 && (FILENAME ~ /\.sh$/ || /^#!.*[/ ](ba)?sh$/) { print FILENAME }
  { nextfile }' | xargs shellcheck -x
git ls-files '*.cc' '*.h' | xargs clang-format --dry-run --Werror
# The preset "lint": the fuzz targets too, so that every source has its
# flags, and without the tests' precompiled headers: clang-tidy reads each
# file with what it includes itself, so a missing #include shows here.
cmake -S "$root" --preset lint -B "$build" >/dev/null

# The Windows-only files need the Windows headers, the web ones emscripten's:
# scripts/build-windows.sh and scripts/build-web.sh check them in their own
# build trees.
if ! git ls-files -z '*.cc' ':!:*_windows*.cc' ':!:*_web*.cc' |
  run_clang_tidy "$root" "$build" 4; then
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
