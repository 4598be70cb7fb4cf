#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs every test headless; then the
# drawing tests in an optimised build, with the vector kernels in each of
# their forms, and the fuzz smoke run.
# Extra arguments go to ctest and run only those tests of the test build
# (for example -L graphics); GTEST_FILTER='Suite.*' picks cases by name.
# A phase that fails does not stop the ones after it: the run reports
# everything, and fails at the end naming the phases that failed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

started=$(date +%s)
phase_name=
phase_started=$started
phases=()
failed_phases=()
minutes() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
# Says which phase starts, and how long the one before took.
phase() {
  local now
  now=$(date +%s)
  if [ -n "$phase_name" ]; then
    phases+=("$(printf '%-12s %s' "$phase_name" "$(minutes $((now - phase_started)))")")
    echo "== $phase_name took $(minutes $((now - phase_started)))"
  fi
  phase_name=${1:-}
  phase_started=$now
  [ -z "$phase_name" ] || echo "== $phase_name"
}
# Remembers that the current phase failed ($1: which part of it).
failed() { failed_phases+=("$phase_name${1:+ ($1)}"); }
summary() {
  phase
  echo "== phases (minutes:seconds)"
  printf '   %s\n' "${phases[@]}"
  echo "   all          $(minutes $(($(date +%s) - started)))"
  if [ ${#failed_phases[@]} -ne 0 ]; then
    printf '== FAILED: %s\n' "${failed_phases[@]}"
    exit 1
  fi
  exit 0
}

phase install
plix_install_deps

phase build
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLIX_SANITIZE=ON -DPLIX_TESTS=ON >/dev/null
cmake --build "$build"

phase tests
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# SDL's dummy drivers for the real backends; the smoke tests that need a
# window get one from Xvfb.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# The software renderer: no GL driver threads alive at exit, which
# LeakSanitizer's tracer trips over.
export SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-software}
jobs=$(nproc)
if ! log=$(mktemp 2>/dev/null); then
  failed "TMPDIR '${TMPDIR:-}' is missing or read-only: nothing was run"
  summary
fi
trap 'rm -f "$log"' EXIT
# Debian's xvfb-run passes its authority file's path to the server unquoted:
# under a TMPDIR with a space the server never starts. It makes that file
# in /tmp; what it runs gets TMPDIR back.
headless() {
  TMPDIR=/tmp xvfb-run -a -s "-screen 0 1024x768x24" env ${TMPDIR+"TMPDIR=$TMPDIR"} "$@"
}
status=0
# How the tests are kept from the player's files, as each test will be.
bash tests/support/isolated.sh true
headless ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" "$@" | tee "$log" || status=$?

# What the run did: the cases run and where the time went.
scripts/test-report.sh "$log" "$build/Testing/Temporary/LastTest.log" || status=$?
[ "$status" -eq 0 ] || failed
[ $# -eq 0 ] || summary

# The optimised build runs the vector kernels as players' machines build
# them: the drawing tests compare them with the per-pixel reference there
# too, in both forms (AVX2 where this processor has it, then plain).
phase "optimised drawing tests"
opt=build/test-release
cmake -S . -B "$opt" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLIX_TESTS=ON >/dev/null
cmake --build "$opt" --target graphics_tests widget_tests platform_tests
for plain in 0 1; do
  PLIX_PLAIN_KERNELS=$plain headless \
    ctest --test-dir "$opt" --output-on-failure -j "$jobs" -L '^(graphics|widget|platform)$' ||
    failed "PLIX_PLAIN_KERNELS=$plain"
done

# The libFuzzer targets build with clang only: build them and run each a
# few seconds.
phase "fuzz smoke"
scripts/fuzz-smoke.sh 3 || failed
summary
