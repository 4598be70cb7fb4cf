#!/usr/bin/env bash
# Starts the program as a Wayland client of weston (on the test's own Xvfb,
# as wayland_smoke.sh), then ends weston, the compositor: with its display
# gone the program must end within seconds by itself, saying why, with its
# settings saved (the mark of a run in progress taken off) and exit code 0;
# again with SIGTERM sent just after weston went. Both runs are clients of
# one weston at once, each with settings, data and runtime folders of its
# own (its own single-instance lock, nothing to hand over to the other).
# Exit code 77 (skipped) when weston is not installed or cannot start here,
# with the reason.
set -uo pipefail
exe=$1
run=$(dirname "$exe")
source "$(dirname "$0")/smoke_env.sh"
source "$(dirname "$0")/weston_env.sh"
hows=(alone sigterm)
declare -A pids

# Every program's output, named, with weston's log.
fail() {
  local how
  echo "FAIL: $*"
  for how in "${hows[@]}"; do echo "--- program output ($how)"; cat "$work/$how/out.txt" 2>/dev/null; done
  echo "--- weston's log"; tail -n 30 "$work/weston.txt" 2>/dev/null
  exit 1
}

registry() { echo "$work/$1/config/VARNOK/Zovad Uda Vodiz/registry.txt"; }

start_weston "weston" --backend=x11-backend.so --use-pixman --width=1024 --height=768
for how in "${hows[@]}"; do
  mkdir -p "$work/$how/config" "$work/$how/data" "$work/$how/runtime"
  chmod 700 "$work/$how/runtime"
  # weston's socket by its full path: the runtime folder is the run's own.
  (cd "$run" && exec env -u DISPLAY SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/$socket" \
    XDG_CONFIG_HOME="$work/$how/config" XDG_DATA_HOME="$work/$how/data" XDG_RUNTIME_DIR="$work/$how/runtime" \
    "$exe" >"$work/$how/out.txt" 2>&1) &
  pids[$how]=$!
  pid="$pid ${pids[$how]}"
done
for how in "${hows[@]}"; do
  pid=${pids[$how]} loaded "$work/$how/out.txt" || fail "the program never finished loading ($how)"
  grep -q "InProgress=dword:1" "$(registry "$how")" || fail "no mark of a run in progress ($how)"
done
kill "$weston"
sleep 0.05
kill -TERM "${pids[sigterm]}"
# Seconds are enough; the bound only has to outlast a busy machine.
end=$((SECONDS + 60))
while [ "$SECONDS" -lt "$end" ]; do
  running "${pids[alone]}" || running "${pids[sigterm]}" || break
  sleep 0.1
done
for how in "${hows[@]}"; do
  running "${pids[$how]}" && fail "the program did not end after its compositor went ($how)"
  wait "${pids[$how]}"
  code=$?
  [ "$code" = 0 ] || fail "exit code $code ($how)"
  [ "$how" = alone ] && { grep -q "The connection to the display was lost" "$work/$how/out.txt" ||
    fail "no line saying the display was lost"; }
  grep -q "InProgress=dword:0" "$(registry "$how")" || fail "the settings were not saved at the end ($how)"
done
wait "$weston" 2>/dev/null
echo "wayland compositor gone test passed"
