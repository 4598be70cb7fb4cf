# Sourced by scripts/test.sh and scripts/ctest-headless.sh: test_settings,
# which exports the settings the tests run with (what is set already
# stays); headless <command...>, which runs a command with an X server of
# its own; and group_runs.
test_settings() {
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  # SDL's dummy drivers for the real backends; the smoke tests that need a
  # window get one from Xvfb.
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  # The software renderer: no GL driver threads alive at exit, which
  # LeakSanitizer's tracer trips over.
  export SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-software}
}
# Debian's xvfb-run passes its authority file's path to the server unquoted:
# under a TMPDIR with a space the server never starts. It makes that file
# in /tmp; what it runs gets TMPDIR back. It ignores SIGINT, SIGTERM and
# SIGPIPE (its run stopped, its output's reader gone), so that it still
# removes that file's folder once its command has ended; its server and its
# command end on them as usual. Run in a process of its own: it execs.
headless() {
  trap '' INT TERM PIPE
  TMPDIR=/tmp exec xvfb-run -a -s "-screen 0 1024x768x24" \
    env --default-signal=INT,TERM,PIPE ${TMPDIR+"TMPDIR=$TMPDIR"} "$@"
}

# Whether a process of group $1 still runs (not a zombie that init has not
# reaped yet).
group_runs() {
  kill -0 -- "-$1" 2>/dev/null || return 1
  command -v ps >/dev/null || return 0
  ps -e -o pgid=,stat= | awk -v g="$1" '$1 == g && $2 !~ /^Z/ { found = 1 } END { exit !found }'
}
