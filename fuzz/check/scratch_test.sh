#!/usr/bin/env bash
# A fuzz target's scratch files stay in its temporary folder and go when it
# is stopped: the replay takes one input, then waits on a FIFO (the second
# input) while its scratch folder is looked at; stopped with SIGTERM it
# removes it, killed outright it leaves it, and the next one to start
# removes it; one started beside a running one leaves the running one's.
# Usage: scratch_test.sh <replay executable> <an input>
set -uo pipefail
replay=$1 input=$2
root=$(mktemp -d)
pids=()
trap 'kill -9 "${pids[@]}" 2>/dev/null; wait; rm -rf "$root"' EXIT
export TMPDIR=$root/tmp
unset PLIX_FUZZ_SCRATCH
mkdir "$TMPDIR"
wrong=0
fail() {
  echo "FAIL: $*"
  wrong=$((wrong + 1))
}

# Starts the replay, waits (up to 120 s) until it took the first input and
# waits on the FIFO; prints its scratch folders.
start() {
  rm -f "$root/fifo"
  mkfifo "$root/fifo"
  "$replay" "$input" "$root/fifo" >"$root/out.txt" 2>&1 &
  pid=$!
  pids+=("$pid")
  local end=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$end" ]; do
    # Blocked opening the FIFO, which waits for a writer: the first input
    # is done.
    case "$(cat "/proc/$pid/wchan" 2>/dev/null)" in
      wait_for_partner) return 0 ;;
      # Waiting for a lock a running target holds to its end: it never comes.
      *lock_inode_wait)
        fail "the replay waits for a lock another holds"
        return
        ;;
    esac
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  fail "the replay did not come to its second input; its output:
$(cat "$root/out.txt")"
}
made() { find "$TMPDIR" -mindepth 1 -maxdepth 1 -name 'plix-fuzz-*' | sort; }

start
first=$(made)
[ -n "$first" ] || fail "no scratch folder in TMPDIR ($TMPDIR) while the target runs"
kill -TERM "$pid"
wait "$pid" 2>/dev/null
[ -z "$(made)" ] || fail "stopped with SIGTERM, it left $(made)"

start
killed=$(made)
kill -9 "$pid"
wait "$pid" 2>/dev/null
[ -n "$killed" ] && [ -d "$killed" ] || fail "no scratch folder left by a killed target to clean"
start
kill -TERM "$pid"
wait "$pid" 2>/dev/null
[ -z "$(made)" ] || fail "the folder of the killed target is left: $(made)"

# A target started beside a running one neither waits for it to end nor
# takes its folder.
start
running=$pid
held=$(made)
start
[ -n "$held" ] && [ -d "$held" ] || fail "a target started beside a running one removed its folder $held"
kill -TERM "$pid" "$running"
wait "$pid" "$running" 2>/dev/null
[ -z "$(made)" ] || fail "two targets stopped with SIGTERM left $(made)"

[ "$wrong" -eq 0 ] || exit 1
echo "the scratch folder stays in TMPDIR and goes when the target is stopped"
