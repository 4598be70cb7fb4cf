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
# Loading at once, and for longer than a fixed wait of 12 s would allow.
for loading in 0 15; do
  out=$(LOADING=$loading bash "$script" 2 800x600 "$dir/game")
  echo "$out"
  figure=$(awk '/of a core/ { print $(NF - 3) }' <<<"$out")
  figure=${figure%\%}
  awk -v f="$figure" 'BEGIN { exit !(f > 0) }' ||
    { echo "measured nothing: the game loading for $loading s did not run at its menu"; exit 1; }
done
code=0
out=$(GAME_LOCK=$XDG_RUNTIME_DIR/game.lock LOADING=0 bash "$script" 2 800x600 "$dir/game" 2>&1) || code=$?
echo "$out"
[ "$code" != 0 ] ||
  { echo "FAIL: a game that ended before it had loaded was measured, exit code 0"; exit 1; }
grep -q "ended before it had loaded" <<<"$out" ||
  { echo "FAIL: no line saying the game ended before it had loaded (exit code $code)"; exit 1; }
