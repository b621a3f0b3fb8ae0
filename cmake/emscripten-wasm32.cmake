# Builds seryuka for the browser with Debian's emscripten: seryuka.js and
# its WebAssembly module seryuka.wasm, which web/run.js runs in the page
# and under node. C++ exceptions are emscripten's own, and the
# console's blocking read waits for the player through Asyncify.
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten-wasm32.cmake
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(SERYUKA_WEB ON)
# emcc's optimiser of the script runs under node and needs Debian's acorn,
# which Debian keeps in node's shared folder.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
