#!/usr/bin/env bash
# A request to stop (SIGTERM, SIGINT) that arrives while sysbook writes a
# large book at the end lets the save finish: the book on disk is the new
# one, whole, nothing is left beside it, and the status is 128 + the signal
# (not 0, as if nobody had asked).
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_faults.sh"
e2e_init "$1"

e2e_programs sysbook booklift
entries=200000

for run in "TERM 143" "INT 130"; do
  set -- $run
  signal=$1 expected_status=$2
  e2e_tmux kill-server 2>/dev/null || true
  rm -f "$E2E_DIR/status"
  e2e_workdir
  # A large book made by the converter: every entry empty (an add-new row).
  head -c $((entries * 96)) /dev/zero >old.adr
  "$booklift" old.adr BOOK.QAD || e2e_fail "booklift could not make the large book"
  rm old.adr

  faults_start "$sysbook" BOOK.QAD
  e2e_wait_for "Add New Entry"
  # Delete the entry under the cursor (the second row): the save must happen.
  e2e_send_key Down
  e2e_send_key DC
  e2e_wait_for "Delete this address entry?"
  e2e_send_text y
  pid=$(faults_program_pid) || e2e_fail "no sysbook process found"
  e2e_send_key Escape
  kill -s "$signal" "$pid"
  status=$(e2e_wait_exit)
  [ "$status" = "$expected_status" ] || e2e_fail "SIG$signal during the save: sysbook exited with status $status"
  faults_terminal_given_back
  size=$(stat -c %s BOOK.QAD)
  [ "$size" = $((128 + (entries - 1) * 123)) ] || e2e_fail "SIG$signal: the book has $size bytes, not the new book whole"
  [ "$(ls -A "$work")" = "BOOK.QAD" ] || e2e_fail "SIG$signal: files beside BOOK.QAD: $(ls -A "$work")"
done
echo "PASS: a stop during the final save let it finish and ended with the signal's status"
