#!/usr/bin/env bash
# The player's guide is written in several places: the README and its notes
# on file systems (docs/file_systems.md), both manual pages, the README.txt
# of each download, the page and the --help texts.
# What they state of the program must be what the program does: its main
# menu's letters, its error numbers and the messages they quote whole, the
# names of its files and its options.
#   tests/e2e/players_guide_test.sh SOURCE_TREE PROGRAM
set -euo pipefail
root=$1
program=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
export LC_ALL=C.UTF-8  # the guides are UTF-8: every pattern below works by character
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAILED: $*" >&2
  failed=1
}
# matches PATTERN FILE: each text in FILE that PATTERN matches, once.
matches() {
  { grep -o -E -- "$1" "$2" || true; } | sort -u
}

# Each guide as a reader sees it, near enough for these facts: roff's joins,
# font macros and escapes and the README's backquotes taken out, one line.
mkdir "$work/guides"
plain() {
  sed -e 's/\\:\\c$//; s/\\c$//; s/^\.\(B\|I\|BR\|RB\|IR\|RI\) //' \
    -e 's/\\-/-/g; s/\\%//g; s/\\&//g; s/`//g' | tr '\n' ' '
}
sed '/^## For developers/,$d' "$root/README.md" | plain >"$work/guides/README.md"
sed '/^## How the tests try them/,$d' "$root/docs/file_systems.md" | plain >"$work/guides/file_systems.md"
plain <"$root/man/seryuka.1.in" >"$work/guides/seryuka.1"
plain <"$root/man/ja/seryuka.1.in" >"$work/guides/ja-seryuka.1"
plain <"$root/data/linux/README.txt" >"$work/guides/linux-README.txt"
plain <"$root/data/windows/README.txt" >"$work/guides/windows-README.txt"
plain <"$root/web/page.html" >"$work/guides/page.html"
env -u LANGUAGE "$program" --help | plain >"$work/guides/help-en"
env -u LANGUAGE -u LC_ALL LANG=ja_JP.UTF-8 "$program" --help | plain >"$work/guides/help-ja"

# The main menu's letters, as the program's own help lists them; every guide
# that names the main menu names those.
letters=$(cd "$work" && printf 'H\n' | "$program" | sed -n 's/^ *\([A-Z]\) *(.*/\1/p' | sort -u)
[ "$(echo "$letters" | wc -l)" -eq 5 ] || fail "the program's main menu help lists: $letters"
for guide in README.md seryuka.1 ja-seryuka.1 linux-README.txt windows-README.txt; do
  sentence=$(matches '(メインメニュー(:|は)|The main menu takes)[^。;]*' "$work/guides/$guide")
  if [ -z "$sentence" ] || [ "$(echo "$sentence" | wc -l)" -ne 1 ]; then
    fail "$guide names the main menu not once: $sentence"
    continue
  fi
  named=$(echo "$sentence" | tr -c 'A-Za-z' '\n' | { grep -x '[A-Z]' || true; } | sort -u)
  [ "$named" = "$letters" ] || fail "$guide gives the main menu as: $sentence"
done

# The program's messages with an error number, each written once, as a
# literal in the sources; the files they name are the program's files.
find "$root/src" -name '*.cc' ! -name '*_test.cc' -exec cat {} + |
  grep -o -E '"[^"]*Error[0-9]{2}\\n"' | sed 's/^"//; s/\\n"$//' >"$work/errors"
[ -s "$work/errors" ] || fail "no error message found in the sources"
files=$(grep -o -E '[a-z]+\.(dat|tmp)' "$work/errors" | sort -u)
[ "$files" = "$(printf 'magicfield.dat\ntempfiled.tmp')" ] || fail "the messages name: $files"

for path in "$work"/guides/*; do
  guide=$(basename "$path")
  while read -r number; do
    grep -q -E " $number\$" "$work/errors" || fail "$guide names $number, which the program has not"
  done < <(matches 'Error[0-9]{2}' "$path")
  # A message quoted whole is the program's, character for character.
  while IFS= read -r quote; do
    message=${quote#「}
    message=${message%」}
    grep -q -x -F -- "$message" "$work/errors" || fail "$guide quotes $quote, not the program's message"
  done < <(matches '「[^「」]+ Error[0-9]{2}」' "$path")
  while read -r file; do
    # Not echo | grep -q: bash writes each line of the echo on its own, and
    # a grep that has matched the first and gone fails the second (pipefail).
    grep -q -x -F -- "$file" <<<"$files" || fail "$guide names $file"
  done < <(matches '[A-Za-z]+\.(dat|tmp)\b' "$path")
  while read -r given; do
    option=${given##* }
    grep -q -E -- "(^| )$option([ ,]|\$)" "$work/guides/help-en" ||
      fail "$guide gives $option, which the program's --help has not"
  done < <(matches 'seryuka(\.exe)? +-{1,2}[A-Za-z]+' "$path")
done
[ "$failed" -eq 0 ] || exit 1
echo "the player's guides agree with the program"
