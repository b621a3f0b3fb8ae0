# Cross-builds for 64-bit Windows with MinGW-w64 (its POSIX-threads
# variant, for C++20 threads and the like), linked statically so that
# seryuka.exe needs no DLL beside it. CTest runs the Windows programs under
# wine, in a wine prefix inside the build tree.
#   cmake --preset windows   (CMakePresets.json; or -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The compilers on PATH, by their target's name.
set(SERYUKA_MINGW x86_64-w64-mingw32)
find_program(SERYUKA_MINGW_CC ${SERYUKA_MINGW}-gcc-posix)
find_program(SERYUKA_MINGW_CXX ${SERYUKA_MINGW}-g++-posix)
find_program(SERYUKA_MINGW_RC ${SERYUKA_MINGW}-windres)
foreach(tool SERYUKA_MINGW_CC SERYUKA_MINGW_CXX SERYUKA_MINGW_RC)
  if(NOT ${tool})
    message(FATAL_ERROR "${tool}: no MinGW-w64 compiler of ${SERYUKA_MINGW} on PATH "
                        "(Debian packages g++-mingw-w64-x86-64-posix and binutils-mingw-w64-x86-64)")
  endif()
endforeach()
set(CMAKE_C_COMPILER ${SERYUKA_MINGW_CC})
set(CMAKE_CXX_COMPILER ${SERYUKA_MINGW_CXX})
set(CMAKE_RC_COMPILER ${SERYUKA_MINGW_RC})

# clang-tidy reads the sources for this target (scripts/tidy.sh), with
# g++'s C++ library in place of clang's, which it does not find by itself.
set(SERYUKA_CLANG_TIDY_ARGUMENTS --target=${SERYUKA_MINGW} -nostdinc++)
set(SERYUKA_CLANG_TIDY_COMPILER_HEADERS ON)

# Headers and libraries of the target only, in the target's folder beside
# the compiler's bin/ (/usr/x86_64-w64-mingw32 for /usr/bin); programs of
# the build machine.
get_filename_component(SERYUKA_MINGW_PREFIX ${SERYUKA_MINGW_CXX} DIRECTORY)
get_filename_component(SERYUKA_MINGW_PREFIX ${SERYUKA_MINGW_PREFIX} DIRECTORY)
set(CMAKE_FIND_ROOT_PATH ${SERYUKA_MINGW_PREFIX}/${SERYUKA_MINGW})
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
