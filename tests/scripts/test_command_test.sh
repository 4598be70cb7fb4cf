#!/usr/bin/env bash
# scripts/test.sh's own work, with its installs, builds and ctest runs
# replaced by stubs found first on PATH (xvfb-run and its X server are the
# real ones): a TMPDIR it cannot write is told before anything runs, the
# run's first line names the isolation, the phases come in order, a failed
# phase fails the run, and a stop (Ctrl-C to its process group as a
# terminal sends it, or SIGTERM to it alone as su does) ends it and all it
# started within seconds, with its summary, leaving nothing behind.
# Usage: test_command_test.sh <source folder>
set -euo pipefail
src=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A tree with only what the script uses.
tree=$scratch/tree
for f in scripts/test.sh scripts/deps.sh scripts/headless.sh scripts/test-report.sh scripts/fuzz-smoke.sh \
  scripts/ctest-headless.sh tests/support/isolated.sh; do
  mkdir -p "$tree/${f%/*}"
  cp "$src/$f" "$tree/$f"
done
stubs=$scratch/stubs calls=$scratch/calls
mkdir "$stubs"
# Every package is there.
printf '#!/bin/sh\nprintf "install ok installed"\n' >"$stubs/dpkg-query"
printf '#!/bin/sh\necho "cmake $*" >>"%s"\n' "$calls" >"$stubs/cmake"
printf '#!/bin/sh\n' >"$stubs/ninja"
# ctest as STUB_CTEST says: passes, fails, or starts a child and waits
# (writing its own pid, the child's and its display first). Its results go
# where --output-junit says, and, as another ctest in the build folder
# would leave it, its LastTest.log holds another run's.
cat >"$stubs/ctest" <<STUB
#!/usr/bin/env bash
echo "ctest \$*" >>"$calls"
while [ \$# -gt 0 ]; do
  case \$1 in
    --test-dir) mkdir -p "\$2/Testing/Temporary"; printf '1/1 Test: other\n[       OK ] Other.One (1 ms)\n2/2 Test: more\n' >"\$2/Testing/Temporary/LastTest.log"; shift ;;
    --output-junit) printf '<?xml version="1.0"?>\n<testsuite>\n\t<testcase name="stub" status="run">\n\t\t<system-out>[       OK ] Stub.Case (1 ms)\n</system-out>\n\t</testcase>\n</testsuite>\n' >"\$2"; shift ;;
  esac
  shift
done
case \${STUB_CTEST:-pass} in
  fail) echo "1/1 Test #1: stub ....***Failed    0.01 sec"; echo "0% tests passed, 1 tests failed out of 1"; exit 8 ;;
  hang) sleep 600 & echo "\$\$ \$! \${DISPLAY#:} \${XAUTHORITY%/*}" >"$scratch/hung.tmp"; mv "$scratch/hung.tmp" "$scratch/hung"; wait; exit 1 ;;
esac
echo "1/1 Test #1: stub ....   Passed    0.01 sec"
echo "100% tests passed, 0 tests failed out of 1"
STUB
chmod +x "$stubs"/*
export PATH=$stubs:$PATH
unset GTEST_FILTER
tmp=$scratch/tmp
mkdir "$tmp"

# The run's output and exit status, as "<status>\n<output>".
run() {
  local status=0 out
  out=$(cd "$scratch" && TMPDIR=$tmp bash "$tree/scripts/test.sh" "$@" 2>&1) || status=$?
  printf '%s\n%s\n' "$status" "$out"
}
# FAIL unless the folder the run was given is as empty as before.
nothing_left_in_tmp() {
  local left
  left=$(find "$tmp" -mindepth 1)
  [ -z "$left" ] || { echo "FAIL: $1 left in its TMPDIR: $left"; exit 1; }
}

# A TMPDIR it cannot make a file in is told first, before any install or build.
: >"$scratch/a-file"
for bad in "$scratch/missing" "$scratch/a-file"; do
  rm -f "$calls"
  out=$(cd "$scratch" && TMPDIR=$bad bash "$tree/scripts/test.sh" 2>&1) && { echo "FAIL: TMPDIR=$bad passed"; exit 1; }
  first=$(head -n 1 <<<"$out")
  [[ $first == *"TMPDIR '$bad' is missing or read-only"* ]] ||
    { echo "FAIL: with TMPDIR=$bad the first line is not about it:"; echo "$out"; exit 1; }
  [ ! -e "$calls" ] || { echo "FAIL: with TMPDIR=$bad it built before saying so: $(cat "$calls")"; exit 1; }
  ! grep -q '^== install' <<<"$out" || { echo "FAIL: with TMPDIR=$bad it installed before saying so"; exit 1; }
done
echo "a TMPDIR it cannot write is told first"

# The first line names the isolation; the phases in order; passes.
out=$(run)
status=$(head -n 1 <<<"$out")
[ "$status" -eq 0 ] || { echo "FAIL: a green run exited $status:"; echo "$out"; exit 1; }
[[ $(sed -n 2p <<<"$out") == "isolation: "* ]] || { echo "FAIL: the first line does not name the isolation:"; echo "$out"; exit 1; }
got=$(sed -n '/^== phases/,$p' <<<"$out" | sed -nE 's/^   ([a-z ]*[a-z]) +[0-9]+:[0-9]{2}$/\1/p' | tr '\n' '|')
want='install|build|tests|optimised drawing tests|fuzz smoke|all|'
[ "$got" = "$want" ] || { echo "FAIL: the phases were '$got', not '$want':"; echo "$out"; exit 1; }
nothing_left_in_tmp "a green run"
echo "a green run names the isolation first and its phases in order"
# Its case counts are its own run's, whatever another ctest left in the
# build folder.
grep -qx '== 1 test cases passed, 0 failed, in the test processes above' <<<"$out" ||
  { echo "FAIL: the case counts are not the run's own:"; echo "$out"; exit 1; }
echo "a run counts the cases of its own results"
# Its summary is kept in the build folder, named as it starts.
summary=$tree/build/test/test-summary.txt
grep -qxF "== the summary is kept in $summary" <<<"$(sed -n 3p <<<"$out")" ||
  { echo "FAIL: the run's start does not name $summary:"; echo "$out"; exit 1; }
[ "$(cat "$summary" 2>/dev/null)" = "$(sed -n '/^== phases/,$p' <<<"$out")" ] ||
  { echo "FAIL: $summary does not hold the summary:"; cat "$summary"; echo "$out"; exit 1; }
echo "a run keeps its summary in $summary"

# A failed phase fails the run, named, and the phases after it still run.
out=$(STUB_CTEST=fail run)
[ "$(head -n 1 <<<"$out")" -eq 1 ] || { echo "FAIL: a run whose tests failed did not exit 1:"; echo "$out"; exit 1; }
grep -qx '== FAILED: tests' <<<"$out" || { echo "FAIL: the failed phase is not named:"; echo "$out"; exit 1; }
grep -qx '== fuzz smoke' <<<"$out" || { echo "FAIL: the phases after a failed one did not run:"; echo "$out"; exit 1; }
echo "a failed phase fails the run, named"

# Stopped while its tests run: by SIGINT to its process group (a
# terminal's Ctrl-C), also when its output goes through a pipe to a reader
# that the Ctrl-C ends (test.sh | tee), and by SIGTERM to the script alone
# (su's, on Ctrl-C).
alive() { [ -e "/proc/$1" ] && ! grep -qE '^[0-9]+ \(.*\) Z' "/proc/$1/stat" 2>/dev/null; }
for how in "INT group 130" "INT pipeline 130" "TERM script 143"; do
  read -r signal whom want <<<"$how"
  rm -f "$scratch/hung" "$scratch/status" "$summary"
  set -m
  if [ "$whom" = pipeline ]; then
    # The script's own status, kept by a shell that outlives the Ctrl-C
    # (a trap, where ignoring it would be handed down to the script).
    (cd "$scratch" && { trap : INT; s=0; STUB_CTEST=hang TMPDIR=$tmp bash "$tree/scripts/test.sh" || s=$?; echo $s >"$scratch/status"; } 2>&1 |
       tee "$scratch/out" >/dev/null) &
  else
    (cd "$scratch" && STUB_CTEST=hang TMPDIR=$tmp exec bash "$tree/scripts/test.sh") >"$scratch/out" 2>&1 &
  fi
  script=$!
  set +m
  end=$((SECONDS + 60))
  until [ -e "$scratch/hung" ]; do
    kill -0 "$script" 2>/dev/null && [ "$SECONDS" -lt "$end" ] ||
      { echo "FAIL: the tests phase never started:"; cat "$scratch/out"; kill -KILL -- "-$script" 2>/dev/null; exit 1; }
    sleep 0.1
  done
  read -r ctest child display xvfb_run <"$scratch/hung"
  [ -e "/tmp/.X11-unix/X$display" ] || { echo "FAIL: no X server for display :$display"; exit 1; }
  # The reader first: the terminal's Ctrl-C may end it before the script
  # tells its summary, which then goes into a pipe nobody reads.
  if [ "$whom" = pipeline ]; then
    reader=
    for stat in /proc/[0-9]*/stat; do
      read -r pid name _ parent _ 2>/dev/null <"$stat" || continue
      [ "$name" = "(tee)" ] && [ "$parent" = "$script" ] && reader=$pid
    done
    [ -n "$reader" ] || { echo "FAIL: no tee in the pipeline"; exit 1; }
    kill -"$signal" "$reader"
    while alive "$reader"; do sleep 0.1; done
  fi
  if [ "$whom" = script ]; then kill -"$signal" "$script"; else kill -"$signal" -- "-$script"; fi
  # Within seconds, with everything it started.
  end=$((SECONDS + 20))
  while alive "$script" || alive "$ctest" || alive "$child"; do
    [ "$SECONDS" -lt "$end" ] || {
      echo "FAIL: 20 s after SIG$signal to the $whom, still running:"
      ps -o pid,pgid,args -p "$script,$ctest,$child" || true
      kill -KILL -- "-$script" "$ctest" "$child" 2>/dev/null
      exit 1
    }
    sleep 0.1
  done
  status=0
  wait "$script" || status=$?
  if [ "$whom" = pipeline ]; then
    end=$((SECONDS + 20))
    until [ -s "$scratch/status" ] || [ "$SECONDS" -ge "$end" ]; do sleep 0.1; done
    status=$(cat "$scratch/status" 2>/dev/null || echo "none")
  fi
  out=$(cat "$scratch/out")
  # A reader ended with it reads no summary; the script's status is still
  # the signal's.
  [ "$status" -eq "$want" ] ||
    { echo "FAIL: stopped by SIG$signal to the $whom, it exited $status, not $want:"; echo "$out"; exit 1; }
  [ "$whom" = pipeline ] ||
    { grep -qx "== INTERRUPTED by SIG$signal: the run is stopped, with all it started" <<<"$out" &&
      grep -qE '^   tests +[0-9]+:[0-9]{2} \(interrupted\)$' <<<"$out"; } ||
    { echo "FAIL: stopped by SIG$signal, its summary does not say so:"; echo "$out"; exit 1; }
  ! grep -q '^== optimised' <<<"$out" || { echo "FAIL: stopped by SIG$signal, it went on:"; echo "$out"; exit 1; }
  # Its summary is kept, though its reader is gone.
  grep -qx "== INTERRUPTED by SIG$signal: the run is stopped, with all it started" "$summary" ||
    { echo "FAIL: stopped by SIG$signal to the $whom, $summary does not say so:"; cat "$summary"; exit 1; }
  # The X server removed its socket, and xvfb-run its folder.
  [ ! -e "/tmp/.X11-unix/X$display" ] || { echo "FAIL: stopped by SIG$signal, the X socket of :$display is left"; exit 1; }
  [ ! -e "$xvfb_run" ] || { echo "FAIL: stopped by SIG$signal to the $whom, xvfb-run's folder is left: $xvfb_run"; exit 1; }
  nothing_left_in_tmp "a run stopped by SIG$signal to the $whom"
  echo "SIG$signal to the $whom ends the run and all it started, exit $status"
done

# ctest run headless by hand (scripts/ctest-headless.sh), stopped by Ctrl-C
# (SIGINT to its process group), by SIGTERM to its group as CONTRIBUTING.md
# gives it, or by SIGTERM to it alone: it ends with all it started, and
# leaves nothing in /tmp.
for how in "INT group 130" "TERM group 143" "TERM script 143"; do
  read -r signal whom want <<<"$how"
  rm -f "$scratch/hung"
  set -m
  (cd "$scratch" && STUB_CTEST=hang TMPDIR=$tmp exec bash "$tree/scripts/ctest-headless.sh" --test-dir by-hand) >"$scratch/out" 2>&1 &
  script=$!
  set +m
  end=$((SECONDS + 60))
  until [ -e "$scratch/hung" ]; do
    kill -0 "$script" 2>/dev/null && [ "$SECONDS" -lt "$end" ] ||
      { echo "FAIL: ctest never started headless:"; cat "$scratch/out"; kill -KILL -- "-$script" 2>/dev/null; exit 1; }
    sleep 0.1
  done
  read -r ctest child display xvfb_run <"$scratch/hung"
  if [ "$whom" = script ]; then kill -"$signal" "$script"; else kill -"$signal" -- "-$script"; fi
  end=$((SECONDS + 20))
  while alive "$script" || alive "$ctest" || alive "$child"; do
    [ "$SECONDS" -lt "$end" ] || {
      echo "FAIL: 20 s after SIG$signal to the $whom of ctest run headless, still running:"
      ps -o pid,pgid,args -p "$script,$ctest,$child" || true
      kill -KILL -- "-$script" "$ctest" "$child" 2>/dev/null
      exit 1
    }
    sleep 0.1
  done
  status=0
  wait "$script" || status=$?
  [ "$status" -eq "$want" ] ||
    { echo "FAIL: ctest run headless, stopped by SIG$signal to the $whom, exited $status, not $want:"; cat "$scratch/out"; exit 1; }
  [ ! -e "/tmp/.X11-unix/X$display" ] ||
    { echo "FAIL: ctest run headless, stopped by SIG$signal to the $whom, left the X socket of :$display"; exit 1; }
  [ ! -e "$xvfb_run" ] ||
    { echo "FAIL: ctest run headless, stopped by SIG$signal to the $whom, left xvfb-run's folder $xvfb_run"; exit 1; }
  nothing_left_in_tmp "ctest run headless, stopped by SIG$signal to the $whom,"
  echo "ctest run headless ends at SIG$signal to the $whom, with all it started and nothing left, exit $status"
done
