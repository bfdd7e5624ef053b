#!/usr/bin/env bash
# End-to-end check of the real SDL window under a private Xvfb display: the window shows,
# a synthetic key press arrives with its scan code, and a screenshot of the screen has the
# background, sprite and text colours where they belong.
# usage: xvfb_check.sh PROGRAM ASSETS_FOLDER
set -euo pipefail
program=$1
assets=$2
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; [ -f "$work/app.out" ] && sed 's/^/app: /' "$work/app.out" "$work/app.err"; exit 1; }

# wait_for FILE PATTERN SECONDS
wait_for() {
  local i
  for ((i = 0; i < $3 * 10; i++)); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Xvfb picks a free display itself and writes its number to the given descriptor.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
wait_for "$work/display" '[0-9]' 20 || fail "Xvfb did not start: $(cat "$work/xvfb.err")"
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
echo "display $DISPLAY"

# The build can ask for sanitizer options of the window program's own.
if [ -n "${SHELL_XVFB_ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}$SHELL_XVFB_ASAN_OPTIONS"
fi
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

# pixel X Y: the colour at a screen position as "r,g,b" bytes.
pixel() {
  timeout 20 convert "$work/shot.png" -format "%[fx:int(255*p{$1,$2}.r+0.5)],%[fx:int(255*p{$1,$2}.g+0.5)],%[fx:int(255*p{$1,$2}.b+0.5)]" info:
}
# brightest X Y W H: the largest grey level (0..255) inside a rectangle.
brightest() {
  timeout 20 convert "$work/shot.png" -crop "$3x$4+$1+$2" +repage -colorspace gray -format "%[fx:int(255*maxima+0.5)]" info:
}
near() { # near "r,g,b" "r,g,b": every channel within 2
  local IFS=,
  read -r a1 a2 a3 <<<"$1"
  read -r b1 b2 b3 <<<"$2"
  for d in $((a1 - b1)) $((a2 - b2)) $((a3 - b3)); do
    [ "${d#-}" -le 2 ] || return 1
  done
}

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
for ((i = 0; i < 100; i++)); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then fail "the window did not close on Escape"; fi
wait "$app_pid" || fail "the program failed"
app_pid=""
echo "PASS: sprite $centre, background $background, label $label, help $help"
