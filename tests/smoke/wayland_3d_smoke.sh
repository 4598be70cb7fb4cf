#!/usr/bin/env bash
# Under Wayland (weston on an Xvfb of its own, as wayland_smoke.sh): 3D
# switched on during a full-screen run, then Alt+Enter to a window and back
# without a crash, and at the end the question whether to keep hardware
# acceleration shown where the player sees it, its answer kept. One run per
# way of switching 3D on: the debug key, whose "Mode Switch" box is answered
# and the game clicked again first, and the options' checkbox (the game's
# own warning, no box of the platform's). Exit code 77 (skipped) when weston
# is not installed or cannot start here, with the reason.
set -uo pipefail
exe=$1
run=$(dirname "$exe")
source "$(dirname "$0")/smoke_env.sh"
source "$(dirname "$0")/weston_env.sh"
registry="$XDG_CONFIG_HOME/VARNOK/Zovad Uda Vodiz/registry.txt"

start_weston "weston" --backend=x11-backend.so --use-pixman --width=1024 --height=768
command -v xwd >/dev/null || fail "xwd (x11-apps) is not installed"
desktop_baseline

# Whether the screen has more ($2 = more) or fewer ($2 = fewer) than $3
# pixels of the colour $1 (as colours prints it): how the game's own
# dialogs are told apart. One look; the count is left in $n.
pixels_now() {
  colours >"$work/now.txt" || return 1
  n=$(awk -v c="$1" '$2 == c { print $1 }' "$work/now.txt")
  n=${n:-0}
  [ "$2" = more ] && [ "$n" -gt "$3" ] && return 0
  [ "$2" = fewer ] && [ "$n" -lt "$3" ]
}

# A digest of the picture in the 160 x 80 rectangle of the screen centred
# on $1, $2 (a 32-bit screen).
look() {
  local x=$(($1 - 80)) y=$(($2 - 40)) header ncolours line
  xwd -root -silent >"$work/look.xwd" 2>/dev/null || return 1
  header=$(od -An -tu4 --endian=big -N4 "$work/look.xwd" | tr -d ' ')
  line=$(od -An -tu4 --endian=big -j48 -N4 "$work/look.xwd" | tr -d ' ')
  ncolours=$(od -An -tu4 --endian=big -j76 -N4 "$work/look.xwd" | tr -d ' ')
  [ "$x" -ge 0 ] || x=0
  [ "$y" -ge 0 ] || y=0
  dd if="$work/look.xwd" iflag=skip_bytes,count_bytes skip=$((header + ncolours * 12 + y * line)) \
    count=$((80 * line)) status=none | od -An -v -tx1 -w"$line" | cut -c $((12 * x + 1))-$((12 * (x + 160))) | md5sum
}

# Waits (up to 120 s) until the picture around $1, $2 is at rest (the same
# in two looks half a second apart: a dialog has come all the way in, the
# menu's building has slid into place), and prints its digest.
settled() {
  local a b end=$((SECONDS + 120))
  b=$(look "$1" "$2")
  while [ "$SECONDS" -lt "$end" ]; do
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.5
    a=$b
    b=$(look "$1" "$2")
    [ "$a" != "$b" ] || { echo "$b"; return 0; }
  done
  return 1
}

# Brings the pointer to $1, $2 where the game sees it too. Weston's X11
# backend follows the X pointer by its relative moves, clamped at the
# screen's edges, and may have started elsewhere than the X pointer (at
# 0, 0 where X had it at the middle): a move to a spot alone could reach the
# game beside it. Through the far corner and then 0, 0 both pointers stand
# at 0, 0 before the move to the spot.
point() {
  xdotool mousemove 1023 767
  xdotool mousemove 0 0
  xdotool mousemove "$1" "$2"
}

# Clicks at $1, $2 once the picture there is at rest, then waits (up to
# 120 s) until the screen has more or fewer pixels of a colour ($3 to $5, as
# pixels_now). A click the game took changes the picture where it was made
# at once (the pointer, a box, a veil); one that left it as it was for a
# while (a box still coming in, a busy machine) is made again, waiting
# twice as long each time before the next.
click() {
  local x=$1 y=$2 before unchanged patience=3 end=$((SECONDS + 120))
  shift 2
  point "$x" "$y"
  before=$(settled "$x" "$y") || return 1
  xdotool click 1
  unchanged=$SECONDS
  while [ "$SECONDS" -lt "$end" ]; do
    kill -0 "$pid" 2>/dev/null || return 1
    pixels_now "$@" && return 0
    if [ "$(look "$x" "$y")" != "$before" ]; then
      unchanged=$SECONDS
    elif [ $((SECONDS - unchanged)) -ge "$patience" ]; then
      echo "(the click at $x, $y changed nothing in $patience s: made again)"
      point "$x" "$y"
      xdotool click 1
      unchanged=$SECONDS patience=$((patience * 2))
    fi
    sleep 0.2
  done
  echo "($n pixels of $1)"
  return 1
}

# Waits (up to 120 s) until the display was made $1 times (the debug lines
# of each start of it).
displays() {
  local end=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$end" ]; do
    [ "$(grep -c '^Application requests' "$work/out.txt")" -ge "$1" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# On the 1024 x 768 screen: the options dialog's frame and the warning's
# shadow over it, each the most frequent colour of its dialog.
optionsFrame=ffa49573
warningShade=ff62594a

# way, the answer to the question at the end (its key), Is3D stored after.
cases=(
  "options Escape none"
  "debug-key Return dword:1"
)
for c in "${cases[@]}"; do
  read -r way answer stored <<<"$c"
  (cd "$run" && exec env -u DISPLAY SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY="$socket" "$exe" >"$work/out.txt" 2>&1) &
  pid=$!
  loaded "$work/out.txt" || fail "$way: the program never finished loading"
  shows full || fail "$way: no full-screen picture"
  xdotool mousemove 1000 700
  case $way in
    debug-key)
      xdotool key ctrl+alt+d
      xdotool key shift+F8
      box shown || fail "$way: no Mode Switch box"
      xdotool key Return
      box gone || fail "$way: the Mode Switch box stayed"
      # The keyboard back to the game: a click on the menu's sand.
      point 300 720
      xdotool click 1
      ;;
    options)
      click 620 490 "$optionsFrame" more 50000 || fail "$way: no options dialog"
      click 348 332 "$warningShade" more 50000 || fail "$way: no warning about the video card"  # 3D Acceleration
      click 506 468 "$warningShade" fewer 1000 || fail "$way: the warning stayed"  # its OK
      click 657 617 "$optionsFrame" fewer 1000 || fail "$way: the options dialog stayed"  # the options' OK
      ;;
  esac
  displays 2 || fail "$way: 3D was not switched on"
  xdotool mousemove 1000 700
  xdotool key alt+Return
  shows window || fail "$way: no picture in a window after Alt+Enter"
  xdotool key alt+Return
  shows full || fail "$way: no full-screen picture after Alt+Enter again"
  xdotool key alt+F4
  box shown || fail "$way: the question about hardware acceleration is not shown"
  xdotool key "$answer"
  end=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$end" ]; do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "$way: the program did not end after the question"
  wait "$pid"
  code=$?
  [ "$code" = 0 ] || fail "$way: exit code $code"
  grep -q "FATAL ERROR\|Fatal Error" "$work/out.txt" && fail "$way: a fatal error was reported"
  now=$(sed -n 's/^Is3D=//p' "$registry")
  [ "${now:-none}" = "$stored" ] || fail "$way: Is3D is ${now:-none}, not $stored"
done
echo "wayland 3D smoke test passed"
