#!/bin/sh
# Installs the Debian packages seryuka needs, when one is missing. Does
# nothing on a machine that has them all.
#   scripts/install-deps.sh        everything: the tests, lint, fuzzing, the bench
#   scripts/install-deps.sh play   only what building the program needs
#   scripts/install-deps.sh lint   what scripts/lint.sh needs
#   scripts/install-deps.sh fuzz   what scripts/fuzz.sh needs
#   scripts/install-deps.sh windows everything, and the Windows cross-build
#   scripts/install-deps.sh release what scripts/release.sh needs
#   scripts/install-deps.sh release-check  that, and what checking its files needs
#   scripts/install-deps.sh web    the web build (emscripten, node) and its browser tests
# What the work cannot do without stops it when it cannot be installed (not
# root, or no such package here). What only some tests use does not: the
# script says which tests will skip, and goes on. Tools are looked up by
# name on PATH, wherever they are installed; files only where a file is
# what is needed.
# With SERYUKA_NO_INSTALL=1 (in the environment of any script that runs
# this one) it installs nothing, never running apt-get or npm: it only
# checks and says what is missing.
set -eu
no_install=no
[ "${SERYUKA_NO_INSTALL:-0}" = 0 ] || no_install=yes

everything=no windows=no release=no check=no lint=no fuzz=no web=no
web_lint=no  # the page's scripts' linters, npm packages
case "${1:-all}" in
  all) everything=yes lint=wanted fuzz=wanted ;;
  play) ;;
  lint) lint=yes web_lint=yes ;;
  fuzz) fuzz=yes ;;
  windows) everything=yes lint=yes fuzz=wanted windows=yes ;;  # clang-tidy checks its sources
  release) release=yes ;;
  release-check) release=yes check=yes ;;
  web) web=yes ;;
  *)
    echo "usage: $0 [play|lint|fuzz|windows|release|release-check|web]" >&2
    exit 2
    ;;
esac

# In "all" the clang tools are wanted, not needed: the tests build with g++.
clang=no
for use in $lint $fuzz; do
  [ "$use" = yes ] && clang=yes
  [ "$use" = wanted ] && [ "$clang" = no ] && clang=wanted
done

# present TOOL: TOOL is a program on PATH, or, given as an absolute path,
# that file is there.
present() {
  case "$1" in
    /*) [ -e "$1" ] ;;
    *) command -v "$1" >/dev/null 2>&1 ;;
  esac
}

missing=""  # needed: the work cannot go on without them
wanted=""   # lines of "PACKAGE TOOL WHAT SKIPS WITHOUT IT"
need() {    # need PACKAGE TOOL: the package is needed when TOOL is absent
  present "$2" || missing="$missing $1"
}
want() {  # want PACKAGE TOOL WHAT-SKIPS: wanted when TOOL is absent
  present "$2" || wanted="$wanted$1 $2 $3
"
}
# need or want, as USE (yes, wanted or no) says.
needs() {  # needs USE PACKAGE TOOL WHAT-SKIPS
  case "$1" in
    yes) need "$2" "$3" ;;
    wanted) want "$2" "$3" "$4" ;;
  esac
}

updated=no
apt_install() {  # apt_install PACKAGE...: false when any could not be installed
  [ "$no_install" = no ] && [ "$(id -u)" -eq 0 ] && [ "$updated" != failed ] || return 1
  if [ "$updated" = no ]; then
    updated=failed
    apt-get update -qq || return 1
    updated=yes
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@"
}

install_missing() {
  if [ -n "$missing" ]; then
    if [ "$no_install" = yes ]; then
      echo "missing packages:$missing (SERYUKA_NO_INSTALL is set, so nothing is installed)" >&2
      exit 1
    fi
    if [ "$(id -u)" -ne 0 ]; then
      echo "missing packages:$missing; install them with: sudo apt-get install$missing" >&2
      exit 1
    fi
    echo "installing:$missing"
    # shellcheck disable=SC2086
    if ! apt_install $missing; then
      echo "could not install:$missing" >&2
      exit 1
    fi
    missing=""
  fi
  [ -n "$wanted" ] || return 0
  # One at a time, so that a package this system lacks holds up no other.
  still=""
  while read -r package tool skips; do
    [ -n "$package" ] || continue
    if [ "$no_install" = no ] && [ "$(id -u)" -eq 0 ]; then
      echo "installing: $package"
      apt_install "$package" >/dev/null 2>&1 || true
    fi
    present "$tool" || still="$still  $package: $skips
"
  done <<LIST
$wanted
LIST
  wanted=""
  [ -n "$still" ] || return 0
  if [ "$no_install" = yes ]; then
    echo "SERYUKA_NO_INSTALL is set, so these packages are not installed; going on without them:" >&2
  elif [ "$(id -u)" -ne 0 ]; then
    echo "not root, so these packages are not installed; going on without them:" >&2
  else
    echo "these packages could not be installed; going on without them:" >&2
  fi
  printf '%s' "$still" >&2
}

need cmake cmake
need make make
need g++ g++
if [ "$everything" = yes ] || [ "$lint" = yes ]; then
  need libgtest-dev /usr/include/gtest/gtest.h  # lint reads the tests too
fi
if [ "$everything" = yes ]; then
  # localedef's sources
  want locales /usr/share/i18n/charmaps/EUC-JP.gz "the EUC-JP locale test skips"
  want strace strace "the tests under strace skip: the fault tests, the standard descriptors test and the failing locks and saves of the sessions test"
  # The program, not the shell's keyword, is what bench/turns.sh runs.
  want time /usr/bin/time "bench/turns.sh leaves out peak memory"
  want util-linux setpriv "the fault tests as another user skip"
  want tmux tmux "the Windows console test skips"
  want rclone rclone "the sessions test on real rclone mounts skips"
  want bindfs bindfs "the sessions test on a real bindfs mount skips"
  want fuse3 fusermount3 "the sessions test on real FUSE mounts skips"
fi
needs "$clang" clang clang++ "scripts/lint.sh, scripts/fuzz.sh and the sanitizer build cannot run"
needs "$lint" clang-format clang-format "scripts/lint.sh cannot run"
needs "$lint" clang-tidy clang-tidy "scripts/lint.sh and the Windows sources' check cannot run"
needs "$lint" shellcheck shellcheck "scripts/lint.sh cannot run"
# clang-tidy is faster with it (scripts/lint.sh), and works without it.
[ "$lint" = no ] || want libtcmalloc-minimal4 "/usr/lib/$(g++ -print-multiarch 2>/dev/null)/libtcmalloc_minimal.so.4" \
  "scripts/lint.sh runs clang-tidy with the C library's malloc, slower"
needs "$web_lint" nodejs node "scripts/lint.sh cannot check the page's scripts"
needs "$web_lint" npm npm "scripts/lint.sh cannot check the page's scripts"
# wine64 is off PATH on Debian: cmake/find-wine.sh knows where.
wine=$("$(dirname "$0")/../cmake/find-wine.sh" 2>/dev/null) || wine=/usr/lib/wine/wine64
if [ "$windows" = yes ]; then
  need g++-mingw-w64-x86-64-posix x86_64-w64-mingw32-g++-posix
  need wine64 "$wine"
  need googletest /usr/src/googletest/CMakeLists.txt  # sources, built with the cross compiler
  need zip zip
  need ninja-build ninja
fi
if [ "$release" = yes ]; then
  need git git
  need g++-mingw-w64-x86-64-posix x86_64-w64-mingw32-g++-posix
  need zip zip
  need dpkg-dev dpkg-shlibdeps
fi
if [ "$check" = yes ]; then
  need wine64 "$wine"
  need unzip unzip
  need lintian lintian
  need groff groff
  need man-db man
fi
if [ "$web" = yes ]; then
  need emscripten emcc
  need node-acorn /usr/share/nodejs/acorn  # emcc's optimiser of the script
  need nodejs node
  need npm npm
  # The browser tests start these very files.
  want chromium /usr/bin/chromium "the browser tests skip in Chromium"
  want firefox-esr /usr/bin/firefox-esr "the browser tests skip in Firefox"
  want webkit2gtk-driver /usr/bin/WebKitWebDriver "the browser tests skip in WebKit"
  want xvfb /usr/bin/xvfb-run "the browser tests skip in WebKit"
  want clang-tidy clang-tidy "scripts/build-web.sh leaves the web-only sources unchecked"
fi
install_missing
if [ "$web" = yes ] || [ "$web_lint" = yes ]; then
  # The page's, the browser tests' and the linters' npm packages, as the
  # lock file pins them.
  root=$(cd "$(dirname "$0")/.." && pwd)
  stamp=$root/web/node_modules/.seryuka-lock.json
  if cmp -s "$root/web/package-lock.json" "$stamp"; then
    exit 0
  elif [ "$no_install" = no ]; then
    (cd "$root/web" && npm ci --no-audit --no-fund --ignore-scripts >/dev/null)
    cp "$root/web/package-lock.json" "$stamp"
  elif [ -d "$root/web/node_modules" ]; then
    echo "web/node_modules may not be what web/package-lock.json pins (SERYUKA_NO_INSTALL is set, so npm ci is not run)" >&2
  else
    echo "no web/node_modules: run npm ci in web/ (SERYUKA_NO_INSTALL is set, so it is not run here)" >&2
    exit 1
  fi
fi
[ "$fuzz" != no ] && present clang++ || exit 0

# clang's sanitizer and libFuzzer runtime comes in a package named after
# clang's major version, in a folder named after its full version: ask the
# installed clang where it looks, and for which version.
runtime=libclang_rt.fuzzer-$(uname -m).a
have_runtime() {
  case "$(clang++ -print-file-name="$runtime")" in
    /*) return 0 ;;
    *) return 1 ;;
  esac
}
have_runtime && exit 0
package=libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev
if [ "$fuzz" = yes ]; then
  missing=" $package"
  install_missing
  exit 0
fi
apt_install "$package" >/dev/null 2>&1 || true
have_runtime ||
  echo "going on without $package: scripts/fuzz.sh and the sanitizer build cannot run" >&2
