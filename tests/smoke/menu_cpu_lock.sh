#!/usr/bin/env bash
# The menu measurement measures its own game even while another game runs:
# a second start finds the first one's single-instance lock (in
# XDG_RUNTIME_DIR), hands over to it and ends at once, leaving nothing to
# measure. Here a stand-in for the game takes such a lock, loads (idle for
# $LOADING seconds, then says so as the game does with PLIX_DEBUG) and
# works until it is stopped, and the test holds the caller's lock. Measured
# at its menu, however long it loads, it works. A game that finds another
# one running (here: made to take the test's lock) ends before it has
# loaded: that is no figure, and the measurement fails, saying so.
#   menu_cpu_lock.sh <scripts/menu-cpu.sh>
set -euo pipefail
script=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -m 700 "$dir/runtime"
export XDG_RUNTIME_DIR=$dir/runtime
cat >"$dir/game" <<'GAME'
#!/usr/bin/env bash
exec 9>"${GAME_LOCK:-$XDG_RUNTIME_DIR/game.lock}"
flock -n 9 || exit 0  # another one runs: it was told, and this one ends
sleep "$LOADING"
echo "Resource Loading Time: $((LOADING * 1000))" >&2
mkfifo "$XDG_RUNTIME_DIR/idle"
exec 8<>"$XDG_RUNTIME_DIR/idle"
while :; do
  for ((i = 0; i < 20000; i++)); do :; done
  read -r -t 0.05 -u 8 || true
done
GAME
chmod +x "$dir/game"
# This shell holds the lock for the whole test.
exec 7>"$XDG_RUNTIME_DIR/game.lock"
flock -n 7
# Each measurement has a screen, folders and a lock of its own (the third
# game is sent to the test's): all run at once, each keeping its output
# and exit code.
measure() {
  local name=$1
  shift
  (
    code=0
    env "$@" bash "$script" 2 800x600 "$dir/game" >"$dir/$name.out" 2>&1 || code=$?
    echo "$code" >"$dir/$name.code"
  ) &
}
# Loading at once, and for longer than a fixed wait of 12 s would allow.
measure loading0 LOADING=0
measure loading15 LOADING=15
measure ended LOADING=0 GAME_LOCK="$XDG_RUNTIME_DIR/game.lock"
wait
for loading in 0 15; do
  cat "$dir/loading$loading.out"
  code=$(cat "$dir/loading$loading.code")
  [ "$code" = 0 ] ||
    { echo "FAIL: the game loading for $loading s was not measured, exit code $code"; exit 1; }
  figure=$(awk '/of a core/ { print $(NF - 3) }' "$dir/loading$loading.out")
  figure=${figure%\%}
  awk -v f="$figure" 'BEGIN { exit !(f > 0) }' ||
    { echo "measured nothing: the game loading for $loading s did not run at its menu"; exit 1; }
done
cat "$dir/ended.out"
code=$(cat "$dir/ended.code")
[ "$code" != 0 ] ||
  { echo "FAIL: a game that ended before it had loaded was measured, exit code 0"; exit 1; }
grep -q "ended before it had loaded" "$dir/ended.out" ||
  { echo "FAIL: no line saying the game ended before it had loaded (exit code $code)"; exit 1; }
