#!/usr/bin/env bash
# What a test run did, from ctest's console output and the run's own
# results (ctest --output-junit, every test's whole output; a LastTest.log
# is read as well): the cases GoogleTest ran (many to a process), and where
# the time went.
# Usage: scripts/test-report.sh <ctest output> <results>
# Fails, saying so, when the run ran nothing: no test was selected, or
# GTEST_FILTER matched no case. A run that tried nothing passed nothing.
# Under pipefail a reader that stops early (head) kills a long writer with
# SIGPIPE and fails the run: the readers here read to the end.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 <ctest output> <results>" >&2; exit 2; }
log=$1
detail=$2
[ -f "$detail" ] || detail=/dev/null
# JUnit results read as a LastTest.log: a line for each test process, then
# its output as it was written.
if [ "$(head -c 5 "$detail")" = '<?xml' ]; then
  plain=$(mktemp)
  trap 'rm -f "$plain"' EXIT
  sed -E -e 's/^[[:space:]]*<testcase name="([^"]*)".*$/0\/0 Test: \1/' -e 's/^[[:space:]]*<system-out>//' \
    -e 's/<\/system-out>$//' -e 's/&lt;/</g; s/&gt;/>/g; s/&quot;/"/g; s/&apos;/'"'"'/g; s/&amp;/\&/g' "$detail" >"$plain"
  detail=$plain
fi
if ! grep -qE 'Test +#[0-9]+: ' "$log"; then
  echo "== no test ran: the arguments given to ctest selected none"
  exit 1
fi
# A LastTest.log is the build folder's, not the run's: a second ctest in
# the same folder (one test from an IDE) writes it over this run's. Its
# counts are then another run's, and left out rather than told.
ran=$(sed -nE 's/^.*tests passed, [0-9]+ tests? failed out of ([0-9]+)$/\1/p' "$log" | tail -n 1)
logged=$(grep -cE '^[0-9]+/[0-9]+ Test: ' "$detail" || true)
if [ -n "$ran" ] && [ "$logged" -ne "$ran" ]; then
  echo "== the case counts are left out: $detail holds $logged test processes, not this run's $ran (another ctest in this build folder wrote it)"
  detail=/dev/null
  foreign=1
fi
cases=$(grep -c '^\[       OK \] ' "$detail" || true)
# GoogleTest names a failed case at its end and again in its process's
# summary: each name counts once. A case that started and never ended
# (its process crashed, or the watchdog stopped it) failed too; one
# skipped ended.
failed=$({
  sed -nE 's/^\[  FAILED  \] ([^ ,]+\.[^ ,]+)( |,|$).*/\1/p' "$detail"
  sed -nE 's/^\[ RUN      \] ([^ ]+)$/\1/p' "$detail" | sort -u |
    comm -23 - <(sed -nE 's/^\[( +OK|  SKIPPED) \] ([^ ]+) .*/\2/p' "$detail" | sort -u)
} | sort -u | wc -l)
[ -n "${foreign:-}" ] || echo "== $cases test cases passed, $failed failed, in the test processes above"
if [ -z "${foreign:-}" ] && [ -n "${GTEST_FILTER:-}" ] && [ "$cases" -eq 0 ] && [ "$failed" -eq 0 ]; then
  echo "== no test case matched GTEST_FILTER=$GTEST_FILTER"
  exit 1
fi
echo "== the slowest test processes"
grep -E 'Test +#[0-9]+: ' "$log" | sed -E 's/^.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' |
  sort -rn | awk 'NR <= 8 {printf "   %8.1f s  %s\n", $1, $2}'
echo "== the slowest test cases"
sed -nE 's/^\[       OK \] ([^ ]+) \(([0-9]+) ms\)$/\2 \1/p' "$detail" | sort -rn |
  awk 'NR <= 8 {printf "   %8.1f s  %s\n", $1 / 1000, $2}'
