#!/usr/bin/env bash
# End-to-end check of the real SDL window under a private Xvfb display: the window shows,
# a synthetic key press arrives with its scan code, and a screenshot of the screen has the
# background, sprite and text colours where they belong.
# usage: xvfb_check.sh PROGRAM ASSETS_FOLDER
set -euo pipefail
program=$1
assets=$2
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"

start_xvfb
# The build can ask for sanitizer options of the window program's own.
add_asan_options "${SHELL_XVFB_ASAN_OPTIONS:-}"
"$program" "$assets" >"$work/app.out" 2>"$work/app.err" &
app_pid=$!
wait_for "$work/app.out" '^READY' 60 || fail "the window did not draw"
grep '^READY' "$work/app.out"

window=$(timeout 30 xdotool search --sync --name '^Tavrel check$' | head -n1 || true)
[ -n "$window" ] || fail "window not found"
timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null || true
timeout 10 xdotool mousemove --sync 5 5 || true
timeout 10 xdotool key a
wait_for "$work/app.out" '^KEY 30$' 20 || fail "the A key did not arrive as scan code 30"
sleep 0.3  # a few more frames

timeout 30 import -window root "$work/shot.png" || fail "no screenshot"
[ -n "${SHELL_XVFB_SHOT:-}" ] && cp "$work/shot.png" "$SHELL_XVFB_SHOT"

# The window fills the screen: the sprite is 200 x 200 at its centre, the text 250 above it.
centre=$(pixel 512 384)
near "$centre" "255,0,0" || fail "sprite centre is $centre, not red"
inside=$(pixel 420 300)
near "$inside" "255,0,0" || fail "sprite corner is $inside, not red"
background=$(pixel 800 600)
near "$background" "128,128,128" || fail "background is $background, not mid-grey"
outside=$(pixel 400 384)
near "$outside" "128,128,128" || fail "left of the sprite is $outside, not mid-grey"
label=$(brightest 412 94 200 80)
[ "$label" -ge 200 ] || fail "no white text where the label is (brightest $label)"
help=$(brightest 0 0 150 30)
[ "$help" -ge 200 ] || fail "no white help text at the top-left (brightest $help)"

timeout 10 xdotool key Escape
wait_ended || fail "the window did not close on Escape"
wait "$app_pid" || fail "the program failed"
app_pid=""
echo "PASS: sprite $centre, background $background, label $label, help $help"
