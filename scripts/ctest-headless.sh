#!/usr/bin/env bash
# Runs ctest, with the arguments given, headless as scripts/test.sh runs it:
# with an X server of its own and the tests' settings (scripts/headless.sh).
#
#   scripts/ctest-headless.sh --test-dir build/test -R isolation --output-on-failure
#
# One Ctrl-C, or SIGTERM to it or its process group, ends it and all it
# started within seconds, with nothing left in /tmp (xvfb-run's folder, the
# X server's socket), and exits 128 + the signal's number.
set -euo pipefail
source "$(dirname "$0")/headless.sh"
test_settings
# ctest and its X server run in a process group of their own, without the
# terminal's input: a signal for the run reaches this script wherever it came
# from, and it asks that group to end, which xvfb-run outlives to clean up.
set -m
headless ctest "$@" </dev/null &
job=$!
set +m
stop() {
  trap '' INT TERM HUP
  set +e
  kill -TERM -- "-$job" 2>/dev/null
  # What the group still holds (a test's launcher that is ending) is given a
  # minute, then killed.
  local end=$((SECONDS + 60))
  while group_runs "$job" && [ "$SECONDS" -lt "$end" ]; do sleep 0.2; done
  kill -KILL -- "-$job" 2>/dev/null
  exit $((128 + $(kill -l "$1")))
}
for signal in INT TERM HUP; do trap "stop $signal" "$signal"; done
status=0
wait "$job" || status=$?
exit "$status"
