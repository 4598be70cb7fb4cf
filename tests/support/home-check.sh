#!/usr/bin/env bash
# Whether the tests left the player's home folder and the shared temporary
# folders as they found them. Every test writes only in folders it made for
# itself and removes them; what one writes elsewhere (a settings file in
# ~/.config, a lock in /tmp, a cache in ~/.cache) shows here.
#
#   home-check.sh snapshot <file>   records what is there now
#   home-check.sh check <file>      fails, listing them, when entries were
#                                   added or removed since, or a file in the
#                                   home folder was changed since
#
# What is recorded: the home folder ($HOME) whole, except the source trees
# (a .git) and build folders (a CMakeCache.txt) in it, which the build
# writes; the top level of /tmp and of /dev/shm.
#
# Ignored, as the X servers' own and not the tests' doing: an X server's
# lock (/tmp/.X<n>-lock) and socket folder (/tmp/.X11-unix, .ICE-unix),
# which every X server makes and removes itself and which a server the
# harness runs beside the tests holds meanwhile, and xvfb-run's own folder
# (/tmp/xvfb-run.*). In /tmp and /dev/shm, entries of another user: no
# process of this run made them (on a shared machine others write there).
set -euo pipefail

usage() {
  echo "usage: $0 snapshot|check <file>" >&2
  exit 2
}
[ $# = 2 ] || usage
mode=$1 file=$2

home=${HOME:?HOME is not set}
me=$(id -u)

# One line per entry: "<where> <mtime> <path>", the time "-" for a folder
# (its time changes with what it holds) and for the top of /tmp and
# /dev/shm, where only names count.
list() {
  if [ -d "$home" ]; then
    # Source trees and build folders are kept as names, without what they
    # hold: the build writes in them.
    find "$home" -mindepth 1 \( -type d -printf 'home - %p\n' \) -o -printf 'home %T@ %p\n' 2>/dev/null |
      awk '{ line[NR] = $0; p = $0; sub(/^[^ ]* [^ ]* /, "", p); path[NR] = p }
           path[NR] ~ /\/(\.git|CMakeCache\.txt)$/ { q = path[NR]; sub(/\/[^\/]*$/, "", q); built[q] = 1 }
           END {
             for (i = 1; i <= NR; ++i) {
               skip = 0
               for (q in built) if (index(path[i], q "/") == 1) { skip = 1; break }
               if (!skip) print line[i]
             }
           }' || true
  fi
  local top
  for top in /tmp /dev/shm; do
    [ -d "$top" ] || continue
    find "$top" -mindepth 1 -maxdepth 1 -uid "$me" -printf 'top - %p\n' 2>/dev/null || true
  done
}

ignored() {
  case $1 in
    /tmp/.X*-lock | /tmp/.X11-unix | /tmp/.ICE-unix | /tmp/xvfb-run.*) return 0 ;;
  esac
  return 1
}

case $mode in
  snapshot)
    # Listed whole before it is sorted: sort's own spill files in /tmp
    # would be listed otherwise.
    entries=$(list)
    sort <<<"$entries" >"$file"
    echo "recorded $(wc -l <"$file") entries of $home, /tmp and /dev/shm in $file"
    ;;
  check)
    [ -f "$file" ] || { echo "FAIL: no snapshot at $file (home_snapshot did not run)"; exit 1; }
    # Kept in memory: a file of its own in /tmp would be an entry more.
    entries=$(list)
    now=$(sort <<<"$entries")
    problems=0
    # Paths only, for what was added or removed; with their times, for
    # files of the home folder changed in place.
    while IFS= read -r path; do
      ignored "$path" && continue
      echo "left behind: $path"
      problems=$((problems + 1))
    done < <(comm -13 <(cut -d' ' -f3- "$file" | sort -u) <(cut -d' ' -f3- <<<"$now" | sort -u))
    while IFS= read -r path; do
      ignored "$path" && continue
      echo "removed: $path"
      problems=$((problems + 1))
    done < <(comm -23 <(cut -d' ' -f3- "$file" | sort -u) <(cut -d' ' -f3- <<<"$now" | sort -u))
    while IFS= read -r path; do
      echo "changed: $path"
      problems=$((problems + 1))
    done < <(join -t $'\t' <(awk '$1 == "home" && $2 != "-" { p = $0; sub(/^[^ ]* [^ ]* /, "", p); print p "\t" $2 }' "$file" | sort -t $'\t' -k1,1) \
                           <(awk '$1 == "home" && $2 != "-" { p = $0; sub(/^[^ ]* [^ ]* /, "", p); print p "\t" $2 }' <<<"$now" | sort -t $'\t' -k1,1) |
             awk -F '\t' '$2 != $3 { print $1 }')
    if [ "$problems" != 0 ]; then
      echo "FAIL: the tests changed $problems entries outside their own folders (snapshot $file)"
      exit 1
    fi
    echo "nothing changed in $home, /tmp or /dev/shm"
    ;;
  *) usage ;;
esac
