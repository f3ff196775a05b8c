#!/usr/bin/env bash
# The program in a real window (run under xvfb-run): it draws its first frame,
# marks it when asked to, and ends with status 0 when told to quit (SDL turns
# SIGTERM into the same quit event as closing the window).
# Usage: window_test.sh PATH/TO/zarvok
set -euo pipefail

bin="$1"
tmp="$(mktemp -d)"
pid=
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

ZARVOK_FIRST_FRAME_MARK="$tmp/mark" "$bin" --seed 5 >"$tmp/out" 2>"$tmp/err" &
pid=$!
for _ in $(seq 600); do
    [ -e "$tmp/mark" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if [ ! -e "$tmp/mark" ]; then
    echo "FAIL: no first frame; stderr: $(cat "$tmp/err")" >&2
    exit 1
fi
if ! grep -qE '^[0-9]+ [0-9]+$' "$tmp/mark"; then
    echo "FAIL: the mark is not two numbers: $(cat "$tmp/mark")" >&2
    exit 1
fi
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
if [ "$status" -ne 0 ]; then
    echo "FAIL: exit status $status after the quit event; stderr: $(cat "$tmp/err")" >&2
    exit 1
fi
echo "window: first frame after $(cut -d' ' -f1 "$tmp/mark") us, quit with status 0"
