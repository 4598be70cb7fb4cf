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

desktop_baseline

(cd "$run" && exec env -u DISPLAY SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY="$socket" "$exe" >"$work/out.txt" 2>&1) &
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
