#!/usr/bin/env bash
# Under a window manager (openbox): a start beside a stopped game says so
# in a box, and the box stays above the game once that is continued and
# raised, the game in a window and full screen as a player's settings say
# (openbox stacks a focused full-screen window above "above" windows), with
# other windows listed before the game's that are not the game's. Every
# wait is for a condition, with a bound.
set -uo pipefail
source "$(dirname "$0")/wm_game_env.sh"

# Waits until a command succeeds, as long as the process $2 (if given)
# that brings it about runs (awaits).
until_true() { awaits "${2:-}" "$1"; }
# The visible windows named $1, bottom to top as the manager stacks them.
stacked() {
  local w
  for w in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,/ /g'); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && echo $((w))
  done
}
# Asks the processes to end and waits until they have.
end_all() {
  local p
  for p in "$@"; do kill -CONT "$p" 2>/dev/null; kill "$p" 2>/dev/null; done
  for p in "$@"; do until_true "! running $p" || fail "process $p did not end"; done
}

command -v xlogo >/dev/null || fail "xlogo (x11-apps) is not installed"
# Sets a property of a decoy: name, property, format, value.
decoy() { xprop -id "$(stacked "decoy-$1")" -f "$2" "$3" -set "$2" "$4" || fail "decoy-$1 has no $2"; }
# Windows the manager lists before the next game's, none of them that
# game's: one that names no process, one of another process, and one that
# names the game's process on another machine (set as each game starts).
# Made once the manager has taken a window: one mapped as it starts up may
# be left unmapped.
make_decoys() {
  local d
  for d in unnamed other elsewhere; do
    xlogo -title "decoy-$d" >/dev/null 2>&1 &
    extra="$extra $!"
    [ "$d" = other ] && other=$!
    until_true '[ -n "$(stacked decoy-$d)" ]' "$!" || fail "no window decoy-$d"
  done
  xprop -id "$(stacked decoy-unnamed)" -remove _NET_WM_PID || fail "decoy-unnamed keeps its _NET_WM_PID"
  decoy other _NET_WM_PID 32c "$other"
  decoy other WM_CLIENT_MACHINE 8s "$(uname -n)"
  decoy elsewhere WM_CLIENT_MACHINE 8s elsewhere.invalid
}

registry="$XDG_CONFIG_HOME/VARNOK/Zovad Uda Vodiz/registry.txt"
mkdir -p "$(dirname "$registry")"
# name, the settings' screen mode, and whether the manager shows the game
# full screen.
cases=(
  "windowed 0 no"
  "full-screen 1 yes"
)
for c in "${cases[@]}"; do
  read -r name mode full <<<"$c"
  echo "case $name"
  printf 'PlixRegistry 2\n[SOFTWARE\\VARNOK\\Zovad%%20Uda%%20Vodiz]\nScreenMode=dword:%s\nPlixRegistry end\n' "$mode" \
    >"$registry"
  rm -f "$work"/out*.txt
  (cd "$run" && exec "$exe" >"$work/out1.txt" 2>&1) &
  pid=$!
  loaded "$work/out1.txt" || fail "$name: the game never finished loading"
  until_true '[ -n "$(stacked "Zovad Uda Vodiz")" ]' "$pid" || fail "$name: no game window"
  game=$(stacked 'Zovad Uda Vodiz' | head -1)
  fullscreen='xprop -id "$game" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN'
  if [ "$full" = yes ]; then
    until_true "$fullscreen" "$pid" || fail "$name: the game is not full screen: $(xprop -id "$game" _NET_WM_STATE)"
  elif eval "$fullscreen"; then
    fail "$name: the game is full screen"
  fi
  [ -n "$(stacked decoy-elsewhere)" ] && decoy elsewhere _NET_WM_PID 32c "$pid"
  kill -STOP "$pid"
  (cd "$run" && exec "$exe" >"$work/out2.txt" 2>&1) &
  start=$!
  extra="$extra $start"
  until_true '[ "$(stacked "FATAL ERROR" | wc -l)" = 1 ]' "$start"
  [ "$(stacked "FATAL ERROR" | wc -l)" = 1 ] || fail "$name: the start beside the stopped game shows no box"
  box=$(stacked 'FATAL ERROR')
  kill -CONT "$pid"
  # The game goes on and its window is raised, as the game raises itself.
  timeout "$hang" xdotool windowactivate --sync "$game" 2>/dev/null || fail "$name: the game's window could not be raised"
  # Still above it as the manager settles.
  for i in $(seq 10); do
    last=
    for w in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,/ /g'); do
      [ $((w)) = "$game" ] && last=game
      [ $((w)) = "$box" ] && last=box
    done
    [ "$last" = box ] || fail "$name: the game's window is above the start's box: $(xprop -root _NET_CLIENT_LIST_STACKING)"
    sleep 0.1
  done
  echo "$name: the start's box stays above the game"
  end_all "$pid" "$start"
  [ -n "$(stacked decoy-elsewhere)" ] || make_decoys
done
