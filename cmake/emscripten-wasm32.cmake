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
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
# MODULARIZE: each run of the program is a fresh instance of one module,
# compiled once by whoever runs it (web/run.js), which hands over the
# module's bytes itself: the page carries them inside, and nothing is
# fetched. The page calls main itself, once it has its terminal.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-fexceptions -sASYNCIFY -sMODULARIZE -sEXPORT_NAME=createSeryuka \
-sINVOKE_RUN=0 -sFILESYSTEM=0 -sENVIRONMENT=web,node -sALLOW_MEMORY_GROWTH \
-sEXPORTED_FUNCTIONS=_main,_malloc,_free -sEXPORTED_RUNTIME_METHODS=ccall,stringToUTF8,lengthBytesUTF8")
