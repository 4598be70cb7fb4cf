# Sourced by the smoke tests: a work folder removed at exit, an X server of
# the test's own (Xvfb: other tests open windows at the same time) and the
# per-user and temporary folders of every process started inside the work
# folder. The test sets $pid to the program it starts and adds the other
# processes it starts to $extra; the exit trap ends them with the X server
# and waits for them before it removes the folder. awaits waits for a
# condition; loaded, for the program to have loaded its resources.
work=$(mktemp -d)
pid=
extra=
xvfb=

# Whether a process is still there (not a zombie left to be waited for).
running() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# Asks them to end, waits (up to 30 s) and forces those left; only then is
# nothing writing in the folder any more.
stop() {
  local p left end=$((SECONDS + 30))
  for p in $pid $extra $xvfb; do kill "$p" 2>/dev/null; done
  while :; do
    left=
    for p in $pid $extra $xvfb; do running "$p" && left="$left $p"; done
    [ -n "$left" ] && [ "$SECONDS" -lt "$end" ] || break
    sleep 0.1
  done
  for p in $left; do kill -9 "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap stop EXIT

# Waits until the shell condition $2 holds, for as long as the process $1
# that brings it about runs ("" where none does): false at once when that
# one has ended without it. No clock times the wait, since a busy machine
# may take minutes to start an X server or a sanitized program; $hang s
# only end a wait that would never end.
hang=600
awaits() {
  local maker=$1 end=$((SECONDS + hang))
  until eval "$2"; do
    if [ -n "$maker" ] && ! running "$maker"; then
      eval "$2"
      return
    fi
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# Every program here (the game, Xvfb, the window manager, the compositor,
# the graphics library's shader cache) writes in these and nowhere else.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime
export XDG_CACHE_HOME=$work/cache TMPDIR=$work/tmp
mkdir -p "$XDG_CACHE_HOME" "$TMPDIR" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
awaits "$xvfb" '[ -s "$work/display" ]' || { echo "FAIL: no X server"; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
export SDL_AUDIODRIVER=dummy
# The smoke runs read the game's debug lines (loading time, loop statistics).
export PLIX_DEBUG=1
# No leak check at the program's exit here: LeakSanitizer's tracer now and
# then crashes while the program's threads wind down (in about one run in
# thirty), which would fail the test for nothing. The application's leaks
# are checked in-process by the game and application tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Waits until the program ($pid) has written to its output, the file $1,
# that it loaded its resources, when keys and clicks reach the game's
# screens; false at once when it has ended.
loaded() {
  local output=$1
  awaits "$pid" 'grep -q "^Resource Loading Time" "$output" 2>/dev/null'
}
