#!/usr/bin/env bash
# Checks the files of scripts/release.sh as a player meets them, each in a
# fresh folder: the zip unpacked into a folder of its own and seryuka.exe
# run under wine from there (as a double click starts it), loading a slot
# of the starter file;
# the tarball's bin/seryuka and the .deb's /usr/bin/seryuka doing the same;
# the tarball's README naming its files and the glibc and libstdc++ the
# programs need, as README.md does; the manual pages rendered without a
# warning, a file name broken at a hyphen or, in Japanese, a space between
# two Japanese characters; lintian on the .deb, info tags included;
# seryuka.html opened from disk in headless Chromium and Firefox and played
# (save, reload, load);
# SHA256SUMS; and the sizes against their bounds.
#   tests/release/check.sh [DIST]   (dist/ by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dist=$(cd "${1:-$root/dist}" && pwd)
"$root/scripts/install-deps.sh" release-check
"$root/scripts/install-deps.sh" web  # the browsers and puppeteer-core
# shellcheck source=scripts/pack.sh
. "$root/scripts/pack.sh"
release_names "$root"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
kib=1024
max_zip_kib=512

fail() {
  echo "FAILED: $1" >&2
  exit 1
}

# expect_files DIR NAME...: DIR holds exactly these files, in any folders.
expect_files() {
  local dir=$1
  shift
  diff <(printf '%s\n' "$@" | LC_ALL=C sort) <(cd "$dir" && find . -type f | sed 's|^\./||' |
    LC_ALL=C sort) || fail "the files of $dir differ from the ones expected (above)"
}

# The answers that load slot 1 and leave; a player's session in miniature.
load_answers=$'I\nI\n1\nY\n.\nE\nY\n'
loaded=読み込みました

# expect_loads OUTPUT WHAT: OUTPUT (UTF-8) says slot 1 was loaded.
expect_loads() {
  grep -q "$loaded" <<<"$1" || { printf '%s\n' "$1" >&2; fail "$2 did not load slot 1"; }
}

# expect_linux_plays PREFIX WHAT: PREFIX/bin/seryuka gives its version and,
# run in a fresh folder with PREFIX's starter file, loads slot 1.
expect_linux_plays() {
  local play
  [ "$("$1/bin/seryuka" --version)" = "seryuka $version" ] || fail "$2 --version"
  play=$(mktemp -d -p "$work")
  cp "$1/share/seryuka/magicfield.dat" "$play/"
  expect_loads "$(cd "$play" && LC_ALL=C.UTF-8 "$1/bin/seryuka" <<<"$load_answers")" "$2"
}

# expect_clean_manual FILE: groff renders the page without a warning, at
# its own width and at 50 to 100 columns.
expect_clean_manual() {
  local warnings width
  for width in "" 50 60 70 80 90 100; do
    warnings=$(zcat -f "$1" | groff -k -man -ww -Tutf8 -z ${width:+-rLL=${width}n} 2>&1) ||
      fail "groff failed on $1"
    [ -z "$warnings" ] || fail "groff warns on $1${width:+ at $width columns}: $warnings"
  done
}

# expect_japanese_unspaced FILE: at no width does the rendered page hold an
# ASCII space between two Japanese characters, nor after 、 or 。 (a source
# line break that troff took for a space, before a word set in bold, say).
expect_japanese_unspaced() {
  local width japanese='[\x{3000}-\x{30FF}\x{4E00}-\x{9FFF}\x{FF00}-\x{FFEF}]' spaced
  for width in 50 60 70 80 90 100; do
    spaced=$(zcat -f "$1" | groff -k -man -Tutf8 -P-cbou -rLL="${width}n" 2>/dev/null |
      LC_ALL=C.UTF-8 grep -P "$japanese +$japanese|[、。] +\S" || true)
    [ -z "$spaced" ] ||
      fail "a space between Japanese characters or after 、 or 。 in $1 at $width columns: $spaced"
  done
}

# The glibc and the libstdc++ (as the GCC release that brought it) that a
# program needs: the newest symbol versions it asks for.
needed_glibc() {
  objdump -T "$1" | grep -o 'GLIBC_[0-9.]*' | sed 's/GLIBC_//' | sort -uV | tail -n 1
}
needed_libstdcxx() {
  local newest
  newest=$(objdump -T "$1" | grep -o 'GLIBCXX_[0-9.]*' | sed 's/GLIBCXX_//' | sort -uV | tail -n 1)
  case $newest in  # the GCC release of each symbol version
    3.4.28) echo 10 ;; 3.4.29) echo 11 ;; 3.4.30) echo 12 ;; 3.4.31 | 3.4.32) echo 13 ;;
    3.4.33) echo 14 ;; *) fail "no GCC release known for GLIBCXX_$newest" ;;
  esac
}

# expect_systems_told PROGRAM FILE...: each file names the glibc and the
# libstdc++ the program needs, as "glibc 2.34" and "libstdc++ 11".
expect_systems_told() {
  local program=$1 glibc libstdcxx file
  glibc=$(needed_glibc "$program")
  libstdcxx=$(needed_libstdcxx "$program")
  shift
  for file in "$@"; do
    if ! { grep -qF "glibc $glibc" "$file" && grep -qF "libstdc++ $libstdcxx" "$file"; }; then
      fail "$file does not say that the program needs glibc $glibc and libstdc++ $libstdcxx"
    fi
  done
}

# expect_unbroken_words FILE [all]: at no width does groff break a file
# name at a hyphen; with "all", no word at all (the Japanese page).
expect_unbroken_words() {
  local width
  for width in 50 60 70 80 90 100; do
    zcat -f "$1" | groff -k -man -Tutf8 -P-cbou -rLL="${width}n" 2>/dev/null |
      awk -v all="${2:-}" 'previous ~ /‐$/ && (all != "" || $1 ~ /\.(dat|tmp)/) { broken = 1 }
        { previous = $0 } END { exit broken }' ||
      fail "groff breaks a word of $1 at a hyphen at $width columns"
  done
}

echo "== SHA256SUMS"
(cd "$dist" && sha256sum -c SHA256SUMS)
expect_files "$dist" "$zip" "$tarball" "$deb" seryuka.html SHA256SUMS

echo "== seryuka.html, opened from disk in headless browsers"
max_page_kib=1024
page_kib=$((($(wc -c <"$dist/seryuka.html") + kib - 1) / kib))
[ "$page_kib" -le "$max_page_kib" ] || fail "seryuka.html is $page_kib KiB, over $max_page_kib KiB"
echo "seryuka.html: $page_kib KiB (at most $max_page_kib)"
SERYUKA_PAGE="$dist/seryuka.html" SERYUKA_PAGE_TESTS=release node "$root/web/tests/run.js" "$root/web/tests/browser_test.js"

echo "== $zip, unpacked, seryuka.exe run under wine from its folder"
mkdir "$work/zip"
unzip -q "$dist/$zip" -d "$work/zip"
# A folder of its own, named as the zip is, as the tarball has.
unpacked=${zip%.zip}
expect_files "$work/zip" "$unpacked/seryuka.exe" "$unpacked/magicfield.dat" \
  "$unpacked/README.txt" "$unpacked/LICENSE.txt"
cmp "$root/data/magicfield.dat" "$work/zip/$unpacked/magicfield.dat"
grep -q "MIT License" "$work/zip/$unpacked/LICENSE.txt" || fail "LICENSE.txt holds no licence"
exe=$work/zip/$unpacked/seryuka.exe
# Whole outputs, not pipes that grep -q may cut short.
headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q '^Time/Date.*1970' <<<"$headers" || fail "seryuka.exe carries a build time in its PE header"
texts=$(strings -a -el "$exe")
for value in "$version" seryuka.exe "Copyright (c) 2026 the seryuka developers"; do
  grep -qF "$value" <<<"$texts" || fail "the version resource lacks \"$value\""
done
wine=$("$root/cmake/find-wine.sh")
prefix=${SERYUKA_WINEPREFIX:-$root/build-windows/wine}
"$root/cmake/wine-run.sh" "$wine" "$prefix"  # a wine session, away from the pipes below
trap 'WINEPREFIX=$prefix "$(dirname "$wine")/wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT
output=$(cd "$work/zip/$unpacked" && "$root/cmake/wine-run.sh" "$wine" "$prefix" seryuka.exe \
  <<<"$load_answers" | iconv -f CP932 -t UTF-8)
expect_loads "$output" seryuka.exe

echo "== $tarball, unpacked, bin/seryuka run"
mkdir "$work/tarball"
tar -xzf "$dist/$tarball" -C "$work/tarball"
top=$work/tarball/seryuka-$version
expect_files "$work/tarball" "seryuka-$version/bin/seryuka" "seryuka-$version/README.txt" \
  "seryuka-$version/LICENSE" "seryuka-$version/share/seryuka/magicfield.dat" \
  "seryuka-$version/share/man/man1/seryuka.1" "seryuka-$version/share/man/ja/man1/seryuka.1"
expect_linux_plays "$top" "the tarball's bin/seryuka"
# Its README is the players': every file it names is in the tarball, and it
# says which systems run the program, as README.md's ダウンロード does.
while read -r named; do
  [ -e "$top/$named" ] || fail "the tarball's README.txt names $named, which it does not hold"
done < <(grep -o '\(bin\|share\)/[A-Za-z0-9_./-]*[A-Za-z0-9]' "$top/README.txt" | sort -u)
grep -qF "LC_ALL=C.UTF-8 man -l share/man/ja/man1/seryuka.1" "$top/README.txt" ||
  fail "the tarball's README.txt does not show the Japanese manual page with a UTF-8 locale"
expect_systems_told "$top/bin/seryuka" "$top/README.txt" "$root/README.md"
expect_clean_manual "$top/share/man/man1/seryuka.1"
expect_clean_manual "$top/share/man/ja/man1/seryuka.1"
expect_unbroken_words "$top/share/man/man1/seryuka.1"
expect_unbroken_words "$top/share/man/ja/man1/seryuka.1" all
expect_japanese_unspaced "$top/share/man/ja/man1/seryuka.1"
iconv -f UTF-8 -t UTF-8 "$top/share/man/ja/man1/seryuka.1" >/dev/null ||
  fail "the Japanese manual is not UTF-8"

echo "== $deb, unpacked with dpkg-deb -x, /usr/bin/seryuka run; lintian"
mkdir "$work/deb"
dpkg-deb -x "$dist/$deb" "$work/deb"
expect_linux_plays "$work/deb/usr" "the package's /usr/bin/seryuka"
expect_clean_manual "$work/deb/usr/share/man/man1/seryuka.1.gz"
expect_clean_manual "$work/deb/usr/share/man/ja/man1/seryuka.1.gz"
depends=$(dpkg-deb -f "$dist/$deb" Depends)
grep -q libstdc++ <<<"$depends" || fail "the package depends on no C++ library"
# The package asks for what the README says the tarball needs.
glibc=$(needed_glibc "$work/deb/usr/bin/seryuka")
libstdcxx=$(needed_libstdcxx "$work/deb/usr/bin/seryuka")
if ! { grep -qF "libc6 (>= $glibc)" <<<"$depends" &&
  grep -qF "libstdc++6 (>= $libstdcxx)" <<<"$depends"; }; then
  fail "the package's Depends ($depends) differ from glibc $glibc and libstdc++ $libstdcxx"
fi
expect_systems_told "$work/deb/usr/bin/seryuka" "$root/README.md"
# Info tags too: each has been cheap to mend so far, and none is left.
findings=$(lintian -I --fail-on error,warning,info "$dist/$deb" 2>&1) ||
  { printf '%s\n' "$findings" >&2; fail "lintian: errors, warnings or info tags on $deb"; }

echo "== sizes"
printf '#include <iostream>\nint main() { std::cout << "hello\\n"; }\n' >"$work/hello.cc"
# Built as seryuka.exe is: Release flags, static, stripped by the linker.
x86_64-w64-mingw32-g++-posix -std=c++20 -O3 -DNDEBUG -static -Wl,--no-insert-timestamp -s \
  -o "$work/hello.exe" "$work/hello.cc"
exe_size=$(stat -c %s "$exe")
hello_size=$(stat -c %s "$work/hello.exe")
zip_size=$(stat -c %s "$dist/$zip")
echo "seryuka.exe $exe_size bytes, a static hello $hello_size bytes" \
  "($(awk "BEGIN { printf \"%.3f\", $exe_size / $hello_size }") times)"
echo "$zip $zip_size bytes ($((zip_size / kib)) KiB), $tarball $(stat -c %s "$dist/$tarball")" \
  "bytes, $deb $(stat -c %s "$dist/$deb") bytes"
[ $((exe_size * 10)) -le $((hello_size * 11)) ] || fail "seryuka.exe is over 1.1 times the hello"
[ "$zip_size" -le $((max_zip_kib * kib)) ] || fail "$zip is over $max_zip_kib KiB"
echo "release files: all checks passed"
