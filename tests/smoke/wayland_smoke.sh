#!/usr/bin/env bash
# Starts the program as a Wayland client of weston, which runs on the test's
# own Xvfb through its X11 backend: keys reach the program through it, and
# its picture (the compositor's own) is read back from the X server. Checks
# that the menu is shown full screen, that Alt+Enter switches to a window
# and back without a crash, each time with the picture shown, and that
# Alt+F4 ends the program cleanly. Exit code 77 (skipped) when weston is not
# installed or cannot start here, with the reason.
set -uo pipefail
exe=$1
run=$(dirname "$exe")
source "$(dirname "$0")/smoke_env.sh"

source "$(dirname "$0")/weston_env.sh"

start_weston "weston" --backend=x11-backend.so --use-pixman --width=1024 --height=768
command -v xwd >/dev/null || fail "xwd (x11-apps) is not installed"

# The colours of the X server's screen (weston's output covers it), one
# line per colour with its pixel count, most frequent first.
colours() {
  xwd -root -silent >"$work/shot.xwd" 2>/dev/null || return 1
  local header ncolours
  header=$(od -An -tu4 --endian=big -N4 "$work/shot.xwd" | tr -d ' ')
  ncolours=$(od -An -tu4 --endian=big -j76 -N4 "$work/shot.xwd" | tr -d ' ')
  tail -c +$((header + ncolours * 12 + 1)) "$work/shot.xwd" | od -An -v -tx4 -w4 | sort | uniq -c | sort -rn
}

# The desktop before the program: weston's background is its most frequent
# colour.
baseline=
end=$((SECONDS + 30))
while [ "$SECONDS" -lt "$end" ]; do
  colours >"$work/desktop.txt" && [ "$(wc -l <"$work/desktop.txt")" -gt 1 ] && { baseline=ok; break; }
  sleep 0.1
done
[ -n "$baseline" ] || fail "weston shows nothing on its X window"
sleep 1  # the desktop's panel drawn
colours >"$work/desktop.txt"
background=$(awk 'NR == 1 { print $2 }' "$work/desktop.txt")
desktopColours=$(wc -l <"$work/desktop.txt")
total=$((1024 * 768))

# Waits (up to 120 s) until the screen shows the program's picture, full
# screen ($1 = full: no background left) or in a window ($1 = window: the
# background around it), with many more colours than the bare desktop.
shows() {
  local bg n
  local end=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$end" ]; do
    kill -0 "$pid" 2>/dev/null || return 1
    if colours >"$work/now.txt"; then
      n=$(wc -l <"$work/now.txt")
      bg=$(awk -v c="$background" '$2 == c { print $1 }' "$work/now.txt")
      bg=${bg:-0}
      if [ "$n" -gt $((desktopColours + 200)) ]; then
        [ "$1" = full ] && [ "$bg" -lt $((total / 100)) ] && return 0
        [ "$1" = window ] && [ "$bg" -gt $((total / 10)) ] && return 0
      fi
    fi
    sleep 0.2
  done
  echo "($n colours, $bg background pixels)"
  return 1
}

(cd "$run" && env -u DISPLAY SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY="$socket" "$exe" >"$work/out.txt" 2>&1) &
pid=$!
loaded "$work/out.txt" || fail "the program never finished loading"
shows full || fail "no full-screen picture"
# Keys go to weston's X window under the pointer, and on to the program.
xdotool mousemove 1000 700
xdotool key alt+Return
shows window || fail "no picture in a window after Alt+Enter"
xdotool key alt+Return
shows full || fail "no full-screen picture after Alt+Enter again"
xdotool key alt+F4
end=$((SECONDS + 30))
while [ "$SECONDS" -lt "$end" ]; do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Alt+F4 did not end the program"
wait "$pid"
code=$?
[ "$code" = 0 ] || fail "exit code $code"
grep -q "FATAL ERROR\|Fatal Error" "$work/out.txt" && fail "a fatal error was reported"
echo "wayland smoke test passed"
