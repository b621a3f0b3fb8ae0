#!/bin/sh
# Installs the Debian packages seryuka needs, when one is missing. Does
# nothing on a machine that has them all.
#   scripts/install-deps.sh        everything: the tests, lint, fuzzing, the bench
#   scripts/install-deps.sh play   only what building the program needs
#   scripts/install-deps.sh windows everything, and the Windows cross-build
#   scripts/install-deps.sh release what scripts/release.sh needs
#   scripts/install-deps.sh release-check  that, and what checking its files needs
set -eu

windows=no release=no check=no
case "${1:-all}" in
  all) everything=yes ;;
  play) everything=no ;;
  windows) everything=yes windows=yes ;;
  release) everything=no release=yes ;;
  release-check) everything=no release=yes check=yes ;;
  *)
    echo "usage: $0 [play|windows|release|release-check]" >&2
    exit 2
    ;;
esac

missing=""
need() {  # need PACKAGE PATH: the package is wanted when PATH is absent
  [ -e "$2" ] || missing="$missing $1"
}
install_missing() {
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages:$missing; install them with: sudo apt-get install$missing" >&2
    exit 1
  fi
  echo "installing:$missing"
  apt-get update -qq
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
  missing=""
}

need cmake /usr/bin/cmake
need make /usr/bin/make
need g++ /usr/bin/g++
if [ "$everything" = yes ]; then
  need clang /usr/bin/clang++
  need clang-format /usr/bin/clang-format
  need clang-tidy /usr/bin/clang-tidy
  need libgtest-dev /usr/include/gtest/gtest.h
  need locales /usr/share/i18n/charmaps/EUC-JP.gz  # localedef's sources, for the EUC-JP test
  need strace /usr/bin/strace
  need time /usr/bin/time
  need util-linux /usr/bin/setpriv
  need tmux /usr/bin/tmux
fi
if [ "$windows" = yes ]; then
  need g++-mingw-w64-x86-64-posix /usr/bin/x86_64-w64-mingw32-g++-posix
  need wine64 /usr/lib/wine/wine64  # Debian keeps it off PATH
  need googletest /usr/src/googletest/CMakeLists.txt  # sources, built with the cross compiler
  need zip /usr/bin/zip
fi
if [ "$release" = yes ]; then
  need git /usr/bin/git
  need g++-mingw-w64-x86-64-posix /usr/bin/x86_64-w64-mingw32-g++-posix
  need zip /usr/bin/zip
  need dpkg-dev /usr/bin/dpkg-shlibdeps
fi
if [ "$check" = yes ]; then
  need wine64 /usr/lib/wine/wine64
  need unzip /usr/bin/unzip
  need lintian /usr/bin/lintian
  need groff /usr/bin/groff
  need man-db /usr/bin/man
fi
install_missing
[ "$everything" = yes ] || exit 0

# clang's sanitizer and libFuzzer runtime comes in a package named after
# clang's major version, in a folder named after its full version: ask the
# installed clang where it looks, and for which version.
runtime=libclang_rt.fuzzer-$(uname -m).a
case "$(clang++ -print-file-name="$runtime")" in
  /*) ;;
  *) missing=" libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev" ;;
esac
install_missing
