#!/usr/bin/env bash
# The test run's report reads a whole run's logs, however long, and names
# the slowest processes and cases; a report cut short must not fail the run.
set -euo pipefail
report=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# A run as large as a real one and more: enough lines that a reader which
# stops after the first few leaves the writer blocked on a full pipe.
for i in $(seq 1 400); do
  printf '%3d/400 Test #%d: suite_tests/%d ....   Passed   %d.%02d sec\n' "$i" "$i" "$i" $((i % 97)) $((i % 100))
done >"$dir/ctest.log"
for i in $(seq 1 20000); do
  printf '[       OK ] Suite%d.CaseWithALongishName%d (%d ms)\n' $((i % 50)) "$i" $((i * 7 % 100000))
done >"$dir/LastTest.log"
printf '[       OK ] Slow.TheSlowestCase (123456 ms)\n' >>"$dir/LastTest.log"
printf '[  FAILED  ] Broken.Case (5 ms)\n' >>"$dir/LastTest.log"

out=$(bash "$report" "$dir/ctest.log" "$dir/LastTest.log")
echo "$out"
grep -q '== 20001 test cases passed, 1 failed' <<<"$out"
grep -qE '^ +123\.5 s  Slow\.TheSlowestCase$' <<<"$out"
grep -qE '^ +96\.[0-9] s  suite_tests/[0-9]+$' <<<"$out"
[ "$(grep -c ' s  ' <<<"$out")" -eq 16 ]
