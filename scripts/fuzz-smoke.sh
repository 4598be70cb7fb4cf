#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz, as scripts/fuzz.sh
# does: the targets and the code they use, not the rest) and runs each for
# a few seconds on a copy of its corpus, from another working folder and
# with a relative path, as scripts/fuzz.sh may, so that a change that breaks
# the clang build or a target is seen at once. A target whose corpus did
# not load fails.
#   scripts/fuzz-smoke.sh [seconds per target, default 3]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-3}
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPLIX_FUZZ=ON -DPLIX_TESTS=OFF >/dev/null
mapfile -t targets < <(ninja -C "$build" -t targets all | sed -n 's/^\([a-z0-9_]*_fuzz\): .*/\1/p' |
                       grep -v '^cmake_' | sort -u)
cmake --build "$build" --target "${targets[@]}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Stopped (scripts/test.sh ends its group), it still removes the copies.
for signal in INT TERM HUP; do trap "exit $((128 + $(kill -l $signal)))" $signal; done
# Runs one target's smoke; what it says goes to $scratch/<target>.said.
smoke() {
  local name=$1 target=${1%_fuzz} exe files log
  exec >"$scratch/$target.said" 2>&1
  exe=$(realpath "$(find "$build" -name "$name" -type f -print -quit)")
  mkdir -p "$scratch/$target"
  cp -r "fuzz/corpus/$target/." "$scratch/$target/"
  # libFuzzer passes over empty files.
  files=$(find "$scratch/$target" -type f -size +0c | wc -l)
  log="$scratch/$target.log"
  if (cd "$scratch" && PLIX_FUZZ_SCRATCH="$scratch" "$exe" -max_total_time="$seconds" -print_final_stats=0 \
        "$target" >"$log" 2>&1); then
    # Every seed read, and the run started from them.
    if grep -q "INFO: seed corpus: files: $files " "$log" && grep -Eq '#[0-9]+[[:space:]]+INITED .* corp: [1-9]' "$log"; then
      echo "fuzz $target: ok"
      return 0
    fi
    echo "fuzz $target: FAILED, its corpus of $files files did not load"
  else
    echo "fuzz $target: FAILED"
  fi
  tail -n 30 "$log"
  return 1
}
# The targets run side by side, one a processor: each runs for its fixed
# seconds, so the run takes their sum shared among the processors. Each
# says how it went, in the targets' order.
failed=0
running=0
for name in "${targets[@]}"; do
  if [ "$running" -ge "$(nproc)" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  (smoke "$name" || touch "$scratch/${name%_fuzz}.failed") &
  running=$((running + 1))
done
wait
for name in "${targets[@]}"; do
  cat "$scratch/${name%_fuzz}.said" 2>/dev/null || true
  [ ! -e "$scratch/${name%_fuzz}.failed" ] || failed=1
done
exit $failed
