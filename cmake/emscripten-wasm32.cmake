# Builds seryuka for the browser with emscripten: seryuka.js and its
# WebAssembly module seryuka.wasm, which web/run.js runs in the page and
# under node. C++ exceptions are emscripten's own, and the console's
# blocking read waits for the player through Asyncify.
#   cmake --preset web   (CMakePresets.json; or -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten-wasm32.cmake)
# Emscripten's own toolchain file lies in its folder, where emcc is (Debian
# puts a wrapper on PATH that points there); -DEMSCRIPTEN_ROOT_PATH names
# another.
if(NOT EMSCRIPTEN_ROOT_PATH)
  find_program(SERYUKA_EMCC emcc)
  if(NOT SERYUKA_EMCC)
    message(FATAL_ERROR "no emcc on PATH (Debian package emscripten)")
  endif()
  get_filename_component(SERYUKA_EMCC_FILE ${SERYUKA_EMCC} REALPATH)
  get_filename_component(EMSCRIPTEN_ROOT_PATH ${SERYUKA_EMCC_FILE} DIRECTORY)
endif()
include(${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake)

set(SERYUKA_WEB ON)
# clang-tidy reads the sources for the target emcc compiles for, with its
# headers (scripts/tidy.sh).
set(SERYUKA_CLANG_TIDY_ARGUMENTS --target=wasm32-unknown-emscripten --sysroot=${EMSCRIPTEN_SYSROOT})
# emcc's optimiser of the script runs under node and needs acorn, which
# Debian keeps in node's shared folder (package node-acorn), where node does
# not look by itself; emscripten's own releases bring theirs.
find_path(SERYUKA_NODE_MODULES acorn/package.json PATHS /usr/share/nodejs NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
if(SERYUKA_NODE_MODULES)
  set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=${SERYUKA_NODE_MODULES})
endif()
