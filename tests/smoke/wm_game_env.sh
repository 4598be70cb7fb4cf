# Sourced by the tests that run the game (its path the script's first
# argument) under a window manager (wm_env.sh): sets exe and run (its
# folder), and fail, which ends the test showing the game's last output.
exe=$1
run=$(dirname "$exe")
source "$(dirname "${BASH_SOURCE[0]}")/wm_env.sh"
# The renderer a player's program tries first (SDL makes the window anew
# for it), not the software one the other tests ask for.
unset SDL_RENDER_DRIVER

fail() { echo "FAIL: $*"; echo "--- program output"; tail -n 20 "$work"/out*.txt 2>/dev/null; exit 1; }
