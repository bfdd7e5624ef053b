#!/usr/bin/env bash
# End-to-end check of the editor on a real window under a private Xvfb display: it opens a
# 1024 x 768 window titled "Tavrel" showing the mid-grey background, and SIGTERM ends it with
# status 0 and no sanitizer report.
# usage: xvfb_check.sh EDITOR PROJECT_FOLDER (the editor finds its assets there)
set -euo pipefail
program=$1
project=$2
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null || true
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

# Every X tool gets a time limit, so a stuck display fails the check instead of hanging it.
x() { timeout 20 "$@"; }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
wait_for "$work/display" '[0-9]' 20 || fail "Xvfb did not start: $(cat "$work/xvfb.err")"
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
echo "display $DISPLAY"

if [ -n "${TAVREL_XVFB_ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}$TAVREL_XVFB_ASAN_OPTIONS"
fi
(cd "$project" && exec "$program") >"$work/app.out" 2>"$work/app.err" &
app_pid=$!

window=$(x xdotool search --sync --name '^Tavrel$' | head -n1) || true
[ -n "$window" ] || fail "no window titled Tavrel"
geometry=$(x xdotool getwindowgeometry --shell "$window") || fail "no window geometry"
width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
[ "$width" = 1024 ] && [ "$height" = 768 ] || fail "the window is ${width}x${height}, not 1024x768"

# pixel X Y: the colour at a screen position as "r,g,b" bytes.
pixel() {
  x convert "$work/shot.png" -format "%[fx:int(255*p{$1,$2}.r+0.5)],%[fx:int(255*p{$1,$2}.g+0.5)],%[fx:int(255*p{$1,$2}.b+0.5)]" info:
}
near() { # near "r,g,b" "r,g,b": every channel within 2
  local IFS=,
  read -r a1 a2 a3 <<<"$1"
  read -r b1 b2 b3 <<<"$2"
  for d in $((a1 - b1)) $((a2 - b2)) $((a3 - b3)); do
    [ "${d#-}" -le 2 ] || return 1
  done
}

# The background shows once frames are presented; look again until then, for a while.
grey=""
for ((i = 0; i < 100; i++)); do
  x import -window root "$work/shot.png" || fail "no screenshot"
  centre=$(pixel 512 384)
  if near "$centre" "128,128,128"; then
    grey=$centre
    break
  fi
  sleep 0.1
done
[ -n "$grey" ] || fail "the background is $centre, not mid-grey"
for at in "5 5" "1018 5" "5 762" "1018 762" "300 600"; do
  # shellcheck disable=SC2086
  colour=$(pixel $at)
  near "$colour" "128,128,128" || fail "the background at $at is $colour, not mid-grey"
done
[ -n "${TAVREL_XVFB_SHOT:-}" ] && cp "$work/shot.png" "$TAVREL_XVFB_SHOT"

kill -TERM "$app_pid"
for ((i = 0; i < 100; i++)); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "SIGTERM did not end the editor"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" = 0 ] || fail "the editor ended with status $status"
if grep -qE 'Sanitizer|runtime error:' "$work/app.err" "$work/app.out"; then fail "sanitizer output"; fi
echo "PASS: window ${width}x${height}, background $grey, status $status"
