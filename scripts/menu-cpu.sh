#!/usr/bin/env bash
# The game's share of a core at the main menu: each build given is started
# in turn on its own virtual screen with a fresh player folder, left until
# the menu has slid in, then the CPU time its process uses over the
# measured seconds is read from /proc. Run the builds to compare in one
# go, on a machine otherwise quiet.
#   scripts/menu-cpu.sh [seconds] [screen WxH] [zovad binary ...]
# (defaults: 20 s, 800x600, build/release/run/zovad)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
screen=${2:-800x600}
shift $(( $# > 2 ? 2 : $# ))
binaries=("$@")
[ ${#binaries[@]} -gt 0 ] || binaries=(build/release/run/zovad)
command -v xvfb-run >/dev/null || { echo "xvfb-run is needed (apt-get install xvfb)"; exit 1; }

measure() {
  local binary=$1 home
  home=$(mktemp -d)
  # On its own display; the clock ticks of the process before and after.
  XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config SDL_AUDIODRIVER=dummy \
    xvfb-run -a -s "-screen 0 ${screen}x24" bash -c '
      cd "$(dirname "$1")"
      "./$(basename "$1")" >/dev/null 2>&1 &
      pid=$!
      sleep 12  # the splash, the loading and the menu sliding in
      ticks() { awk "{print \$14 + \$15}" /proc/$pid/stat; }
      before=$(ticks)
      sleep "$2"
      after=$(ticks)
      kill -TERM $pid; wait $pid 2>/dev/null || true
      echo $(( after - before ))' _ "$(realpath "$binary")" "$seconds" > "$home/ticks"
  local ticks hz
  ticks=$(cat "$home/ticks")
  hz=$(getconf CLK_TCK)
  awk -v t="$ticks" -v hz="$hz" -v s="$seconds" -v b="$binary" \
    'BEGIN { printf "%-40s %5.1f%% of a core\n", b, 100 * t / hz / s }'
  rm -rf "$home"
}

for b in "${binaries[@]}"; do measure "$b"; done
