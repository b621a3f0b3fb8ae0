#!/usr/bin/env bash
# seryuka.exe at a real console: under wine in a tmux terminal, which wine
# turns into a Windows console. The banner shows as Japanese text, a prompt
# is on the screen before the program waits, lines typed ahead of a prompt
# are dropped, and Japanese typed at a prompt reaches the program as its
# CP932 bytes and is echoed whole. A mistake on the command line is said on the console in the
# user's display language, Japanese as text too.
#   tests/windows/console_test.sh WINE64 SERYUKA.EXE    (with WINEPREFIX set)
set -euo pipefail
wine=$1
program=$2
# shellcheck source=tests/support/every_test.sh
. "$(dirname "$0")/../support/every_test.sh"
if ! command -v tmux >/dev/null; then
  skip_or_fail "no tmux (Debian package tmux) to give wine a console"
  exit 0
fi
export LC_ALL=C.UTF-8 WINEDEBUG=-all  # tmux and wine's console speak UTF-8 to the terminal
work=$(mktemp -d)
server=seryuka-console-$$
trap 'tmux -L "$server" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

# capture-pane drops the spaces at the end of a line, a prompt's included.
screen() { tmux -L "$server" capture-pane -p -t console 2>/dev/null || true; }

fail() {
  echo "FAILED: $1" >&2
  echo "--- the screen:" >&2
  screen >&2
  exit 1
}

# start [ARGUMENTS AND REDIRECTION] [VARIABLES]: the program in a fresh
# terminal of its own, with the variables set for wine; its exit status
# lands in $work/status, and the pane stays for the screen to be read.
# Each start has a tmux server of its own: one just killed may still be
# going away, and a new session would reach it ("server exited unexpectedly").
starts=0
start() {
  tmux -L "$server" kill-server 2>/dev/null || true
  starts=$((starts + 1))
  server=seryuka-console-$$-$starts
  rm -f "$work/status" "$work/output"
  tmux -L "$server" -u new-session -d -s console -x 100 -y 40 \
    "cd '$work' && env ${2:-} '$wine' '$program' $1; echo \$? >'$work/status'; sleep 60"
}

# eventually COMMAND...: true once the command succeeds, within a minute:
# generous, for a first start of wine on a busy machine.
eventually() {
  for _ in $(seq 600); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The screen is taken whole before it is searched: a grep -q that has
# matched and gone would fail the pipe's writer, and the pipe (pipefail).
on_screen() {
  local shown
  shown=$(screen)
  grep -qF -- "$1" <<<"$shown"
}
in_output() { LC_ALL=C grep -qF -- "$1" "$work/output" 2>/dev/null; }
ended() { [ -s "$work/status" ]; }
# prompts_on_screen N, prompts_in_output N: the Nth main menu prompt has shown.
prompts_on_screen() { [ "$(screen | grep -cF "command :")" -ge "$1" ]; }
prompts_in_output() { [ "$(LC_ALL=C grep -oF "command : " "$work/output" 2>/dev/null | wc -l)" -ge "$1" ]; }

# type TEXT: the text, then Enter. The program drops what was typed ahead
# before it shows a prompt, so what is typed once the prompt shows is kept:
# each caller waits for its prompt first.
type() {
  tmux -L "$server" send-keys -t console -l -- "$1"
  tmux -L "$server" send-keys -t console Enter
}

echo "== the console window: banner, prompt, typed-ahead lines"
start ""
eventually on_screen "セリュカ シミュレータ" || fail "no banner in Japanese"
eventually prompts_on_screen 1 || fail "no prompt before the wait"
# x answers the prompt; E and Y come ahead of the next prompt and must not
# end the program.
tmux -L "$server" send-keys -t console x Enter E Enter Y Enter
eventually on_screen "未定義のコマンド : 『 x 』" || fail "x was not taken as the answer"
eventually prompts_on_screen 2 || fail "no prompt after x"
# z, typed once that prompt shows, is the next answer: had E been taken,
# the exit question would come first and Y would end the program.
type z
eventually on_screen "未定義のコマンド : 『 z 』" || fail "a line typed ahead was taken as an answer"
on_screen "終了しますか" && fail "a line typed ahead was taken as an answer"
ended && fail "the program ended"
eventually prompts_on_screen 3 || fail "no prompt after z"
# Japanese typed at the console is echoed whole, not as half a character.
type "アイ"
eventually on_screen "未定義のコマンド : 『 ア 』" || fail "ア was not echoed whole"
eventually prompts_on_screen 4 || fail "no prompt after ア"
type E
eventually on_screen "終了しますか？(Yes/No) :" || fail "E was not taken"
type y
eventually ended || fail "the program did not end"
[ "$(cat "$work/status")" = 0 ] || fail "exit status $(cat "$work/status")"

echo "== Japanese typed at the console arrives as CP932"
# Output to a file shows the bytes the program read: an undefined command
# is echoed as its first character, 0x83 0x41 for ア in CP932 (UTF-8 would
# give 0xE3 0x82 0xA2).
start ">'$work/output'"
eventually prompts_in_output 1 || fail "no prompt written"
type "ア"
eventually in_output "$(printf '\201w \203A \201x')" || fail "ア did not arrive in CP932 (0x83 0x41)"
eventually prompts_in_output 2 || fail "no prompt after ア"
type E
eventually in_output "(Yes/No) : " || fail "E was not taken"
type y
eventually ended || fail "the program did not end"
[ "$(cat "$work/status")" = 0 ] || fail "exit status $(cat "$work/status")"
echo "== a mistake on the command line, in the user's language, as text"
start "--bogus"
eventually ended || fail "the program did not end"
on_screen "seryuka: unknown option: --bogus (see seryuka --help)" || fail "no English line"
[ "$(cat "$work/status")" = 2 ] || fail "exit status $(cat "$work/status")"
# Wine takes the display language from the locale, which must be installed
# for its console to show Japanese: one is made for this test alone.
mkdir -p "$work/locale"
if localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8" 2>/dev/null ||
  [ -d "$work/locale/ja_JP.UTF-8" ]; then
  start "--bogus" "LOCPATH='$work/locale' LC_ALL=ja_JP.UTF-8"
  eventually ended || fail "the program did not end"
  on_screen "seryuka: 不明なオプションです: --bogus（使い方は seryuka --help）" ||
    fail "no Japanese line"
  [ "$(cat "$work/status")" = 2 ] || fail "exit status $(cat "$work/status")"
else
  skip_or_fail "the Japanese line: localedef or the ja_JP locale sources (Debian package locales) are missing"
fi
echo "passed"
