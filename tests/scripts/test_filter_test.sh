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

# Each row: GTEST_FILTER | --gtest_filter added to the command | how many
# cases the process must list with them ("all": as many as with neither).
# The flag wins over the variable, as GoogleTest documents it.
rows=("NoSuch.Case||0" "*||all" "NoSuch.Case|*|all" "*|NoSuch.Case|0")

# Every listing is independent of the others: all run at once (as many as
# the machine has processors), each into a file of its own, and are
# compared once all are done.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
slots=$(nproc 2>/dev/null || echo 4)
commands=()
while IFS= read -r line; do
  mapfile -t command < <(xargs printf '%s\n' <<<"$line")
  # What the launcher runs follows it (tests/support/isolated.sh).
  [[ ${command[0]} == bash && ${command[1]:-} == */isolated.sh ]] && command=("${command[@]:2}")
  [[ ${command[0]} == *_tests ]] || continue
  # The shards of an executable run one command: each command once.
  p=${#commands[@]}
  commands+=("$line")
  for r in all "${!rows[@]}"; do
    filter= flag=
    [ "$r" = all ] || IFS='|' read -r filter flag _ <<<"${rows[$r]}"
    extra=()
    [ -z "$flag" ] || extra=("--gtest_filter=$flag")
    while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do wait -n || true; done
    if [ "$r" = all ]; then
      count "${command[@]}" >"$scratch/$p.$r" 2>"$scratch/$p.$r.err" || echo $? >"$scratch/$p.$r.status" &
    else
      GTEST_FILTER=$filter count "${command[@]}" "${extra[@]}" \
        >"$scratch/$p.$r" 2>"$scratch/$p.$r.err" || echo $? >"$scratch/$p.$r.status" &
    fi
  done
done < <(find "$build" -name CTestTestfile.cmake -exec sed -n 's/^add_test(\[=\[[^]]*\]=\] \(.*\))$/\1/p' {} + | sort -u)
wait
processes=${#commands[@]}
[ "$processes" -gt 0 ] || { echo "FAIL: no test process found in $build"; exit 1; }

wrong=0
for p in "${!commands[@]}"; do
  mapfile -t command < <(xargs printf '%s\n' <<<"${commands[$p]}")
  [[ ${command[0]} == bash && ${command[1]:-} == */isolated.sh ]] && command=("${command[@]:2}")
  for r in all "${!rows[@]}"; do
    if [ -e "$scratch/$p.$r.status" ]; then
      cat "$scratch/$p.$r.err" >&2
      exit 1
    fi
  done
  all=$(<"$scratch/$p.all")
  for r in "${!rows[@]}"; do
    IFS='|' read -r filter flag want <<<"${rows[$r]}"
    [ "$want" != all ] || want=$all
    extra=()
    [ -z "$flag" ] || extra=("--gtest_filter=$flag")
    got=$(<"$scratch/$p.$r")
    if [ "$got" != "$want" ]; then
      echo "FAIL: GTEST_FILTER='$filter' ${command[*]} ${extra[*]} lists $got cases, not $want"
      wrong=$((wrong + 1))
    fi
  done
done
[ "$wrong" -eq 0 ] || exit 1
echo "GTEST_FILTER reaches the cases of all $processes kinds of test process"
