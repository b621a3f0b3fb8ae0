#!/bin/sh
# Installs the Debian packages the build and the tests need, when one is
# missing. Does nothing on a machine that has them all. With "windows",
# those of the Windows cross-build too (scripts/build-windows.sh).
set -eu

missing=""
need() {  # need PACKAGE PATH: the package is wanted when PATH is absent
  [ -e "$2" ] || missing="$missing $1"
}
need cmake /usr/bin/cmake
need g++ /usr/bin/g++
need clang /usr/bin/clang++
need clang-format /usr/bin/clang-format
need clang-tidy /usr/bin/clang-tidy
need libgtest-dev /usr/include/gtest/gtest.h
need libgmock-dev /usr/include/gmock/gmock.h
need libclang-rt-14-dev /usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a
need strace /usr/bin/strace
need time /usr/bin/time
need util-linux /usr/bin/setpriv
if [ "${1:-}" = windows ]; then
  need g++-mingw-w64-x86-64-posix /usr/bin/x86_64-w64-mingw32-g++-posix
  need wine64 /usr/lib/wine/wine64  # Debian keeps it off PATH
  need googletest /usr/src/googletest/CMakeLists.txt  # sources, built with the cross compiler
  need zip /usr/bin/zip
fi

[ -z "$missing" ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages:$missing; install them with: sudo apt-get install$missing" >&2
  exit 1
fi
echo "installing:$missing"
apt-get update -qq
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
