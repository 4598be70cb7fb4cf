# Sourced by the Wayland smoke tests after smoke_env.sh: fail, and
# start_weston <what it is> <weston's backend options...>, which starts weston
# on a socket of the test's own ($socket) or skips the test (exit 77) with
# the reason where weston is missing or cannot start here.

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
  local end=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$end" ]; do
    [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
    kill -0 "$weston" 2>/dev/null || break
    sleep 0.1
  done
  if ! [ -S "$XDG_RUNTIME_DIR/$socket" ]; then
    echo "SKIP: $what did not start here:"
    tail -n 20 "$work/weston.txt"
    exit 77
  fi
}
