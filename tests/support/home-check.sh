#!/usr/bin/env bash
# Whether the tests left the player's folders and the shared temporary
# folder as they found them, while other work on the machine (builds, other
# clones' test runs, other tools) writes in the home folder and /tmp beside
# them.
#
#   home-check.sh snapshot <run folder>   makes the run's own folders (removing
#                                         those a stopped run left) and records
#                                         what the game has in the player's
#   home-check.sh check <run folder>      fails, naming them, when the tests
#                                         wrote where the game writes; then
#                                         removes the run's folder whole
#
# Every test runs with the run's own per-user and temporary folders
# (XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, XDG_RUNTIME_DIR and TMPDIR
# under the run's folder: plix_test_run in cmake/Plix.cmake), and each test
# process makes a folder of its own in that temporary folder
# (tests/support/ProcessFolder.cpp). So:
#
# - The run's config, data, cache and runtime folders stay empty: what is
#   there a test wrote without a folder of its own, which on a player's
#   machine lands in the player's own folders.
# - The run's temporary folder is the tests' to write in. What is left
#   there (the folder of a test process that died: an abort, a time limit)
#   is named and removed with the run's folder; the test that died fails
#   on its own.
# - In the player's folders only what the game and the test programs write
#   is looked at, as everything else there is other work's: the folders of
#   their companies (VARNOK; TestCo and PlixTest, the test programs') with
#   all they hold, in $XDG_CONFIG_HOME, $XDG_DATA_HOME and $XDG_CACHE_HOME
#   (else ~/.config, ~/.local/share, ~/.cache); and their locks and sockets,
#   this user's plix-* with all they hold, in /tmp and $XDG_RUNTIME_DIR,
#   except plix-tests-*, the test runs' folders (this one's and other
#   clones'). The game itself played beside the tests shows here too.
#
# HOME is left the player's: X clients find their authority through it.
# PLIX_CHECK_TMP names another folder to look at instead of /tmp (for the
# check's own test).
set -euo pipefail

usage() {
  echo "usage: $0 snapshot|check <run folder>" >&2
  exit 2
}
[ $# = 2 ] || usage
mode=$1 run=$2
case $run in
  /*) ;;
  *) echo "the run's folder must be an absolute path: $run" >&2; exit 2 ;;
esac

home=${HOME:?HOME is not set}
tmp=${PLIX_CHECK_TMP:-/tmp}
me=$(id -u)
companies=(VARNOK TestCo PlixTest)
own=(config data cache runtime)

# One line per entry: "<mtime> <path>", "-" for a folder's time (it changes
# with what it holds).
entries() {
  find "$@" \( -type d -printf '- %p\n' \) -o -printf '%T@ %p\n' 2>/dev/null || true
}
watched() {
  local root found=() roots=() names=()
  for root in "${XDG_CONFIG_HOME:-$home/.config}" "${XDG_DATA_HOME:-$home/.local/share}" \
              "${XDG_CACHE_HOME:-$home/.cache}"; do
    [ ! -d "$root" ] || roots+=("$root")
  done
  # The game finds its folders in any case.
  for root in "${companies[@]}"; do names+=(-o -iname "$root"); done
  [ ${#roots[@]} -eq 0 ] ||
    mapfile -t -O "${#found[@]}" found < <(find "${roots[@]}" -mindepth 1 -maxdepth 1 \( -false "${names[@]}" \) 2>/dev/null || true)
  roots=()
  for root in "$tmp" ${XDG_RUNTIME_DIR:+"$XDG_RUNTIME_DIR"}; do
    [ ! -d "$root" ] || roots+=("$root")
  done
  [ ${#roots[@]} -eq 0 ] ||
    mapfile -t -O "${#found[@]}" found < <(find "${roots[@]}" -mindepth 1 -maxdepth 1 -uid "$me" -name 'plix-*' ! -name 'plix-tests-*' 2>/dev/null || true)
  [ ${#found[@]} -eq 0 ] || entries "${found[@]}"
}
paths() { sed -n 's/^[^ ]* //p' | sort -u; }

case $mode in
  snapshot)
    if [ -e "$run" ] || [ -L "$run" ]; then
      [ -O "$run" ] || { echo "FAIL: $run is another user's"; exit 1; }
      echo "removing the folder of a run that was stopped: $run"
      rm -rf -- "$run"
    fi
    mkdir -m 700 -- "$run"
    for folder in "${own[@]}" tmp; do mkdir -m 700 -- "$run/$folder"; done
    watched | sort >"$run/snapshot.txt"
    echo "recorded $(wc -l <"$run/snapshot.txt") entries of the game's in the player's folders and $tmp;" \
         "the tests' own folders are in $run"
    ;;
  check)
    [ -f "$run/snapshot.txt" ] || { echo "FAIL: no snapshot in $run (home_snapshot did not run)"; exit 1; }
    now=$(watched | sort)
    problems=0
    while IFS= read -r path; do
      echo "left behind: $path"
      problems=$((problems + 1))
    done < <(comm -13 <(paths <"$run/snapshot.txt") <(paths <<<"$now"))
    while IFS= read -r path; do
      echo "removed: $path"
      problems=$((problems + 1))
    done < <(comm -23 <(paths <"$run/snapshot.txt") <(paths <<<"$now"))
    # Files in place before and after, with another time.
    while IFS= read -r path; do
      echo "changed: $path"
      problems=$((problems + 1))
    done < <(join -t $'\t' <(awk '$1 != "-" { t = $1; sub(/^[^ ]* /, ""); print $0 "\t" t }' "$run/snapshot.txt" | sort -t $'\t' -k1,1) \
                           <(awk '$1 != "-" { t = $1; sub(/^[^ ]* /, ""); print $0 "\t" t }' <<<"$now" | sort -t $'\t' -k1,1) |
             awk -F '\t' '$2 != $3 { print $1 }')
    for folder in "${own[@]}"; do
      while IFS= read -r path; do
        echo "written into the run's own folders: $path"
        problems=$((problems + 1))
      done < <(find "$run/$folder" -mindepth 1 | sort)
    done
    while IFS= read -r path; do
      echo "removed with the run's folder: $path"
    done < <(find "$run/tmp" -mindepth 1 -maxdepth 1 | sort)
    rm -rf -- "$run"
    if [ "$problems" != 0 ]; then
      echo "FAIL: the tests wrote $problems entries where the game writes on a player's machine"
      exit 1
    fi
    echo "nothing changed where the game writes (the player's folders, $tmp${XDG_RUNTIME_DIR:+, $XDG_RUNTIME_DIR})"
    ;;
  *) usage ;;
esac
