#!/usr/bin/env bash
# What a test run did, from ctest's console output and its LastTest.log:
# the cases GoogleTest ran (many to a process), and where the time went.
# Usage: scripts/test-report.sh <ctest output> <LastTest.log>
# Under pipefail a reader that stops early (head) kills a long writer with
# SIGPIPE and fails the run: the readers here read to the end.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 <ctest output> <LastTest.log>" >&2; exit 2; }
log=$1
detail=$2
cases=$(grep -c '^\[       OK \] ' "$detail" || true)
failed=$(grep -cE '^\[  FAILED  \] [^ ]+\.[^ ]+( |$)' "$detail" || true)
echo "== $cases test cases passed, $failed failed, in the test processes above"
echo "== the slowest test processes"
grep -E 'Test +#[0-9]+: ' "$log" | sed -E 's/^.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' |
  sort -rn | awk 'NR <= 8 {printf "   %8.1f s  %s\n", $1, $2}'
echo "== the slowest test cases"
sed -nE 's/^\[       OK \] ([^ ]+) \(([0-9]+) ms\)$/\2 \1/p' "$detail" | sort -rn |
  awk 'NR <= 8 {printf "   %8.1f s  %s\n", $1 / 1000, $2}'
