#!/usr/bin/env bash
# The program's entry as a user meets it: help, a bad command line, and no
# display to open the window on. Usage: entry_test.sh PATH/TO/zarvok
set -uo pipefail

bin="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expect STATUS NAME -- COMMAND...: runs the command, keeps its output in
# $tmp/out and $tmp/err, checks its exit status.
expect() {
    local want="$1" name="$2"
    shift 3
    "$@" >"$tmp/out" 2>"$tmp/err"
    local got=$?
    if [ "$got" != "$want" ]; then
        fail "$name: exit status $got, want $want; stderr: $(cat "$tmp/err")"
    fi
}

has() {  # has FILE TEXT NAME
    grep -qF -- "$2" "$1" || fail "$3: $(basename "$1") lacks \"$2\": $(cat "$1")"
}

for help in --help -h; do
    expect 0 "$help" -- "$bin" "$help"
    has "$tmp/out" "usage: zarvok [options]" "$help"
    [ -s "$tmp/err" ] && fail "$help wrote to stderr: $(cat "$tmp/err")"
done

while IFS='|' read -r args message; do
    # shellcheck disable=SC2086  # the cases are split into words on purpose
    expect 2 "$args" -- "$bin" $args
    [ "$(head -n 1 "$tmp/err")" = "zarvok: $message" ] || fail "$args: first line of stderr: $(head -n 1 "$tmp/err")"
    has "$tmp/err" "usage: zarvok [options]" "$args"
    [ -s "$tmp/out" ] && fail "$args wrote to stdout: $(cat "$tmp/out")"
done <<'CASES'
--bogus|unknown option: --bogus
--seed|option --seed needs a value
--seed 1x|--seed: not a whole number that fits 64 bits: "1x"
--server wss://a|--server takes HOST:PORT without a scheme: "wss://a"
--web-url ftp://a|--web-url: not an http or https address: "ftp://a"
replay.json|unexpected argument: "replay.json"
CASES

# No X server: a clear message with the way out, status 1, no crash; also
# when SDL would fall back to its drivers that show nothing (offscreen).
# `timeout` turns a window that never shows into a failure instead of a hang.
for driver in default x11; do
    name="no display, $driver driver"
    if [ "$driver" = default ]; then
        expect 1 "$name" -- env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$bin" --seed 1
    else
        expect 1 "$name" -- env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER="$driver" timeout 20 "$bin" --seed 1
    fi
    has "$tmp/err" "zarvok: no display to open the window on" "$name"
    has "$tmp/err" "xvfb-run -a $bin" "$name"
done

[ "$failures" -eq 0 ] || exit 1
echo "entry: all cases pass"
