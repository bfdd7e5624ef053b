#!/usr/bin/env bash
# The CPU time an idle editor takes on a private Xvfb display: the editor starts, NODES Value
# nodes are placed on screen with the real input (Shift+A, V and a click each, sent by
# xdotool), and once every node shows its thumbnail nothing happens for SECONDS seconds.
# Prints "cpu SHARE", the editor's user and system time over those seconds (all its threads)
# as a share of one core. TAVREL_IDLE_SHOT names a file for a screenshot taken just before.
# usage: idle_cpu.sh EDITOR NODES [SECONDS]
set -euo pipefail
program=$1
nodes=$2
seconds=${3:-10}
# shellcheck source-path=SCRIPTDIR source=xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

start_xvfb >/dev/null
"$program" >"$work/app.out" 2>"$work/app.err" &
app_pid=$!
window=$(x xdotool search --sync --name '^Tavrel$' | head -n1) || true
[ -n "$window" ] || fail "no window titled Tavrel"
x xdotool windowfocus --sync "$window" 2>/dev/null || true
wait_for "$work/app.out" 'opened with the' 20 || fail "the editor opened no window"
sleep 1

# Keys held over a few frames, as a hand would.
hold() {
  x xdotool keydown "$@" || fail "xdotool could not send $*"
  sleep 0.05
}
# A grid over the window, nodes overlapping their neighbours, every one of them on screen.
for ((i = 0; i < nodes; i++)); do
  x xdotool mousemove $((100 + i % 12 * 75)) $((100 + i / 12 % 10 * 60)) || fail "xdotool could not move the mouse"
  sleep 0.05
  hold shift
  hold a
  x xdotool keyup a shift
  sleep 0.05
  hold v
  x xdotool keyup v
  sleep 0.05
  x xdotool click 1 || fail "xdotool could not click"
done
placed() { grep -c 'Got new thumbnail for' "$work/app.out" || true; }
for ((i = 0; i < 600 && $(placed) < nodes; i++)); do sleep 0.1; done
[ "$(placed)" -ge "$nodes" ] || fail "$(placed) of $nodes nodes show their thumbnail"
sleep 1
if [ -n "${TAVREL_IDLE_SHOT:-}" ]; then
  x import -window root "$TAVREL_IDLE_SHOT" || fail "no screenshot"
  sleep 1
fi

# utime and stime, in clock ticks, are the 14th and 15th fields; the name before them is in
# parentheses and may hold spaces.
ticks() {
  local stat
  stat=$(cat "/proc/$app_pid/stat") || fail "the editor has ended"
  stat=${stat##*) }
  read -r -a fields <<<"$stat"
  echo $((fields[11] + fields[12]))
}
start_ticks=$(ticks)
start_ns=$(date +%s%N)
sleep "$seconds"
end_ticks=$(ticks)
end_ns=$(date +%s%N)
kill -0 "$app_pid" 2>/dev/null || fail "the editor has ended"
hz=$(getconf CLK_TCK)
awk -v t=$((end_ticks - start_ticks)) -v hz="$hz" -v ns=$((end_ns - start_ns)) \
  'BEGIN { printf "cpu %.4f\n", t / hz / (ns / 1e9) }'
