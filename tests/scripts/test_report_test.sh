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

# The counts and the words for runs that went wrong, one case a row:
#   name | ctest output | LastTest.log | GTEST_FILTER | exit status | a line the report says
# In the logs "\n" ends a line. GoogleTest names a failed case twice, at its
# end and in its process's summary; the case counts once. A case that
# started and never ended (its process crashed or was stopped) failed.
passed_line='1/1 Test #1: a_tests ....   Passed   1.00 sec'
failed_line='1/1 Test #1: a_tests ....***Failed   1.00 sec'
cases=(
  "one failure named twice|$failed_line|[       OK ] A.Good (1 ms)\n[  FAILED  ] A.Bad (2 ms)\n[  FAILED  ] 1 test, listed below:\n[  FAILED  ] A.Bad\n||0|== 1 test cases passed, 1 failed"
  "a parameterised failure named twice|$failed_line|[  FAILED  ] P/A.Bad/0, where GetParam() = 3 (2 ms)\n[  FAILED  ] P/A.Bad/0, where GetParam() = 3\n[  FAILED  ] P/A.Bad/1, where GetParam() = 4 (2 ms)\n[  FAILED  ] P/A.Bad/1, where GetParam() = 4\n||0|== 0 test cases passed, 2 failed"
  "no test selected|No tests were found!!!|||1|== no test ran: the arguments given to ctest selected none"
  "no case matched the filter|$passed_line|[==========] 0 tests from 0 test suites ran. (0 ms total)\n|Typo.*|1|== no test case matched GTEST_FILTER=Typo.*"
  "cases matched the filter|$passed_line|[       OK ] A.Good (1 ms)\n|A.*|0|== 1 test cases passed, 0 failed"
  "every matched case failed|$failed_line|[ RUN      ] A.Bad\n[  FAILED  ] A.Bad (2 ms)\n|A.Bad|0|== 0 test cases passed, 1 failed"
  "every matched case crashed|$failed_line|[ RUN      ] A.Crash\n==7==ERROR: AddressSanitizer: heap-use-after-free\n|A.Crash|0|== 0 test cases passed, 1 failed"
  "every matched case was stopped|$failed_line|[ RUN      ] A.Hang\n\n[  TIMEOUT ] A.Hang ran for more than 600 seconds: stopped\n|A.Hang|0|== 0 test cases passed, 1 failed"
  "a skipped case|$passed_line|[ RUN      ] A.Skip\n[  SKIPPED ] A.Skip (0 ms)\n[ RUN      ] A.Good\n[       OK ] A.Good (1 ms)\n||0|== 1 test cases passed, 0 failed"
  "another run's log|$passed_line\n100% tests passed, 0 tests failed out of 1|2/2 Test: b_tests\n[       OK ] B.One (1 ms)\n3/3 Test: c_tests\n[       OK ] C.One (1 ms)\n|A.*|0|== the case counts are left out: $dir/case-LastTest.log holds 2 test processes, not this run's 1"
  "one test from an IDE wrote the log|$passed_line\n2/2 Test #2: b_tests ....   Passed   1.00 sec\n100% tests passed, 0 tests failed out of 2|1/1 Test: b_tests\n[       OK ] B.One (1 ms)\n||0|== the case counts are left out: $dir/case-LastTest.log holds 1 test processes, not this run's 2"
  "its own log|$passed_line\n100% tests passed, 0 tests failed out of 1|1/1 Test: a_tests\n[       OK ] A.Good (1 ms)\n|A.*|0|== 1 test cases passed, 0 failed"
  "a crash after a pass|$failed_line|[ RUN      ] A.Good\n[       OK ] A.Good (1 ms)\n[ RUN      ] A.Crash\nAborted\n||0|== 1 test cases passed, 1 failed"
  "the run's own JUnit results|$failed_line\n0% tests passed, 1 tests failed out of 1|<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuite name=\"(empty)\" tests=\"1\">\n\t<testcase name=\"a_tests\" classname=\"a_tests\" time=\"1.0\" status=\"fail\">\n\t\t<failure message=\"\"/>\n\t\t<system-out>[       OK ] A.Good (1 ms)\n[ RUN      ] A.Bad&lt;int&gt;\n[  FAILED  ] A.Bad&lt;int&gt; (2 ms)\n</system-out>\n\t</testcase>\n</testsuite>\n||0|== 1 test cases passed, 1 failed"
)
wrong=0
for row in "${cases[@]}"; do
  IFS='|' read -r name console detail filter want_status want_line <<<"$row"
  printf '%b\n' "$console" >"$dir/case-ctest.log"
  printf '%b' "$detail" >"$dir/case-LastTest.log"
  status=0
  out=$(GTEST_FILTER=$filter bash "$report" "$dir/case-ctest.log" "$dir/case-LastTest.log" 2>&1) || status=$?
  if [ "$status" != "$want_status" ] || ! grep -qF -- "$want_line" <<<"$out"; then
    printf 'FAIL %s: exit %s (want %s), wanted the line "%s" in:\n%s\n' "$name" "$status" "$want_status" "$want_line" "$out"
    wrong=$((wrong + 1))
  fi
done
[ "$wrong" -eq 0 ] || exit 1
echo "the report's counts and words are right"
