#!/usr/bin/env bash
# A long random-input campaign: the sweep of the screens tests, started on
# every screen, over and over with new seeds and longer runs, until the
# time is up (the round then running stops there). A failing seed is
# printed; PLIX_SWEEP_SEED=<seed> replays it.
#   scripts/sweep.sh [seconds] [first seed]   (default 600, a seed from the clock)
# Campaigns side by side are given first seeds far apart.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
plix_install_deps

build=build/test
seconds=${1:-600}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLIX_SANITIZE=ON -DPLIX_TESTS=ON >/dev/null
cmake --build "$build" --target screens_tests
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
export PLIX_SWEEP_UPDATES=${PLIX_SWEEP_UPDATES:-5000}
end=$(( $(date +%s) + seconds ))
seed=${2:-$(( $(date +%s) % 100000 ))}
first=$seed
log="$build/sweep-$seed.log"
runs=0
while [ "$(date +%s)" -lt "$end" ]; do
  # The round in progress when the time is up is stopped there: what it
  # ran is not a failure, unless it failed before.
  left=$(( end - $(date +%s) ))
  [ "$left" -gt 0 ] || break
  status=0
  PLIX_SWEEP_SEED=$seed timeout "$left" "$build/tests/screens/screens_tests" \
    --gtest_filter='Starts/RandomInputSweep.*' >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ] && { [ "$status" -ne 124 ] || grep -q 'Failure' "$log"; }; then
    echo "The sweep failed with seed $seed (log: $log):"
    grep -m 20 -E 'Failure|FAILED' "$log"
    exit 1
  fi
  grep -E '^[A-Za-z]+: [0-9]+ updates' "$log" | sed "s/^/seed $seed, /" || true
  if [ "$status" -eq 124 ]; then
    echo "The time was up in the round with seed $seed: its starts that finished are listed above."
    break
  fi
  runs=$((runs + 1))
  seed=$((seed + 1))
done
if [ "$runs" -gt 0 ]; then
  echo "$runs rounds of the sweep passed (seeds from $first to $((seed - 1))), every screen a start each round."
fi
