#!/usr/bin/env bash
# Starts the program as a Wayland client of weston's headless backend, whose
# compositor offers no input seat: SDL's video cannot start there. Asked for
# Wayland alone, the program must say which display it tried and why it
# stops, and end with code 1, as with no display at all, never die of a
# signal; asked for Wayland, then X11, it must say so and start on the
# test's X server. Exit code 77 (skipped) when weston is not installed or
# cannot start here, with the reason.
set -uo pipefail
exe=$1
run=$(dirname "$exe")
source "$(dirname "$0")/smoke_env.sh"

source "$(dirname "$0")/weston_env.sh"

start_weston "weston's headless backend" --backend=headless-backend.so

(cd "$run" && env -u DISPLAY SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY="$socket" timeout 120 "$exe" >"$work/out.txt" 2>&1)
code=$?
[ "$code" = 1 ] || fail "exit code $code, not 1"
grep -q "No display could be opened at WAYLAND_DISPLAY=$socket (.*no input seat" "$work/out.txt" ||
  fail "no message naming the Wayland display and why"

(cd "$run" && exec env SDL_VIDEODRIVER=wayland,x11 WAYLAND_DISPLAY="$socket" "$exe" >"$work/out.txt" 2>&1) &
pid=$!
loaded "$work/out.txt" || fail "the program did not start on X11 instead"
grep -q "The Wayland display at WAYLAND_DISPLAY=$socket offers no input seat.*: trying x11 instead" "$work/out.txt" ||
  fail "no line saying X11 was tried instead"
echo "wayland headless test passed"
