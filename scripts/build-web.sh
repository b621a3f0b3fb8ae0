#!/bin/sh
# Builds seryuka for the browser with emscripten into build-web/: the
# module (seryuka.js and seryuka.wasm), played through the transcripts
# under node, and the page that holds it all (seryuka.html), tried in
# headless Chromium, Firefox and WebKit (web/tests/; a browser that is
# missing is skipped, saying so, or fails with SERYUKA_REQUIRE_ALL_TESTS=1).
# Extra arguments go to CMake.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SERYUKA_WEB_BUILD_DIR:-$root/build-web}

"$root/scripts/install-deps.sh" web
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/emscripten-wasm32.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSERYUKA_WERROR=ON "$@"
cmake --build "$build" -j "$(nproc)"
node "$root/web/pack.js" "$build" "$root/data/magicfield.dat" "$build/seryuka.html"

# The Linux build's transcript player plays the transcripts against the
# module under node, in UTF-8.
linux_build=${SERYUKA_BUILD_DIR:-$root/build}
[ -f "$linux_build/CMakeCache.txt" ] || cmake -S "$root" -B "$linux_build" -DSERYUKA_WERROR=ON
cmake --build "$linux_build" -j "$(nproc)" --target transcript_test
echo "== the transcripts, played against the web build under node"
SERYUKA_WEB_PROGRAM="$build/seryuka.js" SERYUKA_NODE=$(command -v node) \
  "$linux_build/tests/e2e/transcript_test" --gtest_brief=1
echo "== the page in headless browsers, and its scripts under node"
SERYUKA_PAGE="$build/seryuka.html" node "$root/web/tests/run.js" "$root/web/tests/"
echo "built $build/seryuka.html ($(wc -c <"$build/seryuka.html") bytes)"
