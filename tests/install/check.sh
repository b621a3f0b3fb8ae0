#!/usr/bin/env bash
# The README's install line, and scripts/test.sh in the folder it leaves:
# in a copy of the tree (its tracked and new files), the install line
# builds and installs into a scratch prefix, and the installed program and
# files are checked; then test.sh, run on that same folder (configured with
# -DSERYUKA_TESTS=OFF) with a test broken on purpose, must fail on that
# test; then test.sh runs the tests there as they are, in Release.
#   tests/install/check.sh [CMAKE ARGUMENTS FOR test.sh...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy=$work/seryuka
prefix=$work/prefix

fail() {
  echo "FAILED: $1" >&2
  exit 1
}

mkdir "$copy"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
  tar --null --ignore-failed-read -T - -cf - 2>/dev/null) | tar -xf - -C "$copy"
cd "$copy"

echo "== the README's install line"
"$copy/scripts/install-deps.sh" play
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DSERYUKA_TESTS=OFF >/dev/null &&
  cmake --build build-release -j "$(nproc)" >/dev/null &&
  cmake --install build-release --prefix "$prefix" >/dev/null
cmp data/magicfield.dat "$prefix/share/seryuka/magicfield.dat"
test -f "$prefix/share/man/man1/seryuka.1" && test -f "$prefix/share/man/ja/man1/seryuka.1" ||
  fail "the manual pages are not installed"
"$prefix/bin/seryuka" --version

echo "== scripts/test.sh in that folder, a test broken on purpose"
broken=src/console/number_test.cc
cp "$broken" "$work/unbroken.cc"
printf '\nTEST(BrokenOnPurpose, Fails) { FAIL() << "broken on purpose"; }\n' >>"$broken"
if SERYUKA_BUILD_DIR=$copy/build-release scripts/test.sh "$@" >"$work/broken.log" 2>&1; then
  tail -n 20 "$work/broken.log"
  fail "scripts/test.sh passed with a test broken on purpose"
fi
grep -q "BrokenOnPurpose.Fails .*Failed" "$work/broken.log" || {
  tail -n 40 "$work/broken.log"
  fail "scripts/test.sh failed, but not on the test broken on purpose"
}
echo "scripts/test.sh failed on the test broken on purpose, as it must"

echo "== scripts/test.sh in that folder, as the tree is"
cp "$work/unbroken.cc" "$broken"
SERYUKA_BUILD_DIR=$copy/build-release scripts/test.sh "$@"
