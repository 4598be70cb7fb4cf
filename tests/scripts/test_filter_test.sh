#!/usr/bin/env bash
# GTEST_FILTER picks cases by name in every test process ctest runs,
# whatever split of the folder's cases the process's own command line
# carries (the cases that run alone, apart from the rest), and a
# --gtest_filter given to the process wins over it.
# The commands are read from the build's CTestTestfile.cmake files, as ctest
# itself would write over the log of the run this test is part of.
# Usage: test_filter_test.sh <build folder>
set -euo pipefail
build=$1

# How many cases a test process would run, listed instead of run.
count() {
  local status=0 out
  out=$("$@" --gtest_list_tests 2>&1) || status=$?
  [ "$status" -eq 0 ] || { printf 'cannot list %s:\n%s\n' "$*" "$out" >&2; return 1; }
  grep -c '^  ' <<<"$out" || true
}

processes=0
wrong=0
# The shards of an executable run one command: each command once.
while IFS= read -r line; do
  mapfile -t command < <(xargs printf '%s\n' <<<"$line")
  # What the launcher runs follows it (tests/support/isolated.sh).
  [[ ${command[0]} == bash && ${command[1]:-} == */isolated.sh ]] && command=("${command[@]:2}")
  [[ ${command[0]} == *_tests ]] || continue
  processes=$((processes + 1))
  all=$(count "${command[@]}")
  # Each row: GTEST_FILTER | --gtest_filter added to the command | how many
  # cases the process must list with them. The flag wins over the
  # variable, as GoogleTest documents it.
  for row in "NoSuch.Case||0" "*||$all" "NoSuch.Case|*|$all" "*|NoSuch.Case|0"; do
    IFS='|' read -r filter flag want <<<"$row"
    extra=()
    [ -z "$flag" ] || extra=("--gtest_filter=$flag")
    got=$(GTEST_FILTER=$filter count "${command[@]}" "${extra[@]}")
    if [ "$got" != "$want" ]; then
      echo "FAIL: GTEST_FILTER='$filter' ${command[*]} ${extra[*]} lists $got cases, not $want"
      wrong=$((wrong + 1))
    fi
  done
done < <(find "$build" -name CTestTestfile.cmake -exec sed -n 's/^add_test(\[=\[[^]]*\]=\] \(.*\))$/\1/p' {} + | sort -u)
[ "$processes" -gt 0 ] || { echo "FAIL: no test process found in $build"; exit 1; }
[ "$wrong" -eq 0 ] || exit 1
echo "GTEST_FILTER reaches the cases of all $processes kinds of test process"
