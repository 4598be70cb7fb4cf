#!/usr/bin/env bash
# Under a window manager (openbox, which keeps the windows of a desktop not
# shown unmapped): the game minimised, on another desktop, on another
# desktop and minimised, and full screen on another desktop. A second
# start brings it to the front as a pager does: the desktop is switched to
# the game's, its window shown there, and the start told so. The game's
# loop goes on: then SIGTERM ends it within seconds, saved, the lock let
# go. SIGTERM does so too while the game is held in the window system by a
# map never granted. Every wait is for a condition, with a bound.
set -uo pipefail
source "$(dirname "$0")/wm_game_env.sh"

# Waits (up to 120 s) until a command succeeds.
until_true() {
  local end=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$end" ]; do
    eval "$1" && return 0
    sleep 0.1
  done
  eval "$1"
}
# Waits (up to 60 s: seconds are enough, the bound only outlasts a busy
# machine) until process $1 has ended.
ended() {
  local end=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$end" ]; do
    running "$1" || return 0
    sleep 0.1
  done
  ! running "$1"
}
map_state() { xwininfo -id "$1" 2>/dev/null | sed -n 's/.*Map State: *//p'; }
states() { xprop -id "$1" _NET_WM_STATE 2>/dev/null; }
describe() { echo "desktop $(xdotool get_desktop), window $(map_state "$game"), $(states "$game")"; }

registry="$XDG_CONFIG_HOME/VARNOK/Zovad Uda Vodiz/registry.txt"
mkdir -p "$(dirname "$registry")"
[ "$(xdotool get_num_desktops)" -ge 2 ] || xdotool set_num_desktops 2 || fail "openbox keeps one desktop"

# Starts the game, its output in out$1.txt, and waits until it has loaded
# and its window is shown: sets pid and game (the window).
start_game() {
  (cd "$run" && exec "$exe" >"$work/out$1.txt" 2>&1) &
  pid=$!
  loaded "$work/out$1.txt" || fail "$2: the game never finished loading"
  until_true 'game=$(xdotool search --onlyvisible --name "^Zovad Uda Vodiz$" 2>/dev/null | head -1); [ -n "$game" ]' ||
    fail "$2: no game window"
}

# name, the settings' screen mode, what is done to the window before the
# desktop is left (minimise-here: minimised, the desktop kept), and whether
# the start brings it to the front. A window whose state the manager's
# record no longer shows (WM_STATE taken off) is asked for a map openbox
# never grants on another desktop: the game is held in the window system,
# where SIGTERM still ends it.
cases=(
  "minimised 0 minimise-here yes"
  "other-desktop 0 - yes"
  "other-desktop-minimised 0 minimise yes"
  "full-screen-other-desktop 1 - yes"
  "map-never-granted 0 unrecord no"
)
for c in "${cases[@]}"; do
  read -r name mode before front <<<"$c"
  echo "case $name"
  printf 'PlixRegistry 2\n[SOFTWARE\\VARNOK\\Zovad%%20Uda%%20Vodiz]\nScreenMode=dword:%s\nPlixRegistry end\n' "$mode" \
    >"$registry"
  rm -f "$work"/out*.txt
  start_game 1 "$name"
  if [ "$mode" = 1 ]; then
    until_true 'states "$game" | grep -q _NET_WM_STATE_FULLSCREEN' || fail "$name: not full screen: $(describe)"
  fi
  if [ "${before%-here}" = minimise ]; then
    xdotool windowminimize "$game"
    until_true 'states "$game" | grep -q _NET_WM_STATE_HIDDEN' || fail "$name: not minimised: $(describe)"
  fi
  # The player goes to another desktop: the manager unmaps the game's window.
  away=1
  [ "$before" = minimise-here ] && away=0
  xdotool set_desktop "$away"
  until_true '[ "$(xdotool get_desktop)" = "$away" ] && [ "$(map_state "$game")" = IsUnMapped ]' ||
    fail "$name: the game's window is still mapped: $(describe)"
  if [ "$before" = unrecord ]; then
    xprop -id "$game" -remove WM_STATE || fail "$name: WM_STATE could not be taken off"
  fi

  (cd "$run" && exec "$exe" >"$work/out2.txt" 2>&1) &
  second=$!
  extra="$extra $second"
  # What went wrong is told once SIGTERM was tried too.
  wrong=
  until_true 'grep -q "already running" "$work/out2.txt" 2>/dev/null || ! running "$second"'
  if [ "$front" = no ]; then
    # Its loop is held in the window system: only the end counts then.
    grep -q "already running.*does not answer" "$work/out2.txt" ||
      wrong="$wrong; the game was not held by the map: $(grep "already running" "$work/out2.txt")"
  elif ! grep -q "already running.*; it was brought to the front\.$" "$work/out2.txt"; then
    wrong="$wrong; the second start was not told the game came to the front: $(grep "already running" "$work/out2.txt")"
  elif ! ended "$second"; then
    wrong="$wrong; the second start did not end"
  elif ! wait "$second"; then
    wrong="$wrong; the second start's exit code is not 0"
  fi
  # Shown on its own desktop, now the one shown, restored and still full
  # screen where it was.
  if [ "$front" = no ]; then
    :
  elif ! until_true '[ "$(xdotool get_desktop)" = 0 ] && [ "$(map_state "$game")" = IsViewable ]'; then
    wrong="$wrong; the game was not brought to the front: $(describe)"
  elif states "$game" | grep -q _NET_WM_STATE_HIDDEN; then
    wrong="$wrong; still minimised: $(describe)"
  elif [ "$mode" = 1 ] && ! states "$game" | grep -q _NET_WM_STATE_FULLSCREEN; then
    wrong="$wrong; no longer full screen: $(describe)"
  fi
  running "$second" && kill -KILL "$second" && wait "$second" 2>/dev/null

  kill -TERM "$pid"
  if ! ended "$pid"; then
    wrong="$wrong; the game did not end at SIGTERM"
    kill -KILL "$pid"
  elif ! wait "$pid"; then
    wrong="$wrong; the game's exit code at SIGTERM is not 0"
  elif ! grep -q "InProgress=dword:0" "$registry"; then
    wrong="$wrong; the settings were not saved at the end"
  fi
  [ -z "$wrong" ] || fail "$name: ${wrong#; }"
  xdotool set_desktop 0
done
# The lock let go: a start runs the game.
start_game 3 "after the last case"
kill -TERM "$pid"
ended "$pid" || fail "the last start did not end at SIGTERM"
echo "window manager desktop test passed"
