#!/usr/bin/env bash
# The main thread's longest stall when a screen change saves the players'
# file, written on the spot beside handed to the file writer, on a slow disk:
# every fsync waits 200 ms (PLIX_FSYNC_DELAY_MS) through an LD_PRELOAD shim.
# Usage: scripts/save-stall.sh [screen changes]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLIX_BENCH=ON >/dev/null
cmake --build "$build" --target save_bench -j4
shim="$build/bench/save/libslowfsync.so"
cc -shared -fPIC -O2 -o "$shim" bench/save/SlowFsync.c -ldl
echo "--- the disk as it is"
"$build/bench/save/save_bench" "${1:-10}"
echo "--- fsync slowed to ${PLIX_FSYNC_DELAY_MS:-200} ms"
LD_PRELOAD="$PWD/$shim" PLIX_FSYNC_DELAY_MS=${PLIX_FSYNC_DELAY_MS:-200} "$build/bench/save/save_bench" "${1:-10}"
