# Helpers of the fault tests (sourced after lib_tmux.sh, not run): start a
# program with everything it sends to the terminal recorded, find its
# process, and check that the terminal was given back whole.
#
#   . "$(dirname "$0")/lib_tmux.sh"
#   . "$(dirname "$0")/lib_faults.sh"
#   e2e_init "$1"
#   faults_start "$E2E_BUILD/bin/prog" args...   # output in $E2E_DIR/output
#   pid=$(faults_program_pid)
#   status=$(e2e_wait_exit)
#   faults_terminal_given_back

# As e2e_start, but the program starts only once tmux records the pane's
# output, so that the first byte it sends is in $E2E_DIR/output too; and
# the pane stays alive after the program until the test is done with it
# (a dead pane's modes are tmux's own, no longer the program's).
faults_start() {
  rm -f "$E2E_DIR/status" "$E2E_DIR/go" "$E2E_DIR/output"
  e2e_write_runner 'while [ ! -f "$dir/go" ]; do sleep 0.01; done' 'while :; do sleep 60; done'
  : >"$E2E_DIR/output"
  e2e_open_pane "$@"
  e2e_tmux pipe-pane -O -t "$E2E_SESSION" "cat >>'$E2E_DIR/output'" || e2e_fail "pipe-pane"
  FAULTS_TITLE=$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_title}')
  touch "$E2E_DIR/go"
}

# The program's process (the child of the pane's shell).
faults_program_pid() {
  local shell_pid deadline=$((SECONDS + E2E_TIMEOUT)) pid
  shell_pid=$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_pid}')
  while :; do
    pid=$(pgrep -P "$shell_pid" | head -1)
    if [ -n "$pid" ]; then
      echo "$pid"
      return 0
    fi
    [ "$SECONDS" -le "$deadline" ] || return 1
    sleep 0.02
  done
}

# One pane format, e.g. faults_pane_format '#{alternate_on}'.
faults_pane_format() { e2e_tmux display-message -p -t "$E2E_SESSION" "$1"; }

# Byte offset of the last occurrence of TEXT (printf escapes) in the
# recorded output, or -1.
faults_last_offset() {
  local found
  found=$(LC_ALL=C grep -obaF -- "$(printf "$1")" "$E2E_DIR/output" | tail -1)
  if [ -n "$found" ]; then echo "${found%%:*}"; else echo -1; fi
}

# After the program ended: the terminal settings are those it started with,
# the pane is off the alternate screen with the cursor shown and auto-wrap
# back on, the keyboard reports it asked for are switched off again after the
# last time they were switched on, and the pane's title is unchanged.
faults_terminal_given_back() {
  local deadline=$((SECONDS + E2E_TIMEOUT)) on off seq
  e2e_stty_unchanged
  # The recorder may lag a moment behind the program's last bytes.
  until [ "$(faults_pane_format '#{alternate_on}')" = 0 ] &&
    [ "$(faults_last_offset '\033[?1049l')" -ge 0 ]; do
    [ "$SECONDS" -le "$deadline" ] || e2e_fail "the pane stayed on the alternate screen"
    sleep 0.02
  done
  [ "$(faults_pane_format '#{cursor_flag}')" = 1 ] || e2e_fail "the cursor was left hidden"
  [ "$(faults_pane_format '#{wrap_flag}')" = 1 ] || e2e_fail "auto-wrap was left off"
  [ "$(faults_pane_format '#{keypad_cursor_flag}#{keypad_flag}')" = 00 ] || e2e_fail "keypad modes were left on"
  for seq in '\033[?1049h:\033[?1049l' '\033[>4;1m:\033[>4m' '\033[>1u:\033[<u' '\033[?25l:\033[?25h' '\033[?7l:\033[?7h'; do
    on=$(faults_last_offset "${seq%%:*}")
    off=$(faults_last_offset "${seq#*:}")
    [ "$off" -gt "$on" ] || e2e_fail "mode ${seq%%:*} is not undone after it was last set (set at $on, undone at $off)"
  done
  [ "$(faults_pane_format '#{pane_title}')" = "$FAULTS_TITLE" ] || e2e_fail "the pane's title changed"
}
