#!/bin/sh
# Builds seryuka for the browser with emscripten into build-web/, after
# clang-tidy has checked the web-only sources: the
# module (seryuka.js and seryuka.wasm), played through the transcripts
# under node, and the page that holds it all (seryuka.html), tried in
# headless Chromium, Firefox and WebKit (web/tests/; a browser that is
# missing is skipped, saying so, or fails with SERYUKA_REQUIRE_ALL_TESTS=1).
# Extra arguments go to CMake.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SERYUKA_WEB_BUILD_DIR:-$root/build-web}
# shellcheck source=tests/support/every_test.sh
. "$root/tests/support/every_test.sh"
# shellcheck source=scripts/tidy.sh
. "$root/scripts/tidy.sh"

"$root/scripts/install-deps.sh" web
cmake -S "$root" --preset web -B "$build" "$@"
if command -v clang-tidy >/dev/null; then
  if ! (cd "$root" && git ls-files -z '*_web*.cc' | run_clang_tidy "$root" "$build" 2); then
    echo "clang-tidy found problems in the web sources" >&2
    exit 1
  fi
else
  skip_or_fail "clang-tidy is not installed: the web-only sources are not checked"
fi

cmake --build "$build" -j "$(nproc)"
node "$root/web/pack.js" "$build" "$root/data/magicfield.dat" "$build/seryuka.html"

# The Linux build's transcript player plays the transcripts against the
# module under node, in UTF-8.
linux_build=${SERYUKA_BUILD_DIR:-$root/build}
[ -f "$linux_build/CMakeCache.txt" ] || cmake -S "$root" --preset test -B "$linux_build"
cmake --build "$linux_build" -j "$(nproc)" --target transcript_test
echo "== the transcripts, played against the web build under node"
SERYUKA_WEB_PROGRAM="$build/seryuka.js" SERYUKA_NODE=$(command -v node) \
  "$linux_build/tests/e2e/transcript_test" --gtest_brief=1
echo "== the page in headless browsers, and its scripts under node"
SERYUKA_PAGE="$build/seryuka.html" node "$root/web/tests/run.js" "$root/web/tests/"
echo "built $build/seryuka.html ($(wc -c <"$build/seryuka.html") bytes)"
