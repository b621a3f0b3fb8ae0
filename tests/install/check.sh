#!/usr/bin/env bash
# scripts/test.sh after the README's install line, in one folder, as a
# developer may run them: in a copy of the tree (its tracked and new files),
# test.sh runs the tests (in Release: g++ at -O3 warns where -O2 does not),
# the install line builds and installs into a scratch prefix from that same
# folder, leaving it configured with -DSERYUKA_TESTS=OFF, and the installed
# program and files are checked; then test.sh, with a test broken on
# purpose, must build the tests again and fail on that test, which alone
# it runs (the others ran in the first run).
#   tests/install/check.sh [CMAKE ARGUMENTS FOR test.sh...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy=$work/seryuka
prefix=$work/prefix
export SERYUKA_BUILD_DIR=$copy/build-release

fail() {
  echo "FAILED: $1" >&2
  exit 1
}

mkdir "$copy"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
  tar --null --ignore-failed-read -T - -cf - 2>/dev/null) | tar -xf - -C "$copy"
cd "$copy"

echo "== scripts/test.sh in build-release/, Release"
scripts/test.sh -DCMAKE_BUILD_TYPE=Release "$@"

echo "== the README's install line, in the same folder"
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DSERYUKA_TESTS=OFF >/dev/null &&
  cmake --build build-release -j "$(nproc)" >/dev/null &&
  cmake --install build-release --prefix "$prefix" >/dev/null
cmp data/magicfield.dat "$prefix/share/seryuka/magicfield.dat"
for page in man1/seryuka.1 ja/man1/seryuka.1; do
  test -f "$prefix/share/man/$page" || fail "the manual page $page is not installed"
done
"$prefix/bin/seryuka" --version

echo "== scripts/test.sh in that folder again, a test broken on purpose"
printf '\nTEST(BrokenOnPurpose, Fails) { FAIL() << "broken on purpose"; }\n' \
  >>src/text/number_test.cc
if SERYUKA_TESTS_MATCHING='^BrokenOnPurpose\.' scripts/test.sh "$@" >"$work/broken.log" 2>&1; then
  tail -n 20 "$work/broken.log"
  fail "scripts/test.sh passed with a test broken on purpose"
fi
grep -q "BrokenOnPurpose.Fails .*Failed" "$work/broken.log" || {
  tail -n 40 "$work/broken.log"
  fail "scripts/test.sh failed, but not on the test broken on purpose"
}
echo "scripts/test.sh failed on the test broken on purpose, as it must"
