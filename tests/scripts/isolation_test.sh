#!/usr/bin/env bash
# A test run through the launcher cannot reach the player's files: a probe
# writes into the settings folder, the home, a fixed /tmp name, the home's
# full path and a relative path, and each write either lands in the probe's
# own folders (looked for here, where it would have gone) or fails the probe
# naming it. Both ways of keeping it in are tried: a mount namespace where
# the machine gives one, and the environment alone. What the probe sees as
# "the machine" is this test's own view: under CTest, itself isolated.
# Usage: isolation_test.sh <isolated.sh>
set -uo pipefail
launcher=$1
me=$$
wrong=0
fail() {
  echo "FAIL: $*"
  wrong=$((wrong + 1))
}
outside=$(mktemp -d)
trap 'rm -rf "$outside"; rm -f "/tmp/isolation-probe-$me"' EXIT
home=$HOME
settings="VARNOK/isolation-probe-$me/registry.txt"
export settings me home

# The probe: each write, then where the test's folders are.
probe='
  mkdir -p "$HOME/.config/${settings%/*}" && echo x >"$HOME/.config/$settings"
  echo x >~/"anything-$me"
  echo x >"relative-$me"
  if [ "$full" = 1 ]; then
    echo x >"/tmp/isolation-probe-$me"
    echo x >"$home/fullpath-$me"
  fi
  [ "$(cat "$XAUTHORITY")" = "$auth" ] && echo "authority at $XAUTHORITY"
  grep "^SigIgn:" /proc/self/status
  echo "home at $HOME, tmp at $TMPDIR, working in $PWD"
'
auth="the X authority"
echo "$auth" >"$outside/auth"

# <mode: "" or env> <1: the absolute writes too>
run() {
  status=0
  out=$(cd "$outside" && XAUTHORITY="$outside/auth" auth=$auth full=$2 PLIX_TEST_ISOLATION=$1 \
        env --default-signal=INT,QUIT bash "$launcher" bash -c "$probe" 2>&1) || status=$?
}

# Which way this machine gives, asked without the absolute writes: without
# a namespace they would reach this test's own home.
run "" 0
if grep -q "^isolation: a mount namespace" <<<"$out"; then
  modes=(ns env)
else
  echo "no mount namespace here: only the environment is tried"
  modes=(env)
fi

for mode in "${modes[@]}"; do
  full=0
  [ "$mode" = ns ] && full=1
  run "$([ "$mode" = env ] && echo env)" "$full"
  echo "--- $mode:"
  echo "$out"
  [ "$status" -ne 0 ] || fail "$mode: the probe passed though it wrote where a player's files are"
  private=$(sed -n 's/^home at \(.*\)\/home, tmp at .*/\1/p' <<<"$out")
  [ -n "$private" ] || fail "$mode: the probe did not run: no folders named"
  # Each row: a line the launcher must say (a pattern) | where the write
  # would have gone. A home inside /tmp is kept in by the new /tmp.
  rows=(
    "FAIL: the test wrote where a player's files are: $private/home/.config/$settings|$home/.config/$settings"
    "FAIL: the test wrote where a player's files are: $private/home/anything-$me|$home/anything-$me"
    "left in the test's working folder (gone with it): $private/work/relative-$me|$outside/relative-$me"
  )
  [ "$mode" = ns ] && rows+=(
    "left in the test's own /tmp (gone with it): /tmp/isolation-probe-$me|/tmp/isolation-probe-$me"
    "FAIL: the test wrote *fullpath-$me*|$home/fullpath-$me"
  )
  for row in "${rows[@]}"; do
    IFS='|' read -r line real <<<"$row"
    said=0
    while IFS= read -r l; do [[ $l == $line ]] && said=1; done <<<"$out"
    [ "$said" = 1 ] || fail "$mode: the launcher did not say \"$line\""
    [ ! -e "$real" ] || fail "$mode: the write reached $real"
  done
  grep -qxF "authority at $private/Xauthority" <<<"$out" ||
    fail "$mode: the X authority file was not copied into $private"
  [ ! -e "$private" ] || [ "$mode" = ns ] || fail "$mode: the test's folder $private is left"
  # SIGINT and SIGQUIT as the launcher got them (here: not ignored).
  ignored=$(sed -n 's/^SigIgn:\s*//p' <<<"$out")
  (((0x$ignored & 0x6) == 0)) || fail "$mode: the test started with SIGINT or SIGQUIT ignored (SigIgn $ignored)"
  case $private in
    /tmp/t | /tmp/plix-t.??????) ;;
    *) fail "$mode: the test's folder $private is not a short one in /tmp (sockets are made inside)" ;;
  esac
done

# Without a namespace, the folder of a test whose launcher was killed goes
# once nothing holds its lock; a live test's stays.
dead=$(mktemp -d /tmp/plix-t.XXXXXX) live=$(mktemp -d /tmp/plix-t.XXXXXX)
touch "$dead/lock" "$dead/held" "$live/held"
exec 7>"$live/lock"
flock 7
run env 0
exec 7>&-
[ ! -e "$dead" ] || fail "the folder of a dead test is left: $dead"
[ -d "$live" ] || fail "the folder of a live test was removed: $live"
rm -rf -- "$dead" "$live"

# A test runs to its end as the launcher was when it started, whatever
# happens to the launcher's file meanwhile (a checkout during a long test).
cp "$launcher" "$outside/launcher.sh"
mkfifo "$outside/go"
exec 4<>"$outside/go"
bash "$outside/launcher.sh" bash -c 'echo started; read -r _' <"$outside/go" >"$outside/out" 2>&1 &
launched=$!
end=$((SECONDS + 60))
while ! grep -q '^started' "$outside/out" && [ "$SECONDS" -lt "$end" ] && kill -0 "$launched" 2>/dev/null; do
  sleep 0.05
done
size=$(stat -c %s "$outside/launcher.sh")
yes 'exit 9' | head -c "$size" >"$outside/launcher.sh"
echo >&4
status=0
wait "$launched" || status=$?
exec 4>&-
[ "$status" -eq 0 ] || fail "a test whose launcher's file changed under it ended with $status: $(cat "$outside/out")"

# A test whose launcher is killed (CTest's time limit kills only the
# process it started) ends with it, and so does what it started: asked
# first, as an X server is, which removes its socket then.
rm -f "$outside/socket"
PLIX_TEST_ISOLATION=env bash "$launcher" bash -c '
  bash -c '\''trap "rm -f \"$0\"; exit" TERM; : >"$0"; while :; do sleep 1 & wait $!; done'\'' "$1" &
  echo "$$ $!" >"$1.pid"
  exec sleep 600' _ "$outside/socket" >/dev/null 2>&1 &
launched=$!
end=$((SECONDS + 60))
while ! { [ -s "$outside/socket.pid" ] && [ -e "$outside/socket" ]; } && [ "$SECONDS" -lt "$end" ] &&
  kill -0 "$launched" 2>/dev/null; do sleep 0.05; done
test= server=
read -r test server <"$outside/socket.pid"
if [ -z "$server" ]; then
  fail "the launched test did not start"
else
  kill -9 "$launched"
  wait "$launched" 2>/dev/null
  end=$((SECONDS + 60))
  while { kill -0 "$test" || kill -0 "$server"; } 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do sleep 0.05; done
  for p in "$test" "$server"; do
    if kill -0 "$p" 2>/dev/null; then
      fail "the test's process $p goes on after its launcher was killed"
      kill -9 "$p"
    fi
  done
  [ ! -e "$outside/socket" ] || fail "a process the test started was not asked to end: its socket is left"
fi

[ "$wrong" -eq 0 ] || exit 1
echo "every write of the probe stayed in its own folders, or failed it naming the place"
