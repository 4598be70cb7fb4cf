#!/usr/bin/env bash
# The game's share of a core at the main menu: each build given is started
# in turn on its own virtual screen with a fresh player folder and a
# single-instance lock of its own, left until it says it has loaded (its
# debug text) and the menu has slid in, then
# the CPU time its process uses over the measured seconds is read from
# /proc; one that ends before it has loaded fails the run, saying so. Run
# the builds to compare in one go, on a machine otherwise quiet. A fresh
# player's game starts full screen (the picture scaled to the whole
# virtual screen); --windowed starts it in a window,
# --full-screen says the default. --day measures a busy story day instead
# of the menu: day 42, from the starting players of
# the demo recorded on it, begun by clicks (Story Mode, the uncle's note,
# Play) and left to run unattended while its customers come and go.
# (Recorded demos replay in the window mode they were recorded in.) A
# window is measured on a screen larger than the 800 x 600 picture: on one
# no larger, the game starts full screen. A shared machine gives the same
# build figures a third apart from one start to the next: --rounds N
# measures every build N times, the order turned about each round, and
# ends with each build's median.
#   scripts/menu-cpu.sh [--full-screen|--windowed] [--day] [--rounds N] [seconds] [screen WxH] [zovad binary ...]
# (defaults: full screen, the menu, one round, 20 s, 800x600 full screen
# and 1024x768 windowed, build/release/run/zovad)
set -euo pipefail
cd "$(dirname "$0")/.."
full=1 day=0 rounds=1
while [ $# -gt 0 ]; do
  case $1 in
    --full-screen) full=1; shift ;;
    --windowed) full=0; shift ;;
    --day) day=1; shift ;;
    --rounds)
      [[ ${2:-} =~ ^[1-9][0-9]?$ ]] || { echo "--rounds takes a number of rounds from 1 to 99, not '${2:-}'"; exit 1; }
      rounds=$2; shift 2 ;;
    *) break ;;
  esac
done
seconds=${1:-20}
if [ $full = 1 ]; then screen=${2:-800x600}; else screen=${2:-1024x768}; fi
shift $(( $# > 2 ? 2 : $# ))
[[ $screen =~ ^[0-9]+x[0-9]+$ ]] || { echo "the screen is given as WxH, such as 1920x1080, not '$screen'"; exit 1; }
if [ $full = 0 ] && { [ "${screen%x*}" -le 800 ] || [ "${screen#*x}" -le 600 ]; }; then
  echo "--windowed needs a screen larger than 800x600 (the game starts full screen on $screen)"
  exit 1
fi
binaries=("$@")
[ ${#binaries[@]} -gt 0 ] || binaries=(build/release/run/zovad)
command -v xvfb-run >/dev/null || { echo "xvfb-run is needed (apt-get install xvfb)"; exit 1; }
[ $day = 0 ] || command -v xdotool >/dev/null || { echo "xdotool is needed (apt-get install xdotool)"; exit 1; }
# The clicks find the picture where full screen puts it.
[ $day = 0 ] || [ $full = 1 ] || { echo "--day is measured full screen"; exit 1; }
# Where a point of the 800 x 600 picture is on the screen: centred and
# scaled to fit.
sw=${screen%x*} sh=${screen#*x}
clicks=()
if [ $day = 1 ]; then
  for p in 290,120 459,312 714,541; do
    clicks+=("$(awk -v p=$p -v w=$sw -v h=$sh 'BEGIN {
      split(p, a, ","); s = w / 800 < h / 600 ? w / 800 : h / 600
      printf "%d,%d", (w - 800 * s) / 2 + a[1] * s, (h - 600 * s) / 2 + a[2] * s }')")
  done
fi

measure() {
  local binary=$1 home
  home=$(mktemp -d)
  # Run in a subshell ($(measure ...)): the folder goes also when a step fails.
  # shellcheck disable=SC2064
  trap "rm -rf -- $(printf %q "$home")" EXIT
  local settings="$home/config/VARNOK/Zovad Uda Vodiz"
  mkdir -p "$settings"
  printf 'PlixRegistry 1\n[SOFTWARE\\VARNOK\\Zovad%%20Uda%%20Vodiz]\nScreenMode=dword:%d\n' $full \
    > "$settings/registry.txt"
  if [ $day = 1 ]; then
    mkdir -p "$home/data/VARNOK/Zovad Uda Vodiz"
    cp demos/area6-day42.start "$home/data/VARNOK/Zovad Uda Vodiz/profdatavx.bin"
  fi
  # Its own data folder holds its own single-instance lock: a game already
  # running on the player's would have this one hand over to it and end at
  # once. Its socket goes in a runtime folder of its own.
  mkdir -m 700 "$home/runtime"
  # On its own display; the clock ticks of the process before and after.
  XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/runtime SDL_AUDIODRIVER=dummy \
    xvfb-run -a -s "-screen 0 ${screen}x24" bash -c '
      cd "$(dirname "$1")"
      # Its debug text says when loading is over, however long that took.
      : >"$3"
      PLIX_DEBUG=1 "./$(basename "$1")" >/dev/null 2>"$3" &
      pid=$!
      end=$((SECONDS + 300))
      until grep -q "^Resource Loading Time:" "$3"; do
        if ! kill -0 $pid 2>/dev/null; then
          wait $pid && code=0 || code=$?
          echo "$1 ended before it had loaded (exit code $code): nothing to measure; its last lines:" >&2
          tail -n 20 "$3" >&2
          exit 1
        fi
        [ $SECONDS -lt $end ] || { echo "$1 had not loaded after 300 s" >&2; kill -KILL $pid; exit 1; }
        sleep 0.1
      done
      sleep 3  # the menu sliding in (one second of updates)
      for c in "${@:4}"; do
        xdotool mousemove ${c%,*} ${c#*,} click 1
        sleep 4
      done
      [ $# -lt 4 ] || sleep 4  # the day under way
      ticks() { awk "{print \$14 + \$15}" /proc/$pid/stat; }
      before=$(ticks)
      sleep "$2"
      after=$(ticks)
      # Asked to close; a game that waits on a question is stopped.
      kill -TERM $pid
      for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 $pid 2>/dev/null || break; sleep 0.5; done
      kill -KILL $pid 2>/dev/null || true
      wait $pid 2>/dev/null || true
      echo $(( after - before ))' _ "$(realpath "$binary")" "$seconds" "$home/debug.txt" "${clicks[@]}" > "$home/ticks" || exit 1
  local ticks hz
  ticks=$(cat "$home/ticks")
  hz=$(getconf CLK_TCK)
  awk -v t="$ticks" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f\n", 100 * t / hz / s }'
  rm -rf "$home"
}

declare -A figures
for ((round = 1; round <= rounds; round++)); do
  order=("${binaries[@]}")
  if ((round % 2 == 0)); then
    order=()
    for ((i = ${#binaries[@]} - 1; i >= 0; i--)); do order+=("${binaries[i]}"); done
  fi
  for b in "${order[@]}"; do
    # A build that was not measured fails the whole run: 0 % would pass
    # for a figure.
    figure=$(measure "$b") || { echo "$b was not measured (why above); no figures" >&2; exit 1; }
    figures[$b]="${figures[$b]:-} $figure"
    printf '%-40s %5.1f%% of a core\n' "$b" "$figure"
  done
done
if ((rounds > 1)); then
  for b in "${binaries[@]}"; do
    # shellcheck disable=SC2086
    printf '%s\n' ${figures[$b]} | sort -n | awk -v b="$b" -v all="${figures[$b]# }" \
      '{ f[NR] = $1 } END { m = NR % 2 ? f[(NR + 1) / 2] : (f[NR / 2] + f[NR / 2 + 1]) / 2
        printf "%-40s %5.1f%% of a core, the median of %d rounds (%s)\n", b, m, NR, all }'
  done
fi
