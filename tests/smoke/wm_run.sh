#!/usr/bin/env bash
# Runs a command (a test executable and its arguments) on an X server of
# its own that openbox manages.
set -uo pipefail
source "$(dirname "$0")/wm_env.sh"
"$@"
