# Cross-builds for 64-bit Windows with MinGW-w64 (its POSIX-threads
# variant, for C++20 threads and the like), linked statically so that
# seryuka.exe needs no DLL beside it. CTest runs the Windows programs under
# wine, in a wine prefix inside the build tree.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SERYUKA_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SERYUKA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SERYUKA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${SERYUKA_MINGW}-windres)

# Headers and libraries of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${SERYUKA_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime, libgcc and winpthread go into the .exe; what is left is
# the system's own DLLs (KERNEL32, msvcrt). The PE header's time stamp is
# left 0, so that a build gives the same bytes whenever it runs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

# A release build, which runs nothing, needs no wine.
execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/find-wine.sh
                OUTPUT_VARIABLE SERYUKA_WINE64 OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(SERYUKA_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${SERYUKA_WINE64} ${CMAKE_BINARY_DIR}/wine)
endif()
