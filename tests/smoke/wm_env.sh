# Sourced by the tests that need a window manager: an X server of the
# test's own (smoke_env.sh) with openbox managing it, which frames windows
# with a title bar and moves them. Skipped (77) where openbox is missing.
if ! command -v openbox >/dev/null 2>&1; then
  echo "SKIPPED: openbox is not installed (scripts/deps.sh installs it)"
  exit 77
fi
source "$(dirname "${BASH_SOURCE[0]}")/smoke_env.sh"
# Its own settings folder is the test's (XDG_CONFIG_HOME): the defaults.
# Its log goes to the test's cache folder (XDG_CACHE_HOME).
openbox --sm-disable >"$work/openbox.txt" 2>&1 &
extra="$extra $!"
awaits "$!" 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
  { echo "FAIL: openbox did not take the display"; cat "$work/openbox.txt"; exit 1; }
