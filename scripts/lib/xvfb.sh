# shellcheck shell=bash
# Helpers for the real-window checks, sourced after `set -euo pipefail`: a private Xvfb
# display, waits with a time limit, the colours of a screenshot, and clean-up on exit.
# Sets `work` (a temporary folder: the program's app.out and app.err, the screenshot shot.png)
# and `app_pid` (the program under test; the check clears it once it has reaped it).

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
# The signal that ends a program still running at exit; a check may choose another.
app_kill_signal=TERM
cleanup() {
  [ -n "$app_pid" ] && kill "-$app_kill_signal" "$app_pid" 2>/dev/null || true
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

# wait_ended: true once app_pid has ended, false if it still runs after ten seconds.
wait_ended() {
  local i
  for ((i = 0; i < 100; i++)); do
    kill -0 "$app_pid" 2>/dev/null || return 0
    sleep 0.1
  done
  ! kill -0 "$app_pid" 2>/dev/null
}

# Every X tool gets a time limit, so a stuck display fails the check instead of hanging it.
x() { timeout 20 "$@"; }

# start_xvfb: a 1024 x 768 display of its own, exported as DISPLAY.
start_xvfb() {
  # Xvfb picks a free display itself and writes its number to the given descriptor.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
  xvfb_pid=$!
  wait_for "$work/display" '[0-9]' 20 || fail "Xvfb did not start: $(cat "$work/xvfb.err")"
  DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
  export DISPLAY
  echo "display $DISPLAY"
}

# add_asan_options OPTIONS: sanitizer options the build asks for the window program alone.
add_asan_options() {
  if [ -n "$1" ]; then
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}$1"
  fi
}

# pixel X Y: the colour at a screen position as "r,g,b" bytes.
pixel() {
  x convert "$work/shot.png" -format "%[fx:int(255*p{$1,$2}.r+0.5)],%[fx:int(255*p{$1,$2}.g+0.5)],%[fx:int(255*p{$1,$2}.b+0.5)]" info:
}
# brightest X Y W H: the largest grey level (0..255) inside a rectangle.
brightest() {
  x convert "$work/shot.png" -crop "$3x$4+$1+$2" +repage -colorspace gray -format "%[fx:int(255*maxima+0.5)]" info:
}
near() { # near "r,g,b" "r,g,b": every channel within 2
  local IFS=,
  read -r a1 a2 a3 <<<"$1"
  read -r b1 b2 b3 <<<"$2"
  for d in $((a1 - b1)) $((a2 - b2)) $((a3 - b3)); do
    [ "${d#-}" -le 2 ] || return 1
  done
}
grey_level() { # grey_level "r,g,b": the mean of the channels
  local IFS=,
  read -r r g b <<<"$1"
  echo $(((r + g + b) / 3))
}
