# Shared helpers of the end-to-end tests (sourced, not run): each test runs
# its program in a tmux server of its own, in an 80 x 25 pane, and reads the
# pane back. Needs no terminal of its own: tmux provides the pane's.
#
#   . "$(dirname "$0")/lib_tmux.sh"
#   e2e_init "$1"                     # the build directory (or e2e_session "$1" prog)
#   e2e_workdir                       # a fresh $work under the scratch directory, entered
#   e2e_programs prog                 # $prog: the built program's path
#   e2e_start "$prog" args...
#   e2e_wait_for "some text"         # polls the pane, fails after a timeout
#   e2e_send_key F1                  # one tmux key name per call
#   status=$(e2e_wait_exit)          # the program's exit status
#   e2e_stty_unchanged               # terminal settings after exit = before

E2E_SERVER="corvane-e2e-$$"
E2E_SESSION="e2e"
E2E_DIR=""
E2E_BUILD=""
E2E_TIMEOUT=${E2E_TIMEOUT:-10}

e2e_tmux() { tmux -L "$E2E_SERVER" -f /dev/null "$@"; }

e2e_pane() { e2e_tmux capture-pane -p -N -t "$E2E_SESSION" 2>/dev/null; }

# One row of the pane, 1-based, trailing spaces kept.
e2e_row() { e2e_pane | sed -n "${1}p"; }

e2e_fail() {
  echo "FAIL: $*" >&2
  echo "--- pane:" >&2
  e2e_pane >&2 || true
  exit 1
}

E2E_AT_EXIT=()

e2e_cleanup() {
  local hook
  e2e_tmux kill-server 2>/dev/null || true
  for hook in "${E2E_AT_EXIT[@]}"; do "$hook"; done
  if [ -n "$E2E_DIR" ]; then rm -rf "$E2E_DIR"; fi
}

# Runs FUNCTION at exit, after the tmux server is gone and before the scratch
# directory is removed (an unmount, say): the test sets no trap of its own.
e2e_at_exit() { E2E_AT_EXIT+=("$1"); }

e2e_init() {
  E2E_BUILD=${1:?usage: $0 BUILD_DIR}
  # ctest counts exit status 77 as skipped.
  command -v tmux >/dev/null || { echo "SKIP: tmux is not installed: the end-to-end tests need it"; exit 77; }
  E2E_DIR=$(mktemp -d)
  trap e2e_cleanup EXIT
}

# The directory $work (NAME under the scratch directory, default work), empty,
# made the current one; called again, it starts empty again.
e2e_workdir() {
  work="$E2E_DIR/${1:-work}"
  cd "$E2E_DIR" || e2e_fail "cannot enter $E2E_DIR"
  rm -rf "$work"
  mkdir -p "$work" || e2e_fail "cannot make $work"
  cd "$work" || e2e_fail "cannot enter $work"
}

# For each NAME, sets the variable NAME to the absolute path of bin/NAME in
# the build directory (the tests change directory), failing when it is not
# built. No network and no display mode from whoever runs the tests: the
# home-mailbox question is not asked, the display is the one detected.
e2e_programs() {
  local name path
  for name in "$@"; do
    path="$(cd "$E2E_BUILD" && pwd)/bin/$name"
    [ -x "$path" ] || e2e_fail "no $path"
    printf -v "$name" '%s' "$path"
  done
  unset MMMODE NETWARE_OBJECT_ID NETWARE_CONNECTION NETWARE_USER
}

# Writes the small shell a pane runs the program under: it records the
# terminal settings before and after the program and its exit status (tmux
# itself may miss the exit of a pane's process). FIRST and LAST are shell
# lines it runs before and after all that.
e2e_write_runner() {
  {
    printf 'dir=$1\nshift\n%s\n' "${1:-}"
    cat <<'EOF'
stty -g >"$dir/stty-g.before"
stty -a >"$dir/stty-a.before"
"$@"
echo $? >"$dir/status.part"
stty -g >"$dir/stty-g.after"
stty -a >"$dir/stty-a.after"
mv "$dir/status.part" "$dir/status"
EOF
    printf '%s\n' "${2:-}"
  } >"$E2E_DIR/run.sh"
}

# Opens the session: one 80 x 25 pane, the runner written last running the
# program and its arguments.
e2e_open_pane() {
  e2e_tmux start-server \; set-option -g remain-on-exit on \; \
    new-session -d -s "$E2E_SESSION" -x 80 -y 25 \
    env -u NO_COLOR -u COLORTERM LANG=C.UTF-8 sh "$E2E_DIR/run.sh" "$E2E_DIR" "$@" ||
    e2e_fail "tmux could not start $1"
}

# Starts a program in a new 80 x 25 pane.
e2e_start() {
  e2e_write_runner
  e2e_open_pane "$@"
}

# Waits until the pane shows TEXT (a fixed string) anywhere, or until ROW
# (1-based) shows it when a row is given.
e2e_wait_for() {
  local text=$1 row=${2:-} deadline=$((SECONDS + E2E_TIMEOUT))
  while [ "$SECONDS" -le "$deadline" ]; do
    if [ -n "$row" ]; then
      e2e_row "$row" | grep -qF -- "$text" && return 0
    else
      e2e_pane | grep -qF -- "$text" && return 0
    fi
    [ -f "$E2E_DIR/status" ] && e2e_fail "the program ended (status $(cat "$E2E_DIR/status")) before showing: $text"
    sleep 0.02
  done
  e2e_fail "timed out waiting for: $text${row:+ (row $row)}"
}

# One key by its tmux name (F1, BTab, C-s, M-a, Escape, ...). An Escape is
# followed by a pause longer than the program's Esc wait, so that the next
# key does not turn it into Alt.
e2e_send_key() {
  e2e_tmux send-keys -t "$E2E_SESSION" "$1" || e2e_fail "send-keys $1"
  if [ "$1" = Escape ]; then sleep 0.1; fi
}

e2e_send_text() { e2e_tmux send-keys -t "$E2E_SESSION" -l "$1" || e2e_fail "send-keys -l $1"; }

# Exact bytes, as hex pairs: e2e_send_hex 1b 5b 41
e2e_send_hex() { e2e_tmux send-keys -t "$E2E_SESSION" -H "$@" || e2e_fail "send-keys -H $*"; }

# Resizes the window and waits until the pane has the new size.
e2e_resize() {
  local cols=$1 rows=$2 deadline=$((SECONDS + E2E_TIMEOUT))
  e2e_tmux resize-window -t "$E2E_SESSION" -x "$cols" -y "$rows" || e2e_fail "resize-window"
  # tmux gives the pane's terminal its new size a moment after the pane.
  while [ "$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_width}x#{pane_height}')" != "${cols}x${rows}" ] ||
    [ "$(stty size -F "$(e2e_pane_tty)")" != "$rows $cols" ]; do
    [ "$SECONDS" -le "$deadline" ] || e2e_fail "the pane did not become ${cols}x${rows}"
    sleep 0.02
  done
}

# The pane's terminal device, for looking at its settings from outside.
e2e_pane_tty() { e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_tty}'; }

# Prints the program's exit status once it has ended.
e2e_wait_exit() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while [ ! -f "$E2E_DIR/status" ]; do
    [ "$SECONDS" -le "$deadline" ] || e2e_fail "the program did not end"
    sleep 0.02
  done
  cat "$E2E_DIR/status"
}

# The terminal settings after the program are those before it.
e2e_stty_unchanged() {
  diff "$E2E_DIR/stty-g.before" "$E2E_DIR/stty-g.after" >&2 || e2e_fail "stty -g differs after exit"
  diff "$E2E_DIR/stty-a.before" "$E2E_DIR/stty-a.after" >&2 || e2e_fail "stty -a differs after exit"
}

# The start of a test run with the build directory BUILD: each PROGRAM named
# by its variable (as e2e_programs sets it), and the fresh directory $work
# the current one.
e2e_session() {
  e2e_init "$1"
  shift
  e2e_programs "$@"
  e2e_workdir
}

# Leaves chordix with bindings in its list (Esc, then Y to the question) and
# checks that it ended with status 0 and gave the terminal back as it was.
e2e_chordix_quit() {
  local status
  e2e_send_key Escape
  e2e_wait_for "Please confirm cancel/quit"
  e2e_send_text Y
  status=$(e2e_wait_exit)
  [ "$status" = 0 ] || e2e_fail "chordix exited with status $status"
  e2e_stty_unchanged
}
