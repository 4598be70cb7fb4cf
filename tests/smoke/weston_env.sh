# Sourced by the Wayland smoke tests after smoke_env.sh: fail;
# start_weston <what it is> <weston's backend options...>, which starts weston
# on a socket of the test's own ($socket) or skips the test (exit 77) with
# the reason where weston is missing or cannot start here; and the looks at
# weston's picture on the X server (colours, desktop_baseline, shows, box).

fail() {
  echo "FAIL: $*"
  echo "--- program output"; cat "$work/out.txt" 2>/dev/null
  echo "--- weston's log"; tail -n 30 "$work/weston.txt" 2>/dev/null
  exit 1
}

start_weston() {
  local what=$1
  shift
  command -v weston >/dev/null || { echo "SKIP: weston is not installed"; exit 77; }
  socket=plix-wayland-$$
  weston "$@" --socket="$socket" --no-config --idle-time=0 >"$work/weston.txt" 2>&1 &
  weston=$!
  extra="$extra $weston"
  if ! awaits "$weston" '[ -S "$XDG_RUNTIME_DIR/$socket" ]'; then
    echo "SKIP: $what did not start here:"
    tail -n 20 "$work/weston.txt"
    exit 77
  fi
}

# The colours of the X server's screen (weston's output covers it), one
# line per colour with its pixel count, most frequent first.
colours() {
  xwd -root -silent >"$work/shot.xwd" 2>/dev/null || return 1
  local header ncolours
  header=$(od -An -tu4 --endian=big -N4 "$work/shot.xwd" | tr -d ' ')
  ncolours=$(od -An -tu4 --endian=big -j76 -N4 "$work/shot.xwd" | tr -d ' ')
  tail -c +$((header + ncolours * 12 + 1)) "$work/shot.xwd" | od -An -v -tx4 -w4 | sort | uniq -c | sort -rn
}

# The desktop before the program: weston's background is its most frequent
# colour ($background, with $desktopColours colours in all, of $total
# pixels).
desktop_baseline() {
  local baseline=
  local end=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$end" ]; do
    colours >"$work/desktop.txt" && [ "$(wc -l <"$work/desktop.txt")" -gt 1 ] && { baseline=ok; break; }
    sleep 0.1
  done
  [ -n "$baseline" ] || fail "weston shows nothing on its X window"
  sleep 1  # the desktop's panel drawn
  colours >"$work/desktop.txt"
  background=$(awk 'NR == 1 { print $2 }' "$work/desktop.txt")
  desktopColours=$(wc -l <"$work/desktop.txt")
  total=$((1024 * 768))
}

# Waits (up to 120 s) until the screen shows the program's picture, full
# screen ($1 = full: no background left) or in a window ($1 = window: the
# background around it), with many more colours than the bare desktop.
shows() {
  local bg n
  local end=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$end" ]; do
    kill -0 "$pid" 2>/dev/null || return 1
    if colours >"$work/now.txt"; then
      n=$(wc -l <"$work/now.txt")
      bg=$(awk -v c="$background" '$2 == c { print $1 }' "$work/now.txt")
      bg=${bg:-0}
      if [ "$n" -gt $((desktopColours + 200)) ]; then
        [ "$1" = full ] && [ "$bg" -lt $((total / 100)) ] && return 0
        [ "$1" = window ] && [ "$bg" -gt $((total / 10)) ] && return 0
      fi
    fi
    sleep 0.2
  done
  echo "($n colours, $bg background pixels)"
  return 1
}

# Waits (up to 120 s) until one of the program's message boxes is on the
# screen ($1 = shown) or none is ($1 = gone): the boxes' face colour
# (0xF0F0F0), which the game's pictures hardly use, over at least a
# small box's worth of pixels.
box() {
  local face=0
  local end=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$end" ]; do
    kill -0 "$pid" 2>/dev/null || return 1
    if colours >"$work/now.txt"; then
      face=$(awk '$2 == "fff0f0f0" || $2 == "00f0f0f0" { n += $1 } END { print n + 0 }' "$work/now.txt")
      [ "$1" = shown ] && [ "$face" -gt 10000 ] && return 0
      [ "$1" = gone ] && [ "$face" -lt 1000 ] && return 0
    fi
    sleep 0.2
  done
  echo "($face pixels of a box's face)"
  return 1
}
