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
# The packages are one table below, read by one loop; a mode is the list of
# the table's uses it needs or wants.
# With SERYUKA_NO_INSTALL=1 (in the environment of any script that runs
# this one) it installs nothing, never running apt-get or npm: it only
# checks and says what is missing.
set -eu
no_install=no
[ "${SERYUKA_NO_INSTALL:-0}" = 0 ] || no_install=yes

# Each mode is a list of uses, each needed or, marked "?", only wanted: in
# "all" the clang tools are wanted, not needed, since the tests build with
# g++. "weblint" is the page's scripts' linters, npm packages.
case "${1:-all}" in
  all) uses="play all lint? fuzz?" ;;
  play) uses="play" ;;
  lint) uses="play lint weblint" ;;
  fuzz) uses="play fuzz" ;;
  windows) uses="play all lint fuzz? windows" ;; # clang-tidy checks its sources
  release) uses="play release" ;;
  release-check) uses="play release check" ;;
  web) uses="play web" ;;
  *)
    echo "usage: $0 [play|lint|fuzz|windows|release|release-check|web]" >&2
    exit 2
    ;;
esac
# use_of USE: this run needs USE ("need"), only wants it ("want"), or neither.
use_of() {
  case " $uses " in
    *" $1 "*) echo need ;;
    *" $1? "*) echo want ;;
    *) echo no ;;
  esac
}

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

# wine64 is off PATH on Debian: cmake/find-wine.sh knows where.
wine=$("$(dirname "$0")/../cmake/find-wine.sh" 2>/dev/null) || wine=/usr/lib/wine/wine64
arch=$(g++ -print-multiarch 2>/dev/null) || arch=$(uname -m)-linux-gnu
# Which uses need each package (or, marked "?", only want it), the tool
# whose absence says it is missing (a program on PATH, or a file), and what
# skips without a wanted one.
packages=$(
  cat <<TABLE
play                    cmake                     cmake
play                    make                      make
play                    g++                       g++
all,lint,fuzz           libgtest-dev              /usr/include/gtest/gtest.h
all?                    locales                   /usr/share/i18n/charmaps/EUC-JP.gz  the EUC-JP locale test skips
all?                    strace                    strace                  the tests under strace skip: the fault tests, the standard descriptors test and the failing locks and saves of the sessions test
all?                    time                      /usr/bin/time           bench/turns.sh leaves out peak memory
all?                    util-linux                setpriv                 the fault tests as another user skip
all?                    tmux                      tmux                    the Windows console test skips
all?                    rclone                    rclone                  the sessions test on real rclone mounts skips
all?                    bindfs                    bindfs                  the sessions test on a real bindfs mount skips
all?                    fuse3                     fusermount3             the sessions test on real FUSE mounts skips
lint,fuzz               clang                     clang++                 scripts/lint.sh, scripts/fuzz.sh and the sanitizer build cannot run
lint                    clang-format              clang-format            scripts/lint.sh cannot run
lint,web?               clang-tidy                clang-tidy              scripts/lint.sh and the Windows and web sources' checks cannot run
lint                    shellcheck                shellcheck              scripts/lint.sh cannot run
lint?                   libtcmalloc-minimal4      /usr/lib/$arch/libtcmalloc_minimal.so.4  scripts/lint.sh runs clang-tidy with the C library's malloc, slower
weblint,web             nodejs                    node                    scripts/lint.sh cannot check the page's scripts
weblint,web             npm                       npm                     scripts/lint.sh cannot check the page's scripts
windows,release         g++-mingw-w64-x86-64-posix x86_64-w64-mingw32-g++-posix
windows,check           wine64                    $wine
windows                 googletest                /usr/src/googletest/CMakeLists.txt
windows,release         zip                       zip
windows                 ninja-build               ninja
release                 git                       git
release                 dpkg-dev                  dpkg-shlibdeps
check                   unzip                     unzip
check                   lintian                   lintian
check                   groff                     groff
check                   man-db                    man
web                     emscripten                emcc
web                     node-acorn                /usr/share/nodejs/acorn
web?                    chromium                  /usr/bin/chromium       the browser tests skip in Chromium
web?                    firefox-esr               /usr/bin/firefox-esr    the browser tests skip in Firefox
web?                    webkit2gtk-driver         /usr/bin/WebKitWebDriver  the browser tests skip in WebKit
web?                    xvfb                      /usr/bin/xvfb-run       the browser tests skip in WebKit
TABLE
)
# Each package is needed when a use that needs it is needed here, wanted
# when any use of it is here at all.
while read -r used_by package tool skips; do
  demand=no
  for use in $(echo "$used_by" | tr , ' '); do
    here=$(use_of "${use%\?}")
    case "$here:$use" in
      no:*) ;;
      need:*\?) [ "$demand" = need ] || demand=want ;;
      need:*) demand=need ;;
      want:*) [ "$demand" = need ] || demand=want ;;
    esac
  done
  present "$tool" && continue
  case "$demand" in
    need) missing="$missing $package" ;;
    want) wanted="$wanted$package $tool $skips
" ;;
  esac
done <<PACKAGES
$packages
PACKAGES
install_missing
if [ "$(use_of web)" != no ] || [ "$(use_of weblint)" != no ]; then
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
[ "$(use_of fuzz)" != no ] && present clang++ || exit 0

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
if [ "$(use_of fuzz)" = need ]; then
  missing=" $package"
  install_missing
  exit 0
fi
apt_install "$package" >/dev/null 2>&1 || true
have_runtime ||
  echo "going on without $package: scripts/fuzz.sh and the sanitizer build cannot run" >&2
