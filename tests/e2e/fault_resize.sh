#!/usr/bin/env bash
# A terminal made smaller than 80 x 25 in the middle of a session: the
# program asks for a larger one and does nothing else (a key typed at the
# request is not acted on); made large again, the screen comes back cell
# for cell, colours and cursor included, and the session goes on where it
# was, dialogs and half-typed fields included.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_faults.sh"
. "$(dirname "$0")/lib_books.sh"
e2e_init "$1"

e2e_programs sysbook chordix
e2e_workdir

# The whole pane with its colours, and where the cursor is.
screen_state() {
  e2e_tmux capture-pane -p -N -e -t "$E2E_SESSION"
  faults_pane_format 'cursor #{cursor_x},#{cursor_y} shown #{cursor_flag}'
}

# Shrinks the terminal through each size given (COLSxROWS), types a key at
# each request, then makes it 80 x 25 again and waits for the screen it had.
shrink_and_restore() {
  local before size cols rows deadline
  before=$(screen_state)
  for size in "$@"; do
    cols=${size%x*} rows=${size#*x}
    e2e_resize "$cols" "$rows"
    # The request, cut to the width when it does not fit.
    local request="Please enlarge the terminal to 80 x $ROWS_NEEDED (now $cols x $rows)."
    e2e_wait_for "${request:0:$((cols - 1))}" 1
    e2e_send_key IC
  done
  e2e_resize 80 25
  deadline=$((SECONDS + E2E_TIMEOUT))
  until [ "$(screen_state)" = "$before" ]; do
    if [ "$SECONDS" -gt "$deadline" ]; then
      diff <(echo "$before") <(screen_state) | head -20 >&2
      e2e_fail "the screen did not come back as it was after ${*}"
    fi
    sleep 0.02
  done
}

{
  books_header "Resized book" 00 00 00
  for i in $(seq 10 30); do books_entry 00 "E$i" "Entry number $i" "e$i@corvane"; done
} >BOOK.QAD

# sysbook: in the list, scrolled, then with the long-name dialog open and
# half typed.
# sysbook never draws on row 25: 80 x 24 is enough for it.
ROWS_NEEDED=24
faults_start "$sysbook" BOOK.QAD
e2e_wait_for "E10       Entry number 10"
for _ in $(seq 15); do e2e_send_key Down; done
e2e_wait_for "E24       Entry number 24"
shrink_and_restore 79x25 80x23 40x10
e2e_send_key F3
e2e_wait_for " Enter long name for book "
e2e_send_text "Stretched"
e2e_wait_for "Stretched"
shrink_and_restore 20x5
shrink_and_restore 70x30 100x23
# The field took the typing before and after; Enter accepts it.
e2e_send_text " again"
e2e_wait_for "Stretched again"
e2e_send_key Enter
e2e_wait_for "<F3> to change long name"
e2e_send_key Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "sysbook exited with status $status"
faults_terminal_given_back
[ "$(head -c 15 BOOK.QAD)" = "Stretched again" ] || e2e_fail "the long name typed around the resizes was not saved"
[ "$(wc -c <BOOK.QAD)" -eq $((128 + 21 * 123)) ] || e2e_fail "the book lost or gained entries"

# chordix: its main screen with the default bindings listed.
e2e_tmux kill-server 2>/dev/null || true
ROWS_NEEDED=25
faults_start "$chordix"
e2e_wait_for "End of list" 4
e2e_send_key F10
e2e_wait_for "Load default configuration"
e2e_send_text L
e2e_wait_for "Up one line" 4
shrink_and_restore 80x24 79x25
e2e_send_key Escape
e2e_wait_for "Please confirm cancel/quit"
e2e_send_text Y
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "chordix exited with status $status"
faults_terminal_given_back
[ -z "$(ls -A "$work" | grep -v '^BOOK.QAD$')" ] || e2e_fail "chordix left files: $(ls -A "$work")"
echo "PASS: sysbook and chordix asked for a larger terminal and came back whole after it"
