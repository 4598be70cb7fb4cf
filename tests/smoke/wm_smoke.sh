#!/usr/bin/env bash
# The program under a window manager (openbox) on an X server of its own:
# the window the manager frames and the player moves comes back with its
# frame at the same place, wholly on the screen, after each of five switches
# to full screen and back (Alt+Enter) and after a start anew; after a move
# it shows its whole picture. Every wait is for a condition, with a bound.
set -uo pipefail
source "$(dirname "$0")/wm_game_env.sh"
command -v xwd >/dev/null || fail "xwd (x11-apps) is not installed"

start() {
  (cd "$run" && exec "$exe" >"$work/out$1.txt" 2>&1) &
  pid=$!
}

# The program's visible window and its frame: sets W (the window), CX, CY,
# CW, CH (its client area) and FX, FY, FW, FH (the frame around it: the
# client area where the manager put none).
geometry() {
  W=$(xdotool search --onlyvisible --name '^Zovad Uda Vodiz$' 2>/dev/null | head -1)
  [ -n "$W" ] || return 1
  local info extents l=0 r=0 t=0 b=0
  info=$(xwininfo -id "$W" 2>/dev/null) || return 1
  CX=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  CY=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  CW=$(sed -n 's/.*Width: *//p' <<<"$info")
  CH=$(sed -n 's/.*Height: *//p' <<<"$info")
  [ -n "$CX" ] && [ -n "$CY" ] && [ -n "$CW" ] && [ -n "$CH" ] || return 1
  extents=$(xprop -id "$W" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$extents" ] && IFS=, read -r l r t b <<<"$extents"
  FX=$((CX - l)) FY=$((CY - t)) FW=$((CW + l + r)) FH=$((CH + t + b))
}

# Waits while the program runs until the window meets a condition on
# those values (awaits).
window() {
  local cond=$1
  awaits "$pid" 'geometry && eval "$cond"'
}

# A digest of what the window shows now.
picture() { xwd -id "$W" -silent 2>/dev/null | md5sum; }

# Waits (up to 120 s) until the framed window has shown two new pictures:
# the program has then gone once more round its loop since it could see
# the frame, and placed the window by it. A player moves a window once the
# game shows in it; a move before would race that placement.
settled() {
  local end=$((SECONDS + 120)) last now new=0
  last=$(picture)
  while [ "$SECONDS" -lt "$end" ] && [ "$new" -lt 2 ]; do
    sleep 0.05
    now=$(picture)
    [ "$now" != "$last" ] && new=$((new + 1)) last=$now
  done
  [ "$new" -ge 2 ]
}

describe() { geometry && echo "client ${CW}x$CH at $CX,$CY, frame ${FW}x$FH at $FX,$FY" || echo "no window"; }

read -r dw dh <<<"$(xdotool getdisplaygeometry)"
fullscreen='[ "$CX" = 0 ] && [ "$CY" = 0 ] && [ "$CW" = "$dw" ] && [ "$CH" = "$dh" ]'
# A framed window of the game's size (the frame is there once the manager
# has put it there).
framed='[ "$CW" = 800 ] && [ "$CH" = 600 ] && [ "$FH" -gt 600 ]'
onscreen() { [ "$FX" -ge 0 ] && [ "$FY" -ge 0 ] && [ $((FX + FW)) -le "$dw" ] && [ $((FY + FH)) -le "$dh" ]; }

start 1
window "$fullscreen" || fail "not full screen at first: $(describe)"
loaded "$work/out1.txt" || fail "the first run never finished loading"
xdotool key alt+Return
window "$framed" || fail "no framed 800x600 window after Alt+Enter: $(describe)"
onscreen || fail "the first window is not wholly on the screen: $(describe)"
settled || fail "the first window shows no moving picture: $(describe)"

# The player moves it (the manager moves the frame), somewhere near the
# bottom left.
x=37 y=$((dh - FH - 30))
xdotool windowmove "$W" "$x" "$y"
window '[ "$FX" = "$x" ] && [ "$FY" = "$y" ]' || fail "the manager did not move the window to $x,$y: $(describe)"

for trip in 1 2 3 4 5; do
  xdotool key alt+Return
  window "$fullscreen" || fail "round trip $trip: no full screen: $(describe)"
  xdotool key alt+Return
  window "$framed" || fail "round trip $trip: no framed window: $(describe)"
  # Where the frame stands once the manager and the program are done.
  window '[ "$FX" = "$x" ] && [ "$FY" = "$y" ]' ||
    fail "round trip $trip: the frame is not back at $x,$y: $(describe)"
  onscreen || fail "round trip $trip: not wholly on the screen: $(describe)"
done

# Closed in a window and started again: there once more.
xdotool key alt+F4
end=$((SECONDS + 60))
while [ "$SECONDS" -lt "$end" ]; do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the first run did not end"
wait "$pid" || fail "the first run ended with $?"
start 2
window "$framed" || fail "the second run has no framed window: $(describe)"
window '[ "$FX" = "$x" ] && [ "$FY" = "$y" ]' || fail "started again, the frame is not at $x,$y: $(describe)"
onscreen || fail "started again, not wholly on the screen: $(describe)"
echo "window manager smoke test passed"
