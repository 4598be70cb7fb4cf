#!/usr/bin/env bash
# Under a window manager (openbox): a start beside a stopped game (in a
# window) says so in a box, and the box stays above the game once that is
# continued and raised. Every wait is for a condition, with a bound.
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
# The visible windows named $1, bottom to top as the manager stacks them.
stacked() {
  local w
  for w in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,/ /g'); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && echo $((w))
  done
}

# In a window, as a player's settings may say.
registry="$XDG_CONFIG_HOME/VARNOK/Zovad Uda Vodiz/registry.txt"
mkdir -p "$(dirname "$registry")"
printf 'PlixRegistry 2\n[SOFTWARE\\VARNOK\\Zovad%%20Uda%%20Vodiz]\nScreenMode=dword:0\nPlixRegistry end\n' >"$registry"
(cd "$run" && exec "$exe" >"$work/out1.txt" 2>&1) &
pid=$!
loaded "$work/out1.txt" || fail "the game never finished loading"
game=$(stacked 'Zovad Uda Vodiz' | head -1)
[ -n "$game" ] || fail "no game window"
kill -STOP "$pid"
(cd "$run" && exec "$exe" >"$work/out2.txt" 2>&1) &
start=$!
extra="$extra $start"
until_true '[ "$(stacked "FATAL ERROR" | wc -l)" = 1 ]' || fail "the start beside the stopped game shows no box"
box=$(stacked 'FATAL ERROR')
kill -CONT "$pid"
# The game goes on and its window is raised, as the game raises itself.
timeout 120 xdotool windowactivate --sync "$game" 2>/dev/null || fail "the game's window could not be raised"
# Still above it as the manager settles.
for i in $(seq 10); do
  last=
  for w in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,/ /g'); do
    [ $((w)) = "$game" ] && last=game
    [ $((w)) = "$box" ] && last=box
  done
  [ "$last" = box ] || fail "the game's window is above the start's box: $(xprop -root _NET_CLIENT_LIST_STACKING)"
  sleep 0.1
done
echo "the start's box stays above the game"
