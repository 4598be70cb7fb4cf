#!/usr/bin/env bash
# The program at its main menu on an X server of its own, and then the
# display goes: the X server killed, the window killed by the window system
# (xkill), or the X server stopped (kill -STOP) and the program sent
# SIGTERM. Each time the program must end within seconds by itself, not by
# a signal, with its settings saved (the mark of a run in progress taken
# off) and the lock let go: a start after it runs the game. Where the
# display went away it says so.
set -uo pipefail
exe=$1
run=$(dirname "$exe")
source "$(dirname "$0")/smoke_env.sh"
hows=(server xkill frozen)

stopped=
fail() {
  # A stopped server would outlast the test.
  [ -n "$stopped" ] && kill -CONT "$stopped" 2>/dev/null
  echo "FAIL: $*"
  for f in "$work"/*/out*.txt; do echo "--- $f"; tail -n 20 "$f"; done
  exit 1
}

registry() { echo "$work/$1/config/VARNOK/Zovad Uda Vodiz/registry.txt"; }

# An X server of the case's own, killed or stopped under the program; its
# number in $display, its process in $server.
own_server() {
  local file=$work/$1/display
  exec 3>"$file"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  server=$!
  exec 3>&-
  extra="$extra $server"
  awaits "$server" '[ -s "$file" ]' || fail "no X server for $1"
  display=:$(head -1 "$file")
}

# Starts the game of case $1 on display $2 with its own folders, its output
# in out$3.txt.
start() {
  (cd "$run" && exec env DISPLAY="$2" XDG_CONFIG_HOME="$work/$1/config" XDG_DATA_HOME="$work/$1/data" \
    XDG_RUNTIME_DIR="$work/$1/runtime" "$exe" >"$work/$1/out$3.txt" 2>&1) &
  pid=$!
}

# Waits until $pid has ended (seconds; a program that hangs never does);
# false when it has not.
ended() { awaits "" '! running "$pid"'; }

for how in "${hows[@]}"; do
  mkdir -p "$work/$how/config" "$work/$how/data" "$work/$how/runtime"
  chmod 700 "$work/$how/runtime"
  own_server "$how"
  start "$how" "$display" 1
  loaded "$work/$how/out1.txt" || fail "the program never finished loading ($how)"
  grep -q "InProgress=dword:1" "$(registry "$how")" || fail "no mark of a run in progress ($how)"
  case $how in
    server) kill "$server" ;;
    xkill)
      window=
      awaits "$pid" 'window=$(DISPLAY=$display xdotool search --onlyvisible --name "^Zovad Uda Vodiz\$" 2>/dev/null | head -1)
                     [ -n "$window" ]' || fail "no window to kill"
      DISPLAY=$display xkill -id "$window" >/dev/null || fail "xkill failed"
      ;;
    frozen)
      kill -STOP "$server"
      stopped=$server
      kill -TERM "$pid"
      ;;
  esac
  ended || fail "the program did not end ($how)"
  wait "$pid"
  code=$?
  [ "$how" = frozen ] && kill -CONT "$server" && stopped=
  kill "$server" 2>/dev/null
  [ "$code" = 0 ] || fail "exit code $code ($how)"
  if [ "$how" != frozen ]; then
    grep -q "The connection to the display was lost" "$work/$how/out1.txt" ||
      fail "no line saying the display was lost ($how)"
  fi
  grep -q "InProgress=dword:0" "$(registry "$how")" || fail "the settings were not saved at the end ($how)"
  # The lock let go: a start now runs the game, and ends at SIGTERM.
  start "$how" "$DISPLAY" 2
  loaded "$work/$how/out2.txt" || fail "a start after the end did not run the game ($how)"
  kill -TERM "$pid"
  ended || fail "the second start did not end at SIGTERM ($how)"
  wait "$pid"
  code=$?
  [ "$code" = 0 ] || fail "the second start's exit code $code ($how)"
done
echo "x display gone test passed"
