#!/usr/bin/env bash
# End-to-end check of the editor on a real window under a private Xvfb display: it opens a
# 1024 x 768 window titled "Tavrel" showing the mid-grey background with the white welcome text
# at the top left and the crosshair at the centre; Tab with no active node enters the node
# editor and leaves it at once: the help text becomes the hotkey list; the tools on the real
# input: Shift+A then C and a click place a Combine node at the cursor, drawn in the selected
# grey; a second node and a left drag from its output slot to the first node's input draw a
# black line; a middle drag moves both by the drag; a click on empty space turns the selected
# node plain, and a click on a node turns it black (active); an RGBA output node is wired from
# the Combine node, then Ctrl+Shift+E asks the folder dialog (a stub zenity first on PATH) for a
# folder and writes the output's image there as a PNG of the right size and colour; an Image
# node of a gray PNG with alpha wired into the output in its place exports as gray with that
# alpha on Ctrl+E; Ctrl+Q ends
# it with status 0, and so do SIGTERM in a second run and the window destroyed by another X
# client in a third, all without a sanitizer report. The probe (the editor printing the
# characters it receives) gets BackSpace as 8, Return and keypad Enter as 13, and nothing from
# Tab, Escape, Ctrl+A or Delete.
# usage: xvfb_check.sh EDITOR PROJECT_FOLDER PROBE DESTROY_WINDOW (the editor finds its assets
# in the project folder; DESTROY_WINDOW destroys a window by its id)
set -euo pipefail
program=$1
project=$2
probe=$3
destroy_window=$4
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
app_kill_signal=KILL

start_xvfb
add_asan_options "${TAVREL_XVFB_ASAN_OPTIONS:-}"

# The dialogs: a stub zenity that records its arguments and answers with a folder, or with
# the gray image for the add menu's file dialog.
mkdir -p "$work/bin" "$work/exported"
cat >"$work/bin/zenity" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"$work/zenity.part"
mv "$work/zenity.part" "$work/zenity.args"
case " \$* " in
  *" --directory "*) printf '%s\n' "$work/exported" ;;
  *) printf '%s\n' "$work/gray.png" ;;
esac
EOF
chmod +x "$work/bin/zenity"
export PATH="$work/bin:$PATH"

# start [PROGRAM]: the editor (or the probe) in the background; sets app_pid and window.
start() {
  : >"$work/app.out"
  : >"$work/app.err"
  (cd "$project" && exec "${1:-$program}") >"$work/app.out" 2>"$work/app.err" &
  app_pid=$!
  window=$(x xdotool search --sync --name '^Tavrel$' | head -n1) || true
  [ -n "$window" ] || fail "no window titled Tavrel"
}

# finish HOW: waits for the editor to end after HOW and checks its status and output.
finish() {
  wait_ended || fail "$1 did not end the editor"
  status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" = 0 ] || fail "the editor ended with status $status after $1"
  if grep -qE 'Sanitizer|runtime error:' "$work/app.err" "$work/app.out"; then fail "sanitizer output after $1"; fi
}

start
geometry=$(x xdotool getwindowgeometry --shell "$window") || fail "no window geometry"
width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
[ "$width" = 1024 ] && [ "$height" = 768 ] || fail "the window is ${width}x${height}, not 1024x768"

# The background and the help text show once frames are presented; look again until then.
grey=""
for ((i = 0; i < 100; i++)); do
  x import -window root "$work/shot.png" || fail "no screenshot"
  background=$(pixel 300 600)
  if near "$background" "128,128,128" && [ "$(brightest 0 0 200 30)" -ge 240 ]; then
    grey=$background
    break
  fi
  sleep 0.1
done
[ -n "$grey" ] || fail "the background is $background, not mid-grey, or no help text"
for at in "1018 5" "5 762" "1018 762" "600 50" "505 377" "519 391"; do
  # shellcheck disable=SC2086
  colour=$(pixel $at)
  near "$colour" "128,128,128" || fail "the background at $at is $colour, not mid-grey"
done
# The welcome text: white, at the top left and nowhere else on the top edge.
help=$(brightest 0 0 200 30)
[ "$help" -ge 240 ] || fail "no white help text at the top left (brightest $help)"
right=$(brightest 400 0 624 100)
[ "$right" -le 130 ] || fail "something bright at the top right (brightest $right)"
# The crosshair: a light plus at the window centre.
for at in "512 384" "512 378" "506 384" "518 384" "512 390"; do
  # shellcheck disable=SC2086
  level=$(grey_level "$(pixel $at)")
  [ "$level" -ge 170 ] || fail "no crosshair at $at (grey level $level)"
done
[ -n "${TAVREL_XVFB_SHOT:-}" ] && cp "$work/shot.png" "$TAVREL_XVFB_SHOT"

x xdotool windowfocus --sync "$window" 2>/dev/null || true
# Tab without an active node: in and out of the node editor in one frame, and the hotkey list
# shows from the next frame on: its second line is never empty, the welcome text's is.
second=$(brightest 0 30 200 14)
[ "$second" -le 130 ] || fail "the welcome text's second line is not empty (brightest $second)"
x xdotool key Tab || fail "xdotool could not send Tab"
listed=""
for ((i = 0; i < 100; i++)); do
  x import -window root "$work/shot.png" || fail "no screenshot"
  if [ "$(brightest 0 30 200 14)" -ge 240 ]; then
    listed=yes
    break
  fi
  sleep 0.1
done
[ -n "$listed" ] || fail "Tab without an active node did not bring the hotkey list"

# Screen positions: the camera starts at the world origin, so world (x, y) is at
# (512 + x, 384 - y). A node's body is sampled at (-75, -80) from its centre, clear of its
# slots, thumbnail, label and badge.
pause() { sleep 0.3; }
shot() { pause; x import -window root "$work/shot.png" || fail "no screenshot"; }
# expect_grey WHAT X Y LEVEL: the pixel is grey at that level, within 3.
expect_grey() {
  local colour level
  colour=$(pixel "$2" "$3")
  near "$colour" "$4,$4,$4" || { [ -n "${TAVREL_XVFB_SHOT:-}" ] && cp "$work/shot.png" "$TAVREL_XVFB_SHOT"; fail "$1 at $2 $3 is $colour, not grey $4"; }
}
# add_node LETTER X Y: Shift+A, the letter, and a click there.
add_node() {
  x xdotool mousemove "$2" "$3" || fail "xdotool could not move the mouse"
  pause
  # Held over a few frames, as a hand would.
  x xdotool keydown shift || fail "xdotool could not send Shift+A"
  sleep 0.1
  x xdotool keydown a
  sleep 0.1
  x xdotool keyup a
  x xdotool keyup shift
  pause
  x xdotool keydown "$1" || fail "xdotool could not type $1"
  sleep 0.1
  x xdotool keyup "$1"
  pause
  x xdotool click 1 || fail "xdotool could not click"
}
# drag_with BUTTON X1 Y1 X2 Y2: pressed at the first point, moved in steps, released at the second.
drag_with() {
  local i
  x xdotool mousemove "$2" "$3"
  pause
  x xdotool mousedown "$1"
  for i in 1 2 3 4 5 6; do
    sleep 0.05
    x xdotool mousemove $(($2 + ($4 - $2) * i / 6)) $(($3 + ($5 - $3) * i / 6))
  done
  pause
  x xdotool mouseup "$1"
}
selected_grey=64  # 0.25
plain_grey=102    # 0.4
active_grey=0

# A Combine node at world (-200, 0), selected.
add_node c 312 384
shot
expect_grey "the new Combine node" 237 464 "$selected_grey"
# A Value node at world (200, 0): it becomes the selection.
add_node v 712 384
shot
expect_grey "the new Value node" 637 464 "$selected_grey"
expect_grey "the Combine node after the second add" 237 464 "$plain_grey"
# From the Value's output (world (281, 49)) to the Combine's first input (world (-281, 49)).
drag_with 1 793 335 231 335
shot
for at in "300 335" "400 335" "650 335" "750 335"; do
  # shellcheck disable=SC2086
  expect_grey "the edge" $at 0
done
# The middle button drags the workspace along by (50, 50).
drag_with 2 512 650 562 700
shot
expect_grey "the Combine node after the pan" 287 514 "$plain_grey"
expect_grey "the Value node after the pan" 687 514 "$selected_grey"
expect_grey "the edge after the pan" 450 385 0
expect_grey "where the Combine node was" 237 464 128
# A click on empty space, then on the Combine node.
# The cursor gets there a frame before the press, so the hover test has seen it.
x xdotool mousemove 512 740
pause
x xdotool click 1
shot
expect_grey "the Value node after a click on empty space" 687 514 "$plain_grey"
x xdotool mousemove 362 434
pause
x xdotool click 1
pause
x xdotool mousemove 900 740
shot
expect_grey "the clicked Combine node" 287 514 "$active_grey"
[ -n "${TAVREL_XVFB_SHOT:-}" ] && cp "$work/shot.png" "$TAVREL_XVFB_SHOT"

# The node editor on the Value node: a click makes it active, then Tab, V, 0.5 and Return give
# it a new value, so it is processed again (one more "from Clean" line in the log).
changes() { cat "$work/app.out" "$work/app.err" | grep -c "State changed from Clean to " || true; }
before=$(changes)
x xdotool mousemove 762 434
pause
x xdotool click 1
pause
for key in Tab v; do
  x xdotool keydown "$key" || fail "xdotool could not send $key"
  sleep 0.1
  x xdotool keyup "$key"
  pause
done
x xdotool type --delay 100 0.5 || fail "xdotool could not type 0.5"
pause
x xdotool key Return || fail "xdotool could not send Return"
edited=""
for ((i = 0; i < 100; i++)); do
  if [ "$(changes)" -gt "$before" ]; then
    edited=yes
    break
  fi
  sleep 0.1
done
[ -n "$edited" ] || fail "the Value node was not processed again after its value was typed"
x xdotool key Tab || fail "xdotool could not send Tab"
pause

# An RGBA output node at world (200, 284), wired from the Combine's output (world (-119, 49)) to
# its input (world (119, 333)); after the pan, world (x, y) is at (562 + x, 434 - y).
add_node o 762 150
shot
expect_grey "the new output node" 687 230 "$selected_grey"
drag_with 1 443 385 681 101
shot
expect_grey "the edge to the output node" 562 243 0

# Ctrl+Shift+E: "EXPORTING" for two frames, then the folder dialog; the output node's image,
# the Combine's of the typed 0.5 as red, lands in that folder under the node's name.
x xdotool keydown ctrl+shift+e || fail "xdotool could not send Ctrl+Shift+E"
sleep 0.2
x xdotool keyup e shift ctrl || true
wait_for "$work/zenity.args" '^--directory$' 20 || fail "Ctrl+Shift+E asked for no folder"
grep -qx -- '--file-selection' "$work/zenity.args" || fail "the folder dialog was not a file selection"
exported=$work/exported/untitled.png
wait_for "$work/app.out" 'Image exported to .*untitled\.png' 20 || fail "Ctrl+Shift+E wrote no image"
[ -f "$exported" ] || fail "no $exported"
exported_size=$(x identify -format '%m %wx%h' "$exported") || fail "identify cannot read $exported"
[ "$exported_size" = "PNG 1x1" ] || fail "the exported image is '$exported_size', not 'PNG 1x1'"
# An unreadable file leaves the channel empty, which the comparison reports.
channel() { x convert "$exported" -format "%[fx:int(255*p{0,0}.$1+0.5)]" info: || true; }
exported_colour="$(channel r),$(channel g),$(channel b)"
exported_alpha=$(channel a)
if ! near "$exported_colour" "128,0,0" || [ "$exported_alpha" != 255 ]; then
  fail "the exported pixel is $exported_colour alpha $exported_alpha, not half red and opaque"
fi

# An Image node of a gray PNG with alpha as an image tool writes it (ImageMagick adds gAMA,
# bKGD, tIME and text chunks) at world (-200, 284), wired into the output node in the
# Combine's place; Ctrl+E exports it into the same folder: gray in red, green and blue alike,
# and its own alpha.
x convert -size 2x1 xc:'graya(129,0.50196)' -define png:color-type=4 -depth 8 "$work/gray.png" ||
  fail "ImageMagick could not write the gray image"
add_node i 362 150
shot
expect_grey "the new Image node" 287 230 "$selected_grey"
drag_with 1 443 101 681 101
shot
expect_grey "the edge from the Image node" 562 101 0
rm -f "$exported"
x xdotool keydown ctrl+e || fail "xdotool could not send Ctrl+E"
sleep 0.2
x xdotool keyup e ctrl || true
for ((i = 0; i < 200; i++)); do
  [ -f "$exported" ] && break
  sleep 0.1
done
[ -f "$exported" ] || fail "Ctrl+E wrote no image"
gray_size=$(x identify -format '%m %wx%h' "$exported") || fail "identify cannot read $exported"
[ "$gray_size" = "PNG 2x1" ] || fail "the exported gray image is '$gray_size', not 'PNG 2x1'"
gray_colour="$(channel r),$(channel g),$(channel b)"
gray_alpha=$(channel a)
if [ "$gray_colour" != "129,129,129" ] || [ "$gray_alpha" != 128 ]; then
  fail "the exported gray pixel is $gray_colour alpha $gray_alpha, not 129,129,129 alpha 128"
fi

# Held for a few frames, as a hand would: a press and release of both keys within one frame
# would not count Ctrl as held.
x xdotool keydown ctrl+q || fail "xdotool could not send Ctrl+Q"
sleep 0.2
x xdotool keyup q ctrl || true
finish "Ctrl+Q"

start
kill -TERM "$app_pid"
finish "SIGTERM"

# Another client destroys the window: the editor ends as on a close request. The window is
# looked up again once the editor says it is open: SDL makes it anew for its renderer.
start
wait_for "$work/app.out" 'Window "Tavrel" opened' 20 || fail "the editor did not open its window"
window=$(x xdotool search --name '^Tavrel$' | head -n1) || true
[ -n "$window" ] || fail "no window titled Tavrel"
x "$destroy_window" "$window" || fail "could not destroy the window"
finish "destroying the window"
grep -q 'The window was destroyed from outside' "$work/app.out" || fail "the editor did not see its window go"

# The characters the text fields read, as the real window delivers them; z marks the end.
start "$probe"
wait_for "$work/app.out" '^READY' 20 || fail "the probe showed no frames"
x xdotool windowfocus --sync "$window" 2>/dev/null || true
for key in BackSpace Return KP_Enter Tab Escape ctrl+a Delete z; do
  x xdotool key "$key" || fail "xdotool could not send $key"
  sleep 0.05
done
wait_for "$work/app.out" '^CHAR 122$' 20 || fail "the probe did not receive z"
chars=$(sed -n 's/^CHAR //p' "$work/app.out" | tr '\n' ' ')
[ "$chars" = "8 13 13 122 " ] || fail "typed characters are '$chars', not '8 13 13 122 '"
x xdotool keydown ctrl+q || fail "xdotool could not send Ctrl+Q"
sleep 0.2
x xdotool keyup q ctrl || true
finish "Ctrl+Q in the probe"
echo "PASS: window ${width}x${height}, background $grey, help text $help, Tab lists the hotkeys, nodes placed, wired, panned and selected, a value typed, Ctrl+Shift+E exports $exported_size $exported_colour, a gray image exports $gray_colour alpha $gray_alpha, characters $chars, Ctrl+Q, SIGTERM and destroying the window end it with status 0"
