#!/usr/bin/env bash
# Runs one test, its command and arguments, in folders of its own, and
# looks afterwards at what it left; CONTRIBUTING.md says what may be left
# where.
#
#   isolated.sh <command> [arguments...]
#
# How:
# - HOME, every XDG folder and TMPDIR point into a private folder of the
#   test's own, short and in /tmp (sockets are made inside), made anew for
#   each run (two runs in one build folder share nothing); the test works in
#   a folder inside it. The X authority file is copied in.
# - Where the machine allows a mount namespace (root, or unprivileged user
#   namespaces: tried, not assumed), /tmp and the real homes (HOME's and the
#   user's passwd entry's, both looked up as the user) get a tmpfs each, and
#   the folders of PLIX_TEST_KEEP (':'-separated: the source and build
#   folders; unset, the clone this launcher is in) inside them are bound
#   back, opened before anything is mounted.
#   All is mounted parents first, so a home inside a kept folder is masked
#   over its bind. A home not made yet is made in the tmpfs holding it, or,
#   in a real folder, in a tmpfs over that folder with what it held bound
#   back (not over /, which the announcement then names). The X server
#   beside the run is still reached through its abstract socket. Without a
#   namespace (or with PLIX_TEST_ISOLATION=env) only the environment points
#   elsewhere.
# - The test runs in a session of its own (its main process leads it and
#   its process group), with the signals as the launcher got them; what it
#   starts stays in that session, in whatever groups, and a session it
#   starts is found by its leader's parent. A signal the launcher is asked
#   to end with is passed on to the test's group, and stops it: within the
#   launcher's grace (below), once, the main process has ended or is
#   killed, and all that is left of the sessions with it. When the test
#   ends, or the launcher alone is killed, what is left is asked to end,
#   then killed: an X server it started removes its socket. CTest's time
#   limit (PLIX_CTEST_TIMEOUT, from plix_add_test) kills every process of
#   the test at once: the launcher keeps its own a little before it, asks
#   what is left to end, kills it after a few seconds, and fails the test,
#   saying so.
# - After the test's main process, unless stopped: what is left of its
#   sessions, still there after 10 s, is named by pid and command line; then what the test left in
#   the private home and XDG folders, in the masked real homes, in its
#   working folder, and (with a namespace) in /tmp outside its own folder and
#   the mounts; each is a "FAIL: ..." line, and fails it. TMPDIR goes with
#   the private folder.
# - A test process linked with tests/support/ProcessFolder.cpp points HOME,
#   the XDG folders and TMPDIR into one of its own again, and looks into
#   them itself at exit.
# util-linux's unshare, not bubblewrap: it is everywhere, root needs no user
# namespace for it, and the environment-only way and the look afterwards
# stay with either.
set -uo pipefail

# One block, read whole before it runs: bash reads a script as it goes, and
# a checkout or an edit during a long test would change what is left to read.
{
[ $# -ge 1 ] || { echo "usage: $0 <command> [arguments...]" >&2; exit 2; }

# One line, first, on how the test is kept in.
announce() { echo "isolation: $1" >&2; }

if [ "${PLIX_ISOLATED_INNER:-}" = "" ]; then
  _mode=env
  if [ "${PLIX_TEST_ISOLATION:-}" != env ] && command -v unshare >/dev/null; then
    if unshare -m --propagation private true 2>/dev/null; then
      _mode=ns
      _namespace=(unshare -m --propagation private)
    elif unshare -r -m --propagation private true 2>/dev/null; then
      # As root in a user namespace of its own to mount; the test itself
      # runs as the user again (below).
      _mode=ns
      _namespace=(unshare -r -m --propagation private)
      export PLIX_ISOLATED_USER="$(id -u) $(id -g)"
    fi
  fi
  # The real homes, looked up here: in a user namespace the user is root.
  IFS=: read -r _ _ _ _ _ _home _ <<<"$(getent passwd "$EUID")"
  PLIX_ISOLATED_HOMES=${HOME:-}$'\n'$_home
  export PLIX_ISOLATED_HOMES
  # X clients find the authority file through XAUTHORITY, else in the home:
  # kept open across the new /tmp and home, and copied in.
  _auth=${XAUTHORITY:-${HOME:+$HOME/.Xauthority}}
  if [ -n "$_auth" ] && [ -r "$_auth" ]; then
    exec 9<"$_auth"
    export PLIX_ISOLATED_AUTH=1
  else
    export PLIX_ISOLATED_AUTH=
  fi
  if [ "$_mode" = ns ]; then
    PLIX_ISOLATED_INNER=ns exec "${_namespace[@]}" bash "$0" "$@"
  fi
  export PLIX_ISOLATED_INNER=env
fi
_mode=$PLIX_ISOLATED_INNER
unset PLIX_ISOLATED_INNER

_masked=() _mounts=() _prune=() _above=()
if [ "$_mode" = ns ]; then
  # What is mounted, parents first: a kept folder inside a masked one is
  # bound back over the mask, and a home inside a kept folder is masked over
  # that bind in turn. An entry is the path, a tab, and the kept folder's
  # descriptor (opened before anything is mounted) or nothing for a mask.
  _plan=("/tmp"$'\t') _hidden=(/tmp)
  mapfile -t _homes <<<"$PLIX_ISOLATED_HOMES"
  declare -A _looked=()
  for _home in "${_homes[@]}"; do
    # (Each home once: every process started counts on a busy machine.)
    [[ $_home == /* ]] && [ -z "${_looked[$_home]:-}" ] || continue
    _looked[$_home]=1
    # -m: a home not made yet is masked too, where it would be made.
    _home=$(realpath -m -- "$_home")
    [ "$_home" != / ] || continue
    [[ " ${_hidden[*]} " == *" $_home "* ]] || _hidden+=("$_home") _plan+=("$_home"$'\t')
  done
  # Run by hand, without PLIX_TEST_KEEP (which plix_add_test sets): the
  # clone this launcher is in, and the build folders inside it.
  IFS=: read -r -a _wanted <<<"${PLIX_TEST_KEEP-$(cd "$(dirname "$0")/../.." && pwd)}"
  for _folder in "${_wanted[@]}"; do
    _folder=$(realpath -e -- "$_folder" 2>/dev/null) && [ -d "$_folder" ] || continue
    for _top in "${_hidden[@]}"; do
      case $_folder/ in "$_top"/*)
        exec {_fd}<"$_folder" && _plan+=("$_folder"$'\t'"$_fd")
        break ;;
      esac
    done
  done
  # Sorted by path (bytes), then descriptor (a mask's none first); in the
  # shell, a few entries: every process started counts on a busy machine.
  in_order() {
    local LC_ALL=C fd1=${1#*$'\t'} fd2=${2#*$'\t'}
    [[ ${1%%$'\t'*} < ${2%%$'\t'*} ]] ||
      { [ "${1%%$'\t'*}" = "${2%%$'\t'*}" ] && [ "${fd1:-0}" -le "${fd2:-0}" ]; }
  }
  for ((_i = 1; _i < ${#_plan[@]}; _i++)); do
    _entry=${_plan[_i]}
    for ((_j = _i; _j > 0; _j--)); do
      ! in_order "${_plan[_j - 1]}" "$_entry" || break
      _plan[_j]=${_plan[_j - 1]}
    done
    _plan[_j]=$_entry
  done
  # What each mounted path is: "mask" (a tmpfs of the test's own) or "kept".
  declare -A _kind=()
  # Whether a folder lies in a tmpfs of the test's own rather than in a real
  # folder (the machine's, or a kept one bound back).
  ours() {
    local path best=
    for path in "${!_kind[@]}"; do
      case $1/ in "$path"/*) [ ${#path} -le ${#best} ] || best=$path ;; esac
    done
    [ -n "$best" ] && [ "${_kind[$best]}" = mask ]
  }
  # Masks a real folder with a tmpfs and binds back each thing it held: a
  # home not made yet is made inside it then, and nothing real is written.
  cover() {
    local fd entry name entries
    exec {fd}<"$1" || return 1
    mount -t tmpfs -o "mode=$(stat -c %a -- "$1")" plix-test-above "$1" || { exec {fd}<&-; return 1; }
    shopt -s nullglob dotglob
    entries=("/proc/self/fd/$fd"/*)
    shopt -u nullglob dotglob
    for entry in "${entries[@]}"; do
      name=$1/${entry##*/}
      if [ -L "$entry" ]; then
        ln -s -- "$(readlink -- "$entry")" "$name"
      elif [ -d "$entry" ]; then
        mkdir -- "$name" && mount -c --rbind "$entry" "$name"
      else
        : >"$name" && mount -c --bind "$entry" "$name"
      fi
    done
    exec {fd}<&-
    _kind[$1]=mask
  }
  _unmasked=()
  for _entry in "${_plan[@]}"; do
    _path=${_entry%%$'\t'*} _fd=${_entry#*$'\t'}
    if [ -n "$_fd" ]; then
      # With what is mounted inside it: in a user namespace within another
      # launcher's, whose binds are locked there, a plain bind is refused.
      mkdir -p -- "$_path" && mount -c --rbind "/proc/self/fd/$_fd" "$_path" && _kind[$_path]=kept _mounts+=("$_path")
      eval "exec $_fd<&-"
      continue
    fi
    if [ ! -e "$_path" ]; then
      _at=$_path
      while [ ! -e "$_at" ]; do _at=${_at%/*}; _at=${_at:-/}; done
      # Made in a real folder it would be real: that folder is covered first.
      [ -d "$_at" ] && { ours "$_at" || { [ "$_at" != / ] && cover "$_at"; }; } && mkdir -p -- "$_path" ||
        { _unmasked+=("$_path"); continue; }
    fi
    [ -d "$_path" ] || continue
    if [ "$_path" = /tmp ]; then
      mount -t tmpfs -o mode=1777 plix-test-tmp /tmp || { echo "FAIL: cannot mount the test's /tmp" >&2; exit 1; }
    else
      mount -t tmpfs -o mode=700 plix-test-home "$_path" && _masked+=("$_path") || continue
    fi
    _kind[$_path]=mask _mounts+=("$_path")
  done
  # What is mounted, and the folders made to hold it, are not the test's
  # writes.
  _prune=()
  for _folder in "${_mounts[@]}"; do
    _prune+=(-o -path "$_folder")
    while _folder=${_folder%/*}; [ -n "$_folder" ]; do _above+=(-o -path "$_folder"); done
  done
  # /tmp/t, short for the sockets made inside, unless a kept folder holds it.
  _private=/tmp/t
  mkdir -m 700 "$_private" 2>/dev/null || _private=$(mktemp -d /tmp/t.XXXXXX) ||
    { echo "FAIL: cannot make the test's folder in /tmp" >&2; exit 1; }
  announce "a mount namespace: /tmp and the home are the test's own${_unmasked:+ (not masked, nothing holds it: ${_unmasked[*]})}"
else
  # Its lock is held by the launcher and every process of the test; "held"
  # is made once it is taken. A folder with "held" whose lock nobody holds
  # is of a test that is over (its launcher killed), and goes.
  for _old in /tmp/plix-t.*; do
    [ -d "$_old" ] && [ -O "$_old" ] && [ -f "$_old/held" ] || continue
    { flock -n 8 && rm -rf -- "$_old"; } 8<"$_old/lock" 2>/dev/null
  done
  _private=$(mktemp -d /tmp/plix-t.XXXXXX) || { echo "FAIL: cannot make the test's folder in /tmp" >&2; exit 1; }
  exec 8>"$_private/lock"
  flock 8
  : >"$_private/held"
  trap 'rm -rf -- "$_private"' EXIT
  announce "the environment only (no mount namespace here): HOME, XDG folders and TMPDIR are the test's own"
fi
unset PLIX_ISOLATED_HOMES
_own=(home config data cache state runtime tmp work)
mkdir -m 700 "${_own[@]/#/$_private/}"
export HOME=$_private/home XDG_CONFIG_HOME=$_private/config XDG_DATA_HOME=$_private/data
export XDG_CACHE_HOME=$_private/cache XDG_STATE_HOME=$_private/state XDG_RUNTIME_DIR=$_private/runtime
export TMPDIR=$_private/tmp
if [ -n "$PLIX_ISOLATED_AUTH" ]; then
  cat <&9 >"$_private/Xauthority"
  exec 9<&-
  export XAUTHORITY=$_private/Xauthority
fi
unset PLIX_ISOLATED_AUTH
cd "$_private/work"

# Waits $1 seconds without a process of its own: a read of a pipe that
# nothing is written into, opened once it is needed.
nap() {
  [ -n "${_nap:-}" ] || exec {_nap}<> <(:)
  read -r -t "$1" -u "$_nap" _
  return 0
}
_left=0
left() {
  echo "FAIL: $1"
  _left=$((_left + 1))
}
# The test runs in a session of its own, and what it starts stays in that
# session whatever process groups it makes (a test running ctest makes
# some); a session started inside it (a launcher inside the test starts
# one) is found by its leader's parent, and is the test's too while
# anything is in it. (A pid namespace would hold them all, but needs
# privileges this launcher does not assume.)
declare -A _sessions=() _groups=()
# Sets _members to the pid and command line of each process of the test's
# sessions (its own is $1) that is not over, and _groups to their process
# groups.
members() {
  _members=() _groups=()
  local stat line pid id args after='*) ' more=1
  local -a fields
  local -A parent=() session=() group=() held=()
  _sessions[$1]=1
  for stat in /proc/[0-9]*/stat; do
    IFS= read -r line 2>/dev/null <"$stat" || continue
    fields=(${line##$after})
    [ "${fields[0]:-Z}" != Z ] && [ "${fields[0]}" != X ] || continue
    pid=${line%% *}
    parent[$pid]=${fields[1]} group[$pid]=${fields[2]} session[$pid]=${fields[3]}
  done
  while [ -n "$more" ]; do
    more=
    for pid in "${!session[@]}"; do
      [ "${session[$pid]}" = "$pid" ] && [ -z "${_sessions[$pid]:-}" ] || continue
      id=${session[${parent[$pid]}]:-}
      [ -z "$id" ] || [ -z "${_sessions[$id]:-}" ] || _sessions[$pid]=1 more=1
    done
  done
  for pid in "${!session[@]}"; do
    [ -n "${_sessions[${session[$pid]}]:-}" ] || continue
    held[${session[$pid]}]=1 _groups[${group[$pid]}]=1
    args=()
    mapfile -d "" args 2>/dev/null <"/proc/$pid/cmdline"
    [ ${#args[@]} -gt 0 ] || { line=$(<"/proc/$pid/stat") 2>/dev/null; line=${line#*(}; args=("[${line%)*}]"); }
    _members+=("$pid ${args[*]}")
  done
  # An empty session's number may be another's later.
  for id in "${!_sessions[@]}"; do [ -n "${held[$id]:-}" ] || unset "_sessions[$id]"; done
}
# Once the test's main process has ended, what is left of its sessions
# ($1) and does not end by itself within $2 seconds (10; it may be ending
# already) is named, and fails the test; unless the launcher is stopped
# meanwhile.
name_left() {
  local end=$((SECONDS + ${2:-10})) member
  while members "$1"; [ ${#_members[@]} -gt 0 ] && [ "$SECONDS" -lt "$end" ] && [ -z "$_stopped" ]; do nap 0.1; done
  [ -z "$_stopped" ] || return 0
  for member in "${_members[@]}"; do left "the test left a process behind: $member"; done
}
# Asks what is left of the test's sessions ($1) to end, each group once as
# soon as it is seen, and kills it when it has not within $2 seconds (30).
# One killed stays a zombie until its new parent, init, reaps it, which a
# container's init may never do: that is over.
end_test() {
  local end=$((SECONDS + ${2:-30})) group
  local -A asked=()
  while members "$1"; [ ${#_members[@]} -gt 0 ]; do
    for group in "${!_groups[@]}"; do
      if [ "$SECONDS" -ge "$end" ]; then
        kill -KILL -- "-$group" 2>/dev/null
      elif [ -z "${asked[$group]:-}" ]; then
        kill -TERM -- "-$group" 2>/dev/null
        asked[$group]=1
      fi
    done
    [ "$SECONDS" -lt "$end" ] || break
    nap 0.2
  done
  return 0
}
# The launcher's own limit: a tenth of CTest's before it (15 to 30 s), a third
# of that for the group to end when asked, the rest to spare: on a busy
# machine one look through the processes can take seconds.
_limit= _grace=30 _timed_out=
if [[ ${PLIX_CTEST_TIMEOUT:-} =~ ^[0-9]+ ]]; then
  _ctest=${BASH_REMATCH[0]}
  _margin=$((_ctest / 10))
  [ "$_margin" -ge 15 ] || _margin=15
  [ "$_margin" -le 30 ] || _margin=30
  [ "$_margin" -le $((_ctest / 2)) ] || _margin=$((_ctest / 2))
  _limit=$((_ctest - _margin)) _grace=$((_margin / 3))
fi
unset PLIX_CTEST_TIMEOUT
# Outlives the launcher: reads the test's session, then waits for the end
# of its pipe, which comes however the launcher ends; "over" means the
# launcher ended the test itself. A signal for the run reaches all of
# ctest's group, this one too, and ctest may kill the launcher outright
# then: this one stays to end the test, within the launcher's grace.
exec {_guard}> >(
  trap '' TERM INT QUIT HUP
  exec 8<&- 9<&- >/dev/null 2>&1
  read -r _session || exit 0
  read -r _over
  [ "$_over" = over ] || end_test "$_session" "$_grace"
)

_as=()
if [ -n "${PLIX_ISOLATED_USER:-}" ]; then
  read -r _uid _gid <<<"$PLIX_ISOLATED_USER"
  _as=(unshare --map-user="$_uid" --map-group="$_gid" --)
fi
unset PLIX_ISOLATED_USER
# Signals are passed on to the test's group. Trapped before it starts: one
# that comes while it starts (a busy machine can hold this shell there) is
# kept, and passed on once the group is known, not taken by this shell.
# The first one stops the test: from then on it has the grace, once, to
# end with all it started.
_child= _pending= _stopped=
stop() {
  if [ -z "$_stopped" ]; then
    _stopped=$((SECONDS + _grace))
    # The wait for the test ends soon after the grace at the latest: a
    # signal that came just before it began did not end it. (A read of a
    # pipe that ends with this launcher, as the timer's.)
    trap : USR1
    exec {_waker}> >(
      exec 8<&- 9<&- {_guard}>&- >/dev/null 2>&1
      [ -z "${_timer:-}" ] || exec {_timer}>&-
      read -r -t "$((_grace + 1))" _
      [ $? -le 128 ] || kill -USR1 "$$"
    )
    # A session the test started is found by its leader's parent: looked
    # for before the signal ends that parent.
    [ -z "$_child" ] || members "$_child"
  fi
  if [ -n "$_child" ]; then kill -"$1" -- "-$_child" 2>/dev/null; else _pending=$1; fi
}
for _signal in TERM INT QUIT HUP; do trap "stop $_signal" "$_signal"; done
# A session of its own (setsid needs no fork: a background command of a
# shell without job control leads no group), with SIGINT and SIGQUIT as
# they came, which such a command would ignore. Its standard input is the
# launcher's.
_start=(setsid)
while read -r _key _ignored && [ "$_key" != SigIgn: ]; do :; done </proc/$$/status
_default=
(( 0x$_ignored & 0x2 )) || _default=INT
(( 0x$_ignored & 0x4 )) || _default+=${_default:+,}QUIT
[ -z "$_default" ] || _start=(env --default-signal="$_default" setsid)
"${_start[@]}" "${_as[@]}" "$@" <&0 {_guard}>&- &
_started=$!
echo "$_started" >&"$_guard"
# Known once it leads its session: until then it may still be a copy of
# this shell, whose traps would take a signal passed on and drop it, or in
# this shell's group.
while read -r _line 2>/dev/null </proc/$_started/stat && read -r -a _stat <<<"${_line##*) }" &&
  [ "${_stat[3]}" != "$_started" ]; do
  nap 0.01
done
_child=$_started
[ -z "$_pending" ] || kill -"$_pending" -- -"$_child" 2>/dev/null
_timer=
if [ -n "$_limit" ]; then
  trap '_timed_out=1; end_test "$_child" "$_grace"' ALRM
  # Counted, as CTest counts, from the start of this process (the same one
  # across the exec into a namespace).
  read -r _now _ </proc/uptime
  _stat=$(</proc/$$/stat)
  read -r -a _stat <<<"${_stat##*) }"
  _wait=$((_limit - ${_now%.*} + _stat[19] / $(getconf CLK_TCK)))
  [ "$_wait" -gt 0 ] || _wait=0.1
  # A read of a pipe only this launcher writes to: it times out at the
  # limit, or ends as soon as the launcher does, however it ends (kill -9
  # too), so that it never signals a later process given the same pid.
  exec {_timer}> >(
    exec 8<&- 9<&- {_guard}>&- >/dev/null 2>&1
    read -r -t "$_wait" _
    [ $? -le 128 ] || kill -ALRM "$$"
  )
fi
# Whether process $1 runs (not a zombie yet to be reaped).
runs() {
  local line
  read -r line 2>/dev/null <"/proc/$1/stat" && [[ ${line##*) } != [ZX]* ]]
}
_status=0
while :; do
  wait "$_child"
  _status=$?
  # A signal that the trap passed on ends the wait early.
  kill -0 "$_child" 2>/dev/null || break
  if [ -n "$_stopped" ]; then
    while runs "$_child" && [ "$SECONDS" -lt "$_stopped" ]; do nap 0.1; done
    break
  fi
done
# The timer ends with its pipe; it is not waited for.
[ -z "$_timer" ] || exec {_timer}>&-
trap '' ALRM
# Past the limit all of it was killed already: what is still there (a
# process waiting on a disk) is named at once, so that the launcher is done
# before CTest's own limit however slowly it looks.
[ -n "$_stopped" ] || name_left "$_child" "${_timed_out:+0}"
if [ -n "$_stopped" ]; then
  # What is left is not named: it is ended with what is left of the grace.
  _wait=$((_stopped - SECONDS))
  end_test "$_child" "$((_wait > 0 ? _wait : 0))"
  while wait "$_child"; _status=$?; runs "$_child"; do :; done
elif [ -z "$_timed_out" ]; then
  # Nothing of the test writes while its folders are looked into.
  end_test "$_child" "$_grace"
fi
trap - TERM INT QUIT HUP
echo over >&"$_guard"
exec {_guard}>&-
if [ -n "$_timed_out" ]; then
  echo "FAIL: the test ran past the launcher's limit of $_limit s (CTest's is $_ctest s): asked to end, and killed what was left after $_grace s"
  [ "$_status" -ne 0 ] || _status=1
fi

# Sets _found to what find "$@" prints, one a line, sorted (sort is started
# only for something found).
found() {
  mapfile -t _found < <(find "$@" 2>/dev/null)
  [ ${#_found[@]} -eq 0 ] || mapfile -t _found < <(printf '%s\n' "${_found[@]}" | sort)
}
# Files, and folders with nothing in them, under each place and in the
# working folder.
_places=("${_own[@]:0:6}" work)
found "${_places[@]/#/$_private/}" -mindepth 1 \( -type d -empty -o ! -type d \)
_work=()
for _path in "${_found[@]}"; do
  case $_path in
    "$_private"/work/*) _work+=("$_path") ;;
    *) left "the test wrote where a player's files are: $_path" ;;
  esac
done
for _home in "${_masked[@]}"; do
  found "$_home" -mindepth 1 \( -false "${_prune[@]}" \) -prune -o \( -false "${_above[@]}" \) -o \
    \( -type d -empty -o ! -type d \) -print
  for _path in "${_found[@]}"; do
    left "the test wrote into the real home: $_path (it landed in an empty folder of the test's own)"
  done
done
# Files only in /tmp: an X server leaves the folder of its sockets.
if [ "$_mode" = ns ]; then
  found /tmp -mindepth 1 \( -path "$_private" "${_prune[@]}" \) -prune -o ! -type d -print
  for _path in "${_found[@]}"; do left "the test left a file in /tmp (its own, gone with it): $_path"; done
fi
for _path in "${_work[@]}"; do left "the test left a file in its working folder: $_path"; done
if [ "$_left" -gt 0 ] && [ "$_status" -eq 0 ]; then
  echo "FAIL: $_left entries left where the test may leave none, listed above"
  _status=1
fi
exit "$_status"
}
