# Builds seryuka for the browser with Debian's emscripten: one JavaScript
# file holding its WebAssembly module (web/seryuka.js is the page's and
# node's way of running it). C++ exceptions are emscripten's own, and the
# console's blocking read waits for the player through Asyncify.
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten-wasm32.cmake
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(SERYUKA_WEB ON)
# emcc's optimiser of the script runs under node and needs Debian's acorn,
# which Debian keeps in node's shared folder.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
# MODULARIZE: each run of the program is a fresh instance of one compiled
# module. SINGLE_FILE: the module travels inside the script, so the page
# fetches nothing. The page calls main itself, once it has its terminal.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-fexceptions -sASYNCIFY -sMODULARIZE -sEXPORT_NAME=createSeryuka -sSINGLE_FILE \
-sINVOKE_RUN=0 -sFILESYSTEM=0 -sENVIRONMENT=web,node -sALLOW_MEMORY_GROWTH \
-sEXPORTED_FUNCTIONS=_main,_malloc,_free -sEXPORTED_RUNTIME_METHODS=ccall,stringToUTF8,lengthBytesUTF8")
