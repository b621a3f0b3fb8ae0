#!/usr/bin/env bash
# scripts/test.sh after the README's install line, in one folder, as a
# developer may run them: in a copy of the tree (its tracked and new files),
# test.sh runs the tests (in Release: g++ at -O3 warns where -O2 does not),
# the install line builds and installs into a scratch prefix from that same
# folder, leaving it configured with -DBUILD_TESTING=OFF, and the installed
# program and files are checked; a packager's build in a folder of its own
# configures and builds with -DBUILD_TESTING=OFF and GoogleTest hidden;
# then test.sh, with a test broken on purpose, must build the tests again
# and fail on that test, which alone it runs (the others ran in the first
# run).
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
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null &&
  cmake --build build-release -j "$(nproc)" >/dev/null &&
  cmake --install build-release --prefix "$prefix" >/dev/null
cmp data/magicfield.dat "$prefix/share/seryuka/magicfield.dat"
for page in man1/seryuka.1 ja/man1/seryuka.1; do
  test -f "$prefix/share/man/$page" || fail "the manual page $page is not installed"
done
"$prefix/bin/seryuka" --version

echo "== a packager's build: -DBUILD_TESTING=OFF, GoogleTest hidden"
# Every folder GoogleTest is found in is ignored, so that any
# find_package(GTest) fails; no source of the program may include it. The
# build type None, as Debian's packaging passes it: the packager's flags
# alone, here none, which also builds fastest.
arch=$(g++ -print-multiarch)
hidden="/usr/include/gtest;/usr/include"
for dir in "/usr/lib/$arch" "/lib/$arch"; do hidden="$hidden;$dir/cmake/GTest;$dir"; done
cmake -S . -B "$work/packager" -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_IGNORE_PATH="$hidden" --no-warn-unused-cli >/dev/null
cmake --build "$work/packager" -j "$(nproc)" >/dev/null
if grep -rlq --include='*.d' 'gtest/' "$work/packager"; then
  fail "the packager's build includes GoogleTest's headers"
fi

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
