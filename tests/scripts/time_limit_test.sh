#!/usr/bin/env bash
# A test that runs past its time limit is stopped by its launcher a little
# before CTest would kill every process of it outright: what it started is
# asked to end (an X server removes its socket), killed when it does not,
# and the test fails saying so. Run by ctest as CTest runs any test, with
# the limit plix_add_test hands every launcher.
# Usage: time_limit_test.sh <isolated.sh> <build folder>
set -euo pipefail
launcher=$1
build=$2

# Every test of the build hands its launcher its own TIMEOUT.
n=0
while IFS= read -r line; do
  [[ $line =~ \ TIMEOUT\ \"([0-9.]+)\" ]] || continue
  timeout=${BASH_REMATCH[1]}
  name=${line#*\[=\[} name=${name%%\]=\]*}
  [[ $line == *"PLIX_CTEST_TIMEOUT=$timeout"[\;\"]* ]] ||
    { echo "FAIL: the test $name has TIMEOUT $timeout, but its launcher is not told (PLIX_CTEST_TIMEOUT)"; exit 1; }
  n=$((n + 1))
done < <(find "$build" -name CTestTestfile.cmake -exec grep -h '^set_tests_properties(' {} +)
[ "$n" -gt 0 ] || { echo "FAIL: no test with a TIMEOUT found in $build"; exit 1; }
echo "the $n tests with a time limit hand it to their launcher"

scratch=$(mktemp -d)
# The joiner of each run of the slow test first, then what joined.
end_slow() {
  local file joiner group
  for file in "$scratch"/*/group; do
    read -r joiner group 2>/dev/null <"$file" && kill -KILL -- "-$joiner" "-$group" 2>/dev/null || true
    rm -f "$file"
  done
  return 0
}
trap 'end_slow; rm -rf "$scratch"' EXIT
# An X server, a process that ignores SIGTERM, members that take their time
# to go once killed (as a process waiting on a slow disk does), then nothing
# but waiting. Such members come from outside the group, joining it again
# and again, so that no kill ends them; each goes with the joiner. A zombie
# of the group, which its parent outside never reaps, keeps the group there
# for them to join: the launcher names them at once, or CTest's limit comes.
cat >"$scratch/slow.sh" <<'SLOW'
exec 3>"$1/display"
Xvfb -displayfd 3 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
bash -c 'trap "" TERM; exec sleep 600' &
stubborn=$!
read -r -a stat </proc/$$/stat
set -m
# (The joiner's pid is taken first: a background command's words are
# expanded in its own process.)
( exec >/dev/null 2>&1
  me=$BASHPID
  perl -e 'defined(my $k = fork) or exit; if (!$k) { setpgrp(0, $ARGV[0]); exit }
           select(undef, undef, undef, 0.2) while getppid() == $ARGV[1]' "${stat[4]}" "$me" &
  while :; do
    perl -e 'setpgrp(0, $ARGV[0]) or exit; select(undef, undef, undef, 0.2) while getppid() == $ARGV[1]' "${stat[4]}" "$me" &
    sleep 0.5
  done ) &
joiner=$!
set +m
# Known at once: what a check run again ends of this one.
echo "$joiner ${stat[4]}" >"$1/group"
until [ -s "$1/display" ]; do sleep 0.1; done
# Each with its start time: on a busy machine a pid soon names another.
started() { local s; read -r -a s </proc/$1/stat; echo "$1:${s[21]}"; }
echo "$(started $xvfb) $(started $stubborn) $(cat "$1/display") $joiner ${stat[4]}" >"$1/pids.tmp"
mv "$1/pids.tmp" "$1/pids"
sleep 600
SLOW
# A short limit keeps this test short. On a busy machine CTest's own may
# still come first, or the slow test may not have started its X server by
# the launcher's: then, and only then, the check runs once more with a
# longer limit (at load 100 on eight cores, 30 s was still outrun; from
# 300 s the launcher keeps 30 s to spare). Without the launcher's limit
# CTest's comes first every time.
limits=(12 30 300)
for limit in "${limits[@]}"; do
  mkdir "$scratch/$limit"
  # The environment only: the X server's socket is in the /tmp this test sees.
  cat >"$scratch/$limit/CTestTestfile.cmake" <<CTEST
add_test(over bash [[$launcher]] bash [[$scratch/slow.sh]] [[$scratch/$limit]])
set_tests_properties(over PROPERTIES TIMEOUT $limit ENVIRONMENT "PLIX_CTEST_TIMEOUT=$limit;PLIX_TEST_ISOLATION=env")
CTEST
  status=0
  started=$SECONDS
  out=$(cd "$scratch/$limit" && ctest --output-on-failure 2>&1) || status=$?
  echo "$out"
  [ "$limit" -lt "${limits[-1]}" ] && { grep -q 'Timeout' <<<"$out" || [ ! -s "$scratch/$limit/pids" ]; } || break
  echo "CTest's limit of $limit s came first, or the slow test had not started: once more, with a longer one"
  # What CTest killed outright may have left.
  end_slow
  if [ -s "$scratch/$limit/display" ]; then
    display=$(<"$scratch/$limit/display")
    rm -f "/tmp/.X11-unix/X$display" "/tmp/.X$display-lock"
  fi
done
scratch_run=$scratch/$limit
[ -s "$scratch_run/pids" ] || { echo "FAIL: the slow test never started its X server"; exit 1; }
read -r xvfb stubborn display joiner group <"$scratch_run/pids"
# Whether process <pid>:<start time> is there, neither a zombie nor dead
# (X) while it is reaped.
alive() {
  local s
  read -r -a s 2>/dev/null </proc/${1%:*}/stat && [ "${s[21]}" = "${1#*:}" ] && [ "${s[2]}" != Z ] &&
    [ "${s[2]}" != X ]
}
# One killed a moment ago may still be going on a busy machine.
stays() {
  local end=$((SECONDS + 10))
  while alive "$1" && [ "$SECONDS" -lt "$end" ]; do sleep 0.1; done
  alive "$1"
}
fail=0
[ "$status" -ne 0 ] || { echo "FAIL: ctest passed a test that ran past its limit"; fail=1; }
! grep -q 'Timeout' <<<"$out" || { echo "FAIL: CTest's limit came first: nothing was asked to end"; fail=1; }
grep -q "FAIL: the test ran past the launcher's limit" <<<"$out" ||
  { echo "FAIL: the launcher did not say that the test ran past its limit"; fail=1; }
for pid in "$xvfb" "$stubborn"; do
  ! stays "$pid" || { echo "FAIL: process ${pid%:*} is left: $(tr '\0' ' ' <"/proc/${pid%:*}/cmdline")"; kill -KILL "${pid%:*}"; fail=1; }
done
for file in "/tmp/.X11-unix/X$display" "/tmp/.X$display-lock"; do
  [ ! -e "$file" ] || { echo "FAIL: the X server's $file is left"; rm -f "$file"; fail=1; }
done
[ "$fail" -eq 0 ] || exit 1
echo "stopped by its launcher after $((SECONDS - started)) s of CTest's $limit, nothing left"

# ctest itself stopped as CONTRIBUTING.md says (SIGTERM to its process
# group): the launcher passes it on, and still tells what the test left and
# removes its folder, though ctest is no longer there to read it.
mkdir "$scratch/stop"
cat >"$scratch/writes.sh" <<'WRITES'
echo left >"$HOME/left"
echo "$$" >"$1/writes.pid"
echo "$TMPDIR" >"$1/tmpdir.tmp"
mv "$1/tmpdir.tmp" "$1/tmpdir"
exec sleep 600
WRITES
cat >"$scratch/stop/CTestTestfile.cmake" <<CTEST
add_test(writes bash [[$launcher]] bash [[$scratch/writes.sh]] [[$scratch]])
set_tests_properties(writes PROPERTIES ENVIRONMENT "PLIX_TEST_ISOLATION=env")
CTEST
set -m
(cd "$scratch/stop" && exec ctest) >"$scratch/stop.out" 2>&1 &
group=$!
set +m
end=$((SECONDS + 60))
until [ -s "$scratch/tmpdir" ]; do
  [ "$SECONDS" -lt "$end" ] && kill -0 "$group" 2>/dev/null ||
    { echo "FAIL: the test never started:"; cat "$scratch/stop.out"; kill -KILL -- "-$group" 2>/dev/null; exit 1; }
  sleep 0.1
done
private=$(dirname "$(cat "$scratch/tmpdir")")
kill -TERM -- "-$group"
end=$((SECONDS + 30))
while [ -e "$private" ] && [ "$SECONDS" -lt "$end" ]; do sleep 0.1; done
[ ! -e "$private" ] || { echo "FAIL: with ctest stopped, the launcher left its folder $private"; rm -rf -- "$private"; exit 1; }
# Ended too, though ctest may have killed its launcher outright: what the
# launcher left to end it got the signal as well.
writes=$(<"$scratch/writes.pid")
alive_pid() { local s; read -r -a s 2>/dev/null </proc/$1/stat && [[ ${s[2]} != [ZX] ]]; }
end=$((SECONDS + 30))
while alive_pid "$writes" && [ "$SECONDS" -lt "$end" ]; do sleep 0.1; done
! alive_pid "$writes" || { echo "FAIL: with ctest stopped, its test $writes runs on"; kill -KILL "$writes"; exit 1; }
echo "with ctest stopped, the launcher removed its folder and ended its test"

# A launcher killed outright (kill -9, as CTest's own limit kills it) leaves
# nothing of its own behind: its timer goes with it, and never signals the
# process that gets the launcher's pid later.
rm -f "$scratch/long.pid"
PLIX_CTEST_TIMEOUT=600 PLIX_TEST_ISOLATION=env bash "$launcher" bash -c 'echo "$$" >"$1"; exec sleep 600' _ "$scratch/long.pid" \
  >/dev/null 2>&1 &
launched=$!
end=$((SECONDS + 60))
until [ -s "$scratch/long.pid" ]; do
  [ "$SECONDS" -lt "$end" ] && kill -0 "$launched" 2>/dev/null || { echo "FAIL: the long test never started"; exit 1; }
  sleep 0.1
done
# The launcher's own processes, each with its start time: the test, its
# guard and its timer (started just after the test).
started() { local s; read -r -a s </proc/$1/stat; echo "$1:${s[21]}"; }
end=$((SECONDS + 30))
while :; do
  own=()
  for stat in /proc/[0-9]*/stat; do
    read -r -a s 2>/dev/null <"$stat" || continue
    if [ "${s[3]}" = "$launched" ]; then own+=("$(started "${s[0]}")"); fi
  done
  [ ${#own[@]} -lt 3 ] && [ "$SECONDS" -lt "$end" ] || break
  sleep 0.1
done
[ ${#own[@]} -ge 3 ] || { echo "FAIL: the launcher runs ${#own[@]} processes, not its test, guard and timer"; exit 1; }
kill -KILL "$launched"
wait "$launched" 2>/dev/null || true
for pid in "${own[@]}"; do
  ! stays "$pid" || { echo "FAIL: 10 s after the launcher was killed, its process ${pid%:*} is left: $(tr '\0' ' ' <"/proc/${pid%:*}/cmdline")"; kill -KILL "${pid%:*}"; exit 1; }
done
echo "a launcher killed outright leaves nothing of its own behind"

# A signal for the whole run reaches all of ctest's group (a Ctrl-C on
# ctest-headless.sh), and ctest may kill the launcher outright before it
# passed the signal on: its test is ended all the same.
rm -f "$scratch/writes.pid"
set -m
PLIX_TEST_ISOLATION=env bash "$launcher" bash "$scratch/writes.sh" "$scratch" >/dev/null 2>&1 &
launched=$!
set +m
end=$((SECONDS + 60))
until [ -s "$scratch/writes.pid" ]; do
  [ "$SECONDS" -lt "$end" ] && kill -0 "$launched" 2>/dev/null || { echo "FAIL: the test to stop never started"; exit 1; }
  sleep 0.1
done
writes=$(<"$scratch/writes.pid")
kill -TERM -- "-$launched"
kill -KILL "$launched"
wait "$launched" 2>/dev/null || true
end=$((SECONDS + 60))
while alive_pid "$writes" && [ "$SECONDS" -lt "$end" ]; do sleep 0.1; done
! alive_pid "$writes" || { echo "FAIL: its launcher's group signalled and the launcher killed, the test $writes runs on"; kill -KILL "$writes"; exit 1; }
# The folders of the killed launchers, their locks no longer held, go with
# the next launcher.
PLIX_TEST_ISOLATION=env bash "$launcher" true 2>/dev/null
echo "its launcher's group signalled and the launcher killed, the test is ended"
