#!/usr/bin/env bash
# Starts the program as a Wayland client of weston (on the test's own Xvfb,
# as wayland_smoke.sh), then ends weston, the compositor: with its display
# gone the program must end within seconds by itself, saying why, with its
# settings saved (the mark of a run in progress taken off) and exit code 0;
# again with SIGTERM sent just after weston went. Exit code 77 (skipped)
# when weston is not installed or cannot start here, with the reason.
set -uo pipefail
exe=$1
run=$(dirname "$exe")
source "$(dirname "$0")/smoke_env.sh"
source "$(dirname "$0")/weston_env.sh"
registry="$XDG_CONFIG_HOME/VARNOK/Zovad Uda Vodiz/registry.txt"

for how in alone sigterm; do
  # What the run before left: weston's socket, the program's output.
  rm -f "$XDG_RUNTIME_DIR/plix-wayland-$$" "$XDG_RUNTIME_DIR/plix-wayland-$$.lock" "$work/out.txt"
  start_weston "weston" --backend=x11-backend.so --use-pixman --width=1024 --height=768
  (cd "$run" && exec env -u DISPLAY SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY="$socket" "$exe" >"$work/out.txt" 2>&1) &
  pid=$!
  loaded "$work/out.txt" || fail "the program never finished loading ($how)"
  grep -q "InProgress=dword:1" "$registry" || fail "no mark of a run in progress ($how)"
  kill "$weston"
  [ "$how" = sigterm ] && { sleep 0.05; kill -TERM "$pid"; }
  # Seconds are enough; the bound only has to outlast a busy machine.
  end=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$end" ]; do running "$pid" || break; sleep 0.1; done
  running "$pid" && fail "the program did not end after its compositor went ($how)"
  wait "$pid"
  code=$?
  [ "$code" = 0 ] || fail "exit code $code ($how)"
  [ "$how" = alone ] && { grep -q "The connection to the display was lost" "$work/out.txt" ||
    fail "no line saying the display was lost"; }
  grep -q "InProgress=dword:0" "$registry" || fail "the settings were not saved at the end ($how)"
  wait "$weston" 2>/dev/null
  extra=
done
echo "wayland compositor gone test passed"
