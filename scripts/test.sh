#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs every test headless; then the
# drawing tests in an optimised build, with the vector kernels in each of
# their forms, and the fuzz smoke run.
# Extra arguments go to ctest and run only those tests of the test build
# (for example -L graphics); GTEST_FILTER='Suite.*' picks cases by name.
# A phase that fails does not stop the ones after it: the run reports
# everything, and fails at the end naming the phases that failed.
# One Ctrl-C (or SIGTERM, or a hang-up) ends the run and all it started
# within seconds, says so in the summary and exits 128 + the signal's
# number (130 for Ctrl-C). The summary is also kept in
# build/test/test-summary.txt, named as the run starts.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
source scripts/headless.sh

started=$(date +%s)
phase_name=
phase_started=$started
phases=()
failed_phases=()
interrupted=
minutes() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
# Says which phase starts, and how long the one before took.
phase() {
  local now
  now=$(date +%s)
  if [ -n "$phase_name" ]; then
    phases+=("$(printf '%-12s %s' "$phase_name" "$(minutes $((now - phase_started)))")${interrupted:+ (interrupted)}")
    echo "== $phase_name took $(minutes $((now - phase_started)))"
  fi
  phase_name=${1:-}
  phase_started=$now
  [ -z "$phase_name" ] || echo "== $phase_name"
}
# Remembers that the current phase failed ($1: which part of it).
failed() { failed_phases+=("$phase_name${1:+ ($1)}"); }
# Prints the phases and the failures, and keeps them in $summary_file,
# which a reader ended with the run (test.sh | tee) cannot lose; a run
# stopped exits from stop.
summary() {
  phase
  local text
  text=$(
    echo "== phases (minutes:seconds)"
    printf '   %s\n' "${phases[@]}"
    echo "   all          $(minutes $(($(date +%s) - started)))"
    [ ${#failed_phases[@]} -eq 0 ] || printf '== FAILED: %s\n' "${failed_phases[@]}"
    [ -z "$interrupted" ] || echo "== INTERRUPTED by SIG$interrupted: the run is stopped, with all it started"
  )
  printf '%s\n' "$text" >"$summary_file" || true
  printf '%s\n' "$text"
  [ -z "$interrupted" ] || return 0
  [ ${#failed_phases[@]} -eq 0 ] || exit 1
  exit 0
}

# Each long command runs in a process group of its own, without the
# terminal's input, and this script waits for it: a signal for the run
# reaches this script wherever it came from (a terminal's Ctrl-C reaches its
# group, su's SIGTERM only this process), and it ends that group. CTest
# itself would go on to the next test after a SIGINT that missed it.
job=
run() {
  set -m
  "$@" </dev/null &
  job=$!
  set +m
  local status=0
  wait "$job" || status=$?
  job=
  return "$status"
}
# The group is asked to end (each test's launcher passes it on to its test,
# an X server removes its socket) and the summary told at once: su kills
# its shell 2 s after the SIGTERM it passes on. What is left of the group
# after 60 s is killed.
stop() {
  # One signal is enough: a second Ctrl-C must not cut the ending short,
  # nor a reader of the output that the Ctrl-C ended (test.sh | tee), into
  # which the summary then cannot be written: the exit is the signal's.
  trap '' INT TERM HUP PIPE
  set +e
  interrupted=$1
  [ -z "$job" ] || kill -TERM -- "-$job" 2>/dev/null || job=
  summary
  if [ -n "$job" ]; then
    local end=$((SECONDS + 60))
    while group_runs "$job" && [ "$SECONDS" -lt "$end" ]; do sleep 0.2; done
    kill -KILL -- "-$job" 2>/dev/null || true
  fi
  exit $((128 + $(kill -l "$1")))
}
for signal in INT TERM HUP; do trap "stop $signal" "$signal"; done

# Told before anything is installed or built.
if ! log=$(mktemp 2>/dev/null) || ! results=$(mktemp 2>/dev/null); then
  rm -f "${log:-}"
  echo "== FAILED: TMPDIR '${TMPDIR:-}' is missing or read-only: nothing was run"
  exit 1
fi
trap 'rm -f "$log" "$results"' EXIT
# The summary is kept in the build folder too: named first, so that it is
# found however the output went.
build=build/test
summary_file=$build/test-summary.txt
mkdir -p "$build"
echo "the run's summary, when it ends: $PWD/$summary_file" >"$summary_file"
# How the tests are kept from the player's files, as each test will be.
bash tests/support/isolated.sh true
echo "== the summary is kept in $PWD/$summary_file"

phase install
plix_install_deps

phase build
run cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLIX_SANITIZE=ON -DPLIX_TESTS=ON >/dev/null
run cmake --build "$build"

phase tests
test_settings
# One more than the processors: many tests wait on an X server, a
# compositor or a child for part of their time, which left a fifth of two
# processors idle through the second half of the tests.
jobs=$(($(nproc) + 1))
status=0
exec {out}> >(trap '' INT TERM HUP; exec tee "$log")
tee_pid=$!
# Every test's whole output, in a file of this run's own: another ctest in
# the build folder (even ctest -N) writes its LastTest.log anew.
run headless ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" --output-junit "$results" \
  --test-output-size-passed 100000000 --test-output-size-failed 100000000 "$@" >&"$out" || status=$?
exec {out}>&-
wait "$tee_pid" || true

# What the run did: the cases run and where the time went.
scripts/test-report.sh "$log" "$results" || status=$?
[ "$status" -eq 0 ] || failed
[ $# -eq 0 ] || summary

# The optimised build runs the vector kernels as players' machines build
# them: the drawing tests compare them with the per-pixel reference there
# too, in both forms (AVX2 where this processor has it, then plain).
phase "optimised drawing tests"
opt=build/test-release
run cmake -S . -B "$opt" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLIX_TESTS=ON >/dev/null
run cmake --build "$opt" --target graphics_tests widget_tests platform_tests
for plain in 0 1; do
  # In the plain form only what may reach a kernel runs again: the
  # platform's file, lock and save cases reach none (there only the 3D
  # rasteriser includes them, Rasterizer.cpp) and would run the very same
  # code twice. A GTEST_FILTER given is kept as it is.
  again=()
  [ "$plain" = 0 ] || [ -n "${GTEST_FILTER:-}" ] ||
    again=(env GTEST_FILTER='-BackgroundFileWriter.*:Instance.*:SaveAccess.*:SavePlace.*:Files.*:Registry.*')
  PLIX_PLAIN_KERNELS=$plain run headless "${again[@]}" \
    ctest --test-dir "$opt" --output-on-failure -j "$jobs" -L '^(graphics|widget|platform)$' ||
    failed "PLIX_PLAIN_KERNELS=$plain"
done

# The libFuzzer targets build with clang only: build them and run each a
# few seconds.
phase "fuzz smoke"
run scripts/fuzz-smoke.sh 3 || failed
summary
