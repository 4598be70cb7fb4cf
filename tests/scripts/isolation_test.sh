#!/usr/bin/env bash
# A test cannot leave its writes where a player's files are: a shell test
# and a test process write into the home, each XDG folder,
# the real home by its full path (with HOME the passwd entry's, another
# inside a kept folder, and one not made yet), a fixed /tmp name, a
# relative path, the build folder and the temporary folder, through the
# launcher in each of its ways and the test process by hand too. Each write
# ends as CONTRIBUTING.md says: the test fails naming it, or it stays in the
# test's own folders, or (a way that cannot keep it in) it reaches the real
# place. What the writes see as "the machine" is this test's own view: under
# CTest, itself isolated.
# The checks are independent of each other and run at once, each in
# folders and with names of its own; each one's output is shown after all
# have ended. Each waits for what it needs, told by a pipe or by the end of
# a process, not for a time: its bounds only end a hang. Each starts few
# processes: on a busy machine every one started is paid for.
# Usage: isolation_test.sh <isolated.sh> <test_folder_probe> <build folder>
set -uo pipefail
launcher=$1 probe=$2 build=$3
# Bounds on waits end a hang; they do not time the machine. Beside three
# whole test runs on eight cores (load about 80) a launched test took more
# than a minute to start. (A killed process is still given a minute to go.)
patience=300
# Waits $1 seconds without a process of its own: a read of a pipe that
# nothing is written into.
exec {nap_fd}<> <(:)
nap() { read -r -t "$1" -u "$nap_fd" _; return 0; }
# PLIX_TEST_ISOLATION for each way.
declare -A isolation=([ns]= [env]=env [hand]=) number=([HUP]=1 [INT]=2 [QUIT]=3 [TERM]=15)
wrong=0
fail() {
  echo "FAIL: $*"
  wrong=$((wrong + 1))
}
export TMPDIR=${TMPDIR:-/tmp}
keep=${PLIX_TEST_KEEP:-}
passwd=$(getent passwd "$(id -u)" | cut -d: -f6)
checks=$(mktemp -d)
trap 'rm -rf -- "$checks"' EXIT

# The folders and names of check $1, made where it runs (a subshell), and
# removed when it ends.
begin() {
  me=$$-$1
  outside=$(mktemp -d)
  # A home other than the passwd entry's, inside a folder the launcher keeps
  # (as a build folder in the home, or in /tmp, is): it is masked all the same.
  export PLIX_TEST_KEEP=$keep:$outside/kept
  other=$outside/kept/home
  # A home not made yet, in a real folder.
  missing=$build/isolation-missing-$me/home
  # Seen from here and from inside a namespace alike.
  seen=$build/isolation-seen-$me
  mkdir -p "$seen"
  trap 'rm -rf -- "$outside" "${missing%/home}" "$seen" "/tmp/isolation-probe-$me" "$build/isolation-probe-$me"' EXIT
  # At the game's depth; every name is this run's own, never a player's file.
  game=".config/VARNOK/Zovad Uda Vodiz/isolation-probe-$me.txt"
  config=${game#.config/}
}

# Starts check "$@" in the background, at most two for each processor at
# once; its output and its count of failures go into files of its own.
started=0 running=0
slots=$((2 * $(nproc 2>/dev/null || echo 4)))
check() {
  if [ "$running" -ge "$slots" ]; then wait -n; else running=$((running + 1)); fi
  local n=$started
  started=$((started + 1))
  ( begin "$n"
    "$@"
    echo "$wrong" >"$checks/$n.wrong" ) >"$checks/$n.out" 2>&1 </dev/null &
}

# The shell test's writes: the same paths as the probe's, one a line (a
# folder where it ends with /), expanded where it runs.
shell_write='while IFS= read -r w; do
  [ -n "$w" ] || continue; eval "p=\"$w\""; [[ $p == */* ]] && mkdir -p "${p%/*}"; [[ $p == */ ]] || echo x >"$p"
done <<<"$PLIX_PROBE_WRITE"'

# Whether a line of $out that says $1 names the path $2 ends with: at its
# end, or before what is said of it.
said_of() {
  local l
  while IFS= read -r l; do
    [[ $l == *"$1"* ]] && [[ $l == *"$2" || $l == *"$2 ("* ]] && return 0
  done <<<"$out"
  return 1
}

# <home given> <mode: ns, env or hand> <writer: shell or probe> <writes>
run() {
  local home=$1 mode=$2 writer=$3
  local command=(bash -c "$shell_write")
  [ "$writer" = probe ] && command=("$probe")
  [ "$mode" = hand ] || command=(bash "$launcher" "${command[@]}")
  status=0
  out=$(cd "$outside" && HOME=$home PLIX_PROBE_WRITE=$4 PLIX_TEST_ISOLATION=${isolation[$mode]} \
        "${command[@]}" 2>&1 </dev/null) || status=$?
}

# Which ways this machine gives.
if (begin ways; run "$HOME" ns shell '$TMPDIR/nothing'; grep -q "^isolation: a mount namespace" <<<"$out"); then
  modes=(ns env hand)
else
  echo "no mount namespace here: only the environment is tried"
  modes=(env hand)
fi

# Each row: the home the run is given (the user's passwd entry's, another,
# or one not made yet) | the write | how it ends with a namespace | with the
# environment only | by hand (a test process alone; a shell test by hand
# has nothing around it).
#   player:   fails, naming it where a player's files are
#   realhome: fails, naming it in the real home (an empty folder of its own)
#   tmp:      fails, naming it in /tmp (its own)
#   work:     fails, naming it in the working folder
#   reached:  passes, and the write is at its real place
#   kept:     passes (the temporary folder is the test's to leave)
#   -:        not tried: it would reach the real home
# The writes that end alike with one home are made in one run (each has a
# name of its own); the write with HOME the passwd entry's, and the one
# with a home not made yet, are runs of their own.
rows() {
  rows=(
    "other|\$HOME/$game|player|player|player"
    "other|\$XDG_CONFIG_HOME/${config%.txt}-config.txt|player|player|player"
    "other|\$XDG_DATA_HOME/VARNOK/players-$me.dat|player|player|player"
    "other|\$XDG_CACHE_HOME/VARNOK/cache-$me.bin|player|player|player"
    "other|\$XDG_CACHE_HOME/VARNOK-empty-$me/|player|player|player"
    "other|\$XDG_STATE_HOME/VARNOK/state-$me|player|player|player"
    "other|\$XDG_RUNTIME_DIR/VARNOK-$me.sock|player|player|player"
    "passwd|$passwd/$game|realhome|-|-"
    "other|$passwd/${game%.txt}-other.txt|realhome|-|-"
    "other|$other/$game|realhome|reached|reached"
    "missing|$missing/$game|realhome|reached|reached"
    "other|/tmp/isolation-probe-$me|tmp|reached|reached"
    "other|relative-$me|work|work|reached"
    "other|sub-$me/nested-$me|work|work|reached"
    "other|$build/isolation-probe-$me|reached|reached|reached"
    "other|\$TMPDIR/VARNOK/scratch-$me|kept|kept|kept"
  )
}
declare -A column=([ns]=2 [env]=3 [hand]=4) line=(
  [player]="FAIL: the test wrote where a player's files are: "
  [realhome]="FAIL: the test wrote into the real home: "
  [tmp]="FAIL: the test left a file in /tmp"
  [work]="FAIL: the test left a file in its working folder: "
)
# The writes of the rows picked by <mode> <writer> <home> <passes: 0 or 1>.
writes_end() {
  local mode=$1 writer=$2 home=$3 passes=$4
  rows
  picked=() writes=
  for row in "${rows[@]}"; do
    IFS='|' read -r -a cell <<<"$row"
    ends=${cell[${column[$mode]}]}
    [ "${cell[0]}" = "$home" ] && [ "$ends" != - ] || continue
    case $ends in reached | kept) [ "$passes" = 1 ] ;; *) [ "$passes" = 0 ] ;; esac || continue
    picked+=("$row")
    writes+=${cell[1]}$'\n'
  done
  [ ${#picked[@]} -gt 0 ] || return 0
  mkdir -p "$other"
  run "${!home}" "$mode" "$writer" "$writes"
  what="$mode, $writer, HOME $home"
  before=$wrong
  if [ "$passes" = 1 ]; then
    [ "$status" -eq 0 ] || fail "$what: failed ($status)"
  else
    [ "$status" -ne 0 ] || fail "$what: passed"
  fi
  # Where each write would land without a launcher (one realpath for all).
  local expanded=() reals=() i=0
  set +u
  for row in "${picked[@]}"; do
    IFS='|' read -r -a cell <<<"$row"
    eval "expanded+=(\"${cell[1]}\")"
  done
  set -u
  mapfile -t reals < <(cd "$outside" && realpath -m -- "${expanded[@]}")
  for row in "${picked[@]}"; do
    IFS='|' read -r -a cell <<<"$row"
    ends=${cell[${column[$mode]}]} write=${cell[1]}
    real=${reals[i++]}
    said=${line[$ends]:-}
    # The end of the path named: past the variable, or all of it.
    case $write in
      \$*/*) tail=/${write#*/} ;;
      /*) tail=$write ;;
      *) tail=/$write ;;
    esac
    if [ -n "$said" ] && ! said_of "$said" "${tail%/}"; then
      fail "$what: \"$said\" not said of $write"
    fi
    if [ "$ends" = reached ]; then
      [ -e "$real" ] || fail "$what: $write is not at $real"
    else
      [ ! -e "$real" ] || fail "$what: $write reached $real"
    fi
    [ ! -e "$real" ] || rm -f -- "$real" 2>/dev/null || rmdir -- "$real"
  done
  # Masked, a home not made yet is not made for real either.
  [ "$mode" != ns ] || [ ! -e "${missing%/home}" ] || fail "$what: ${missing%/home} was made for real"
  rm -rf -- "$other" "${missing%/home}"
  [ "$wrong" -eq "$before" ] || echo "$out"
}

# What a run is given: its folders in /tmp, short (sockets are made
# inside), gone after it; the X authority copied in; SIGINT and SIGQUIT as
# the launcher got them (here: not ignored).
given() {
  local mode=$1
  auth="the X authority"
  echo "$auth" >"$outside/auth"
  show='[ "$(cat "$XAUTHORITY")" = "$auth" ] && echo "authority at $XAUTHORITY"
        echo "home at $HOME"
        grep "^SigIgn:" /proc/self/status'
  out=$(cd "$outside" && XAUTHORITY="$outside/auth" auth=$auth PLIX_TEST_ISOLATION=${isolation[$mode]} \
        env --default-signal=INT,QUIT bash "$launcher" bash -c "$show" 2>&1)
  private=$(sed -n 's/^home at \(.*\)\/home$/\1/p' <<<"$out")
  grep -qxF "authority at $private/Xauthority" <<<"$out" ||
    fail "$mode: the X authority file was not copied into '$private': $out"
  [ ! -e "$private" ] || [ "$mode" = ns ] || fail "$mode: the test's folder $private is left"
  case $private in
    /tmp/t | /tmp/t.?????? | /tmp/plix-t.??????) ;;
    *) fail "$mode: the test's folder '$private' is not a short one in /tmp (sockets are made inside)" ;;
  esac
  ignored=$(sed -n 's/^SigIgn:\s*//p' <<<"$out")
  (((0x$ignored & 0x6) == 0)) || fail "$mode: the test started with SIGINT or SIGQUIT ignored (SigIgn $ignored)"
}

# Whether process $1 is over: gone, or over and not yet reaped by whoever
# adopted it (a zombie, or dead while it is reaped); it never runs again.
over() { local s; ! read -r -a s 2>/dev/null <"/proc/$1/stat" || [[ ${s[2]} == [ZX] ]]; }

# A process the test leaves behind when it ends fails it, named, and is
# ended.
left_behind() {
  local mode=$1
  rm -f "$seen/left.pid"
  status=0
  # A sleeping one and a busy one (always runnable, but at the lowest
  # priority: it takes no processor from the tests run beside this one).
  out=$(cd "$outside" && PLIX_TEST_ISOLATION=${isolation[$mode]} bash "$launcher" bash -c '
    sleep 600 >/dev/null 2>&1 </dev/null &
    echo "$!" >"$1"
    nice -n 19 bash -c '\''while :; do :; done'\'' busy-left >/dev/null 2>&1 </dev/null &
    echo "$!" >>"$1"' _ "$seen/left.pid" 2>&1) || status=$?
  left= busy=
  { read -r left; read -r busy; } <"$seen/left.pid" 2>/dev/null
  if [ -z "$left" ] || [ -z "$busy" ]; then
    fail "$mode: the test leaving processes did not start: $out"
    return
  fi
  [ "$status" -ne 0 ] || fail "$mode: a test that left a process behind passed"
  grep -qxF "FAIL: the test left a process behind: $left sleep 600" <<<"$out" ||
    fail "$mode: the process left behind, $left, is not named: $out"
  grep -qxF "FAIL: the test left a process behind: $busy bash -c while :; do :; done busy-left" <<<"$out" ||
    fail "$mode: the busy process left behind, $busy, is not named: $out"
  for pid in "$left" "$busy"; do
    end=$((SECONDS + 60))
    until over "$pid" || [ "$SECONDS" -ge "$end" ]; do nap 0.05; done
    if ! over "$pid"; then
      fail "$mode: the process $pid the test left goes on after the test ended"
      kill -9 "$pid"
    fi
  done
}

# A process of the test that is still ending as the test's main process
# ends (here one that waits for that end, then a second more, as a busy
# machine can keep one) is given its while: the test passes, nothing named.
ending_late() {
  local mode=$1
  status=0
  out=$(cd "$outside" && PLIX_TEST_ISOLATION=${isolation[$mode]} bash "$launcher" bash -c '
    exec 3> >(exec >/dev/null 2>&1; cat; sleep 1)' 2>&1) || status=$?
  [[ $status -eq 0 && $out != *"left a process behind"* ]] ||
    fail "$mode: a process that ended a second after the test's main one failed the test ($status): $out"
}

# Starts the launcher in way $1 on the test "${@:2}" in the background (its
# pid in $launched), its output and errors read from the pipe $from, its
# standard input the pipe $go (a line written there lets a test go on).
# The launcher tells where it is (BASH_ENV): "signalled at <command>" once it
# sent itself SIG$SIGNAL just before that command, when it is $SIGNAL_AT;
# "timer <pid>" once it started its timer (if any); "waits for its test"
# before each wait for it; "woke" when that wait ended. Before $HOLD_AT it
# is held until it has run $HOLD_UNTIL seconds. CTEST_LIMIT is CTest's
# limit it is given (PLIX_CTEST_TIMEOUT), none if empty.
cat >"$checks/at.sh" <<'AT'
trap 'case $BASH_COMMAND in
  "$SIGNAL_AT") echo "signalled at $SIGNAL_AT"; kill -"$SIGNAL" "$$" ;;
  "$HOLD_AT") while [ "$SECONDS" -lt "$HOLD_UNTIL" ]; do read -r -t 1 _ <> <(:); done ;;
  "_status=0") echo "timer $!" ;;
  "wait \"\$_child\"") echo "waits for its test" ;;
  "_status=\$?") echo "woke" ;;
esac' DEBUG
AT
launch() {
  local mode=$1
  shift
  exec {go}<> <(:)
  exec {from}< <(exec env --default-signal=INT,QUIT PLIX_TEST_ISOLATION=${isolation[$mode]} BASH_ENV="$checks/at.sh" \
                 SIGNAL_AT="${SIGNAL_AT:-(none)}" SIGNAL="${SIGNAL:-}" HOLD_AT="${HOLD_AT:-(none)}" \
                 HOLD_UNTIL="${HOLD_UNTIL:-0}" PLIX_CTEST_TIMEOUT="${CTEST_LIMIT:-}" \
                 bash "$launcher" "$@" <&"$go" {go}<&- 2>&1)
  launched=$!
  out=
}
# Reads the launcher's next line into $line (and onto $out); fails past the
# bound, when the launcher has said nothing for that long.
next_line() {
  IFS= read -r -t "$patience" -u "$from" line && out+=$line$'\n' && return 0
  [ $? -le 128 ] || { fail "$1: the launcher said nothing for $patience s: $out"; kill -KILL "$launched"; }
  return 1
}
# Ends what launch began: the launcher's status in $status.
ended() {
  status=0
  wait "$launched" || status=$?
  exec {from}<&- {go}>&-
}

# A signal the launcher is asked to end with reaches the test as itself:
# SIGINT (a terminal's Ctrl-C to the launcher alone), SIGQUIT (which bash
# ignores unless it is trapped), SIGTERM, SIGHUP.
# Sent once the test is ready and the launcher is in its wait for it (the
# kernel's do_wait; where the kernel does not tell, once it is about to
# wait), which the signal's trap ends; once that wait has ended, the test
# is let go: it ends saying what it got by then (a signal passed on came
# before that).
in_wait() {
  local where=
  read -r where 2>/dev/null <"/proc/$1/wchan"
  [ "$where" = do_wait ] || [ "$where" = 0 ] || [ -z "$where" ]
}
# Sends SIG$1 to the launcher once it is in its wait for the test.
send_in_wait() {
  local end=$((SECONDS + patience))
  until in_wait "$launched" || [ "$SECONDS" -ge "$end" ]; do nap 0.01; done
  kill -"$1" "$launched"
}
passed_on() {
  local mode=$1 signal=$2 ready= waits= sent= got=
  launch "$mode" bash -c '
    for s in INT QUIT TERM HUP; do trap "echo got $s; exit 0" "$s"; done
    echo ready
    read -r -t 600 _
    echo "got nothing"'
  while next_line "$mode: SIG$signal"; do
    case $line in
      ready) ready=1 ;;
      "waits for its test") waits=1 ;;
      woke) [ -z "$sent" ] || echo >&"$go" ;;
      "got "*) got=${line#got } ;;
    esac
    [ -z "$sent" ] && [ -n "$ready" ] && [ -n "$waits" ] || continue
    sent=1
    send_in_wait "$signal"
  done
  ended
  [ "$got" = "$signal" ] || fail "$mode: SIG$signal to the launcher reached the test as ${got:-nothing}: $out"
}

# A signal the launcher gets while it starts the test is kept and passed on
# once the test's group is known: the test ends at once, and the launcher
# as it does for one that comes later. The launcher signals itself at the
# command $3; the test reads a line, given it once the launcher waits for
# it: by then the signal was passed on, or lost. (Its trap runs as soon as
# the launcher has sent it, before the next command.)
starting() {
  local mode=$1 signal=$2 at=$3 said=
  # A core dump of the test would be a file left in its working folder.
  ulimit -c 0
  SIGNAL_AT=$at SIGNAL=$signal launch "$mode" head -n 1
  while next_line "$mode: SIG$signal at '$at'"; do
    case $line in
      "signalled at $at") said=1 ;;
      "waits for its test") echo >&"$go" ;;
    esac
  done
  ended
  if [ -z "$said" ]; then
    fail "$mode: the launcher never ran '$at' to signal itself there: $out"
  elif [ "$status" -eq 0 ]; then
    fail "$mode: SIG$signal to the launcher at '$at' was lost: the test ran on until it was let go: $out"
  elif [ "$status" -ne $((128 + number[$signal])) ]; then
    fail "$mode: SIG$signal to the launcher at '$at': it ended with $status, not as the test killed by it: $out"
  elif [[ $'\n'$out == *$'\n'FAIL* ]]; then
    fail "$mode: SIG$signal to the launcher at '$at': it failed the test for more: $out"
  fi
}

# A launcher stopped (SIG$2 to it, as ctest passes on a Ctrl-C) leaves
# nothing of its test running once it has ended: not what the test started
# in a process group of its own (as a test running ctest does) or in a
# session of its own, and not a test whose main process ($3: ignores the
# signal, or ends on it) and a member of its group ignore it; nor when the
# signal came (early) just before the launcher waits for a test that
# ignores it. Each process is waited for a while once the launcher has
# ended: one killed may still be going on a busy machine.
stopped() {
  local mode=$1 signal=$2 how=$3 pids=() ready= waits= sent= at='(none)'
  [ "$how" != early ] || at='_status=0'
  # Ignored from its start: the signal may come early.
  local ignore=()
  [ "$how" = ends ] || ignore=(env --ignore-signal="$signal")
  SIGNAL_AT=$at SIGNAL=$signal CTEST_LIMIT=150 launch "$mode" "${ignore[@]}" bash -c '
    exec </dev/null
    set -m
    sleep 600 >/dev/null 2>&1 &
    echo "pid $!"
    set +m
    setsid sleep 600 >/dev/null 2>&1 &
    echo "pid $!"
    bash -c "trap \"\" TERM INT HUP QUIT; exec sleep 600" >/dev/null 2>&1 &
    echo "pid $!"
    echo "pid $$"
    echo ready
    exec sleep 600 >/dev/null 2>&1'
  while next_line "$mode: a test stopped by SIG$signal ($how)"; do
    case $line in
      "pid "*) pids+=("${line#pid }") ;;
      ready) ready=1 ;;
      "waits for its test") waits=1 ;;
      "signalled at $at") sent=1 ;;
    esac
    [ -z "$sent" ] && [ -n "$ready" ] && [ -n "$waits" ] || continue
    sent=1
    send_in_wait "$signal"
  done
  ended
  [ -n "$sent" ] || { fail "$mode: the test to be stopped by SIG$signal ($how) did not start: $out"; kill -KILL "${pids[@]}" 2>/dev/null; return; }
  for pid in "${pids[@]}"; do
    end=$((SECONDS + 60))
    until over "$pid" || [ "$SECONDS" -ge "$end" ]; do nap 0.05; done
    over "$pid" || { fail "$mode: SIG$signal to the launcher ($how) left the test's $pid running: $(tr '\0' ' ' <"/proc/$pid/cmdline")"; kill -KILL "$pid"; }
  done
}

# A launcher held up (as a busy machine can hold one) until it reaches its
# timer past CTest's limit, 2 s (its own is 1 s), still ends the test at
# once, saying so: CTest would kill it all outright. Once the timer is over
# (it signals the launcher first), the test is let go: had the launcher not
# been told, the test ends by itself, and passes.
past_limit() {
  local mode=$1 timer=
  CTEST_LIMIT=2 HOLD_AT='_timer=' HOLD_UNTIL=3 launch "$mode" head -n 1
  while next_line "$mode: a launcher past its limit"; do
    [[ $line != "timer "* ]] || [ -n "$timer" ] || timer=${line#timer }
    [ -n "$timer" ] || continue
    end=$((SECONDS + patience))
    until [ ! -e "/proc/$timer" ] || [[ $(<"/proc/$timer/stat") == *") "[ZX]" "* ]] || [ "$SECONDS" -ge "$end" ]; do
      nap 0.05
    done
    echo >&"$go"
    timer=over
  done
  ended
  [[ $status -ne 0 && $out == *"FAIL: the test ran past the launcher's limit of 1 s (CTest's is 2 s)"* ]] ||
    fail "$mode: a launcher that reached its timer past its limit never timed out ($status): $out"
}

# Without a namespace, the folder of a test whose launcher was killed goes
# once nothing holds its lock; a live test's stays.
# One still being made (its lock not taken yet, so not marked "held")
# stays too. (The live one is marked once its lock is taken: the launchers
# of the checks run beside this one look too.)
old_folders() {
  dead=$(mktemp -d /tmp/plix-t.XXXXXX) live=$(mktemp -d /tmp/plix-t.XXXXXX) making=$(mktemp -d /tmp/plix-t.XXXXXX)
  touch "$dead/lock" "$dead/held" "$making/lock"
  exec 7>"$live/lock"
  flock 7
  touch "$live/held"
  PLIX_TEST_ISOLATION=env bash "$launcher" true 2>/dev/null
  exec 7>&-
  [ ! -e "$dead" ] || fail "the folder of a dead test is left: $dead"
  [ -d "$live" ] || fail "the folder of a live test was removed: $live"
  [ -d "$making" ] || fail "the folder a test is still making was removed: $making"
  rm -rf -- "$dead" "$live" "$making"
}

# A test runs to its end as the launcher was when it started, whatever
# happens to the launcher's file meanwhile (a checkout during a long test).
file_changed() {
  cp "$launcher" "$outside/launcher.sh"
  launcher=$outside/launcher.sh launch ns bash -c 'echo started; read -r _'
  while next_line "a test whose launcher's file changes" && [ "$line" != started ]; do :; done
  size=$(stat -c %s "$outside/launcher.sh")
  yes 'exit 9' | head -c "$size" >"$outside/launcher.sh"
  echo >&"$go"
  while next_line "a test whose launcher's file changed"; do :; done
  ended
  [ "$status" -eq 0 ] || fail "a test whose launcher's file changed under it ended with $status: $out"
}

# A test whose launcher is killed (CTest's time limit kills only the
# process it started) ends with it, and so does what it started: asked
# first, as an X server is, which removes its socket then.
# Each process of the test holds the launcher's output: it ends once
# they all have.
launcher_killed() {
  local mode=$1 test= server=
  launch "$mode" bash -c '
    bash -c '\''trap "rm -f \"$0\"; exit" TERM; : >"$0"; echo "server $$"; while :; do sleep 1 & wait $!; done'\'' "$1" &
    echo "test $$"
    exec sleep 600' _ "$seen/socket"
  while [ -z "$test" ] || [ -z "$server" ]; do
    next_line "$mode: a test whose launcher is killed" || break
    case $line in "test "*) test=${line#test } ;; "server "*) server=${line#server } ;; esac
  done
  if [ -z "$server" ] || [ -z "$test" ]; then
    fail "$mode: the launched test did not start: $out"
    ended
    return
  fi
  kill -9 "$launched"
  while IFS= read -r -t 60 -u "$from" line; do :; done
  if [ $? -gt 128 ]; then
    fail "$mode: the test's processes $test and $server go on a minute after its launcher was killed"
    kill -9 "$test" "$server"
  fi
  ended
  [ ! -e "$seen/socket" ] || fail "$mode: a process the test started was not asked to end: its socket is left"
}

# A shell test run by hand as CONTRIBUTING.md gives it, from the root of a
# clone (here one in /tmp, masked with a namespace): the launcher keeps the
# clone reachable without PLIX_TEST_KEEP, which only CTest sets.
by_hand() {
  local mode=$1
  clone="$outside/a clone"
  mkdir -p "$clone/tests/support" "$clone/tests/scripts" "$clone/scripts"
  cp "$launcher" "$clone/tests/support/isolated.sh"
  echo 'echo "read $(cat "$1")"' >"$clone/tests/scripts/reads_test.sh"
  echo "the clone's own" >"$clone/scripts/file"
  status=0
  out=$(cd "$clone" && env -u PLIX_TEST_KEEP PLIX_TEST_ISOLATION=${isolation[$mode]} \
        bash tests/support/isolated.sh bash "$PWD/tests/scripts/reads_test.sh" "$PWD/scripts/file" 2>&1) || status=$?
  [ "$status" -eq 0 ] && grep -qx "read the clone's own" <<<"$out" ||
    fail "$mode: a shell test run by hand from its clone's root ended with $status: $out"
}

# All at once, the longest first: a process left behind is named only
# after the launcher has waited 10 s for it to end.
for mode in "${modes[@]}"; do
  [ "$mode" != hand ] || continue
  check left_behind "$mode"
  check ending_late "$mode"
  check launcher_killed "$mode"
  check past_limit "$mode"
  for signal in INT QUIT TERM HUP; do check passed_on "$mode" "$signal"; done
  # Before the test's process is made; running the test's command, not yet
  # known; known.
  for signal in TERM INT QUIT HUP; do
    for at in '_start=(setsid)' '_child=$_started' '_timer='; do check starting "$mode" "$signal" "$at"; done
  done
  for signal in INT TERM; do
    for how in ends ignores early; do check stopped "$mode" "$signal" "$how"; done
  done
  check given "$mode"
  check by_hand "$mode"
done
check old_folders
check file_changed
for mode in "${modes[@]}"; do
  for writer in shell probe; do
    [ "$mode" != hand ] || [ "$writer" = probe ] || continue
    for home in other passwd missing; do
      for passes in 0 1; do
        check writes_end "$mode" "$writer" "$home" "$passes"
      done
    done
  done
done
wait
for ((n = 0; n < started; n++)); do
  cat "$checks/$n.out"
  if [ -s "$checks/$n.wrong" ]; then
    wrong=$((wrong + $(<"$checks/$n.wrong")))
  else
    fail "check $n ended before it was done"
  fi
done

# The folders the killed launchers left, their locks no longer held, go.
PLIX_TEST_ISOLATION=env bash "$launcher" true 2>/dev/null

[ "$wrong" -eq 0 ] || exit 1
echo "every write ended as CONTRIBUTING.md says"
