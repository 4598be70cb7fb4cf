#!/usr/bin/env bash
# A test process killed outright (an abort, a time limit) leaves its folder
# behind, but only inside the temporary folder it was given: under CTest the
# test's own (tests/support/isolated.sh), which goes with the test; by hand,
# the next test process removes it.
# Usage: killed_test_test.sh <test_folder_probe>
set -euo pipefail
probe=$1
run=${TMPDIR:?the test is given a temporary folder of its own}
status=0
out=$("$probe") || status=$?
[ "$status" -eq $((128 + 9)) ] || { echo "FAIL: the probe ended with $status, not killed"; exit 1; }
folder=$(sed -n 1p <<<"$out")
at_start=$(sed -n 2p <<<"$out")
# Made before the probe's own static objects, which could read the folders.
[ "$at_start" = "$folder" ] ||
  { echo "FAIL: a static object of the probe found the folder '$at_start', not '$folder'"; rm -rf -- "$folder"; exit 1; }
[ -n "$folder" ] && [ -d "$folder" ] || { echo "FAIL: the killed process left no folder: '$folder'"; exit 1; }
case $folder in
  "$run"/*) ;;
  *)
    echo "FAIL: the killed process left its folder outside its temporary folder $run: $folder"
    rm -rf -- "$folder"
    exit 1
    ;;
esac
echo "the killed process's folder $folder goes with its temporary folder"

# The next process to start removes it, as nothing holds its lock; a live
# process's folder stays, and so does one a process is still making (its
# lock not taken yet, so not marked "held").
live=$run/plix-tests-live making=$run/plix-tests-making
mkdir -p "$live" "$making"
touch "$live/held" "$making/lock"
exec 7>"$live/lock"
flock 7
out=$("$probe") || true
next=$(sed -n 1p <<<"$out")
exec 7>&-
[ ! -e "$folder" ] || { echo "FAIL: the folder of a killed process is left after the next one started: $folder"; exit 1; }
[ -d "$live" ] || { echo "FAIL: the folder of a live process was removed: $live"; exit 1; }
[ -d "$making" ] || { echo "FAIL: the folder a process is still making was removed: $making"; exit 1; }
rm -rf -- "$next" "$live" "$making"
echo "the next process removed it"

# A test process that is running holds its own folder's lock: the next one
# to start leaves that folder be. The first is held mid-case, writing into
# a pipe nobody reads yet.
mkfifo "$run/hold"
PLIX_PROBE_WRITE="$run/hold" "$probe" >"$run/held.out" 2>&1 &
held=$!
end=$((SECONDS + 60))
first=
while [ -z "$first" ] && [ "$SECONDS" -lt "$end" ] && kill -0 "$held" 2>/dev/null; do
  for f in "$run"/plix-tests-*; do [ -e "$f/held" ] && first=$f; done
  [ -n "$first" ] || sleep 0.05
done
[ -n "$first" ] || { echo "FAIL: the held process made no folder: $(cat "$run/held.out")"; exit 1; }
out=$("$probe") || true
next=$(sed -n 1p <<<"$out")
[ -n "$next" ] && rm -rf -- "$next"
kept=yes
[ -d "$first" ] || kept=no
timeout 60 cat "$run/hold" >/dev/null
rm -f "$run/hold"
status=0
wait "$held" || status=$?
[ "$kept" = yes ] || { echo "FAIL: the folder of a running test process was removed by the next one: $first"; exit 1; }
[ "$status" -eq 0 ] || { echo "FAIL: the held process ended with $status: $(cat "$run/held.out")"; exit 1; }
echo "a running process's folder $first stays"

# Under a long TMPDIR (pam_tmpdir's /tmp/user/<uid>, or longer) the folder
# is made in /tmp instead: its sockets' paths must fit an address, and
# fontconfig leaks what it reads of a long XDG_CONFIG_HOME or HOME.
long=$run/$(printf 'l%.0s' {1..60})
mkdir -p "$long"
status=0
out=$(TMPDIR=$long "$probe") || status=$?
folder=$(sed -n 1p <<<"$out")
[ -n "$folder" ] && rm -rf -- "$folder"
case $folder in
  /tmp/plix-tests-??????) ;;
  *) echo "FAIL: under TMPDIR=$long the folder is $folder, not a short one in /tmp"; exit 1 ;;
esac
echo "under a long TMPDIR the folder is $folder"
