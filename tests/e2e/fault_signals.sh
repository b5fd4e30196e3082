#!/usr/bin/env bash
# SIGTERM and SIGHUP in the middle of a session, with changes not yet saved:
# sysbook saves the book as Esc would (whatever dialog is open), chordix
# writes nothing; both give the terminal back whole: the settings they found,
# the normal screen, the cursor, auto-wrap, and the keyboard reports off.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_faults.sh"
. "$(dirname "$0")/lib_books.sh"
e2e_init "$1"

e2e_programs sysbook chordix

fresh_work() {
  e2e_tmux kill-server 2>/dev/null || true
  e2e_workdir
}

# ---- sysbook ----------------------------------------------------------------
# signal, where the session is when it arrives, the exit status expected
for run in "TERM list 143" "HUP list 129" "TERM form 143" "HUP longname 129"; do
  set -- $run
  signal=$1 where=$2 expected_status=$3
  fresh_work
  { books_header "Signal book" 00 00 33; books_entry 00 ANNA "Anna" "anna@corvane"; } >BOOK.QAD

  faults_start "$sysbook" BOOK.QAD
  e2e_wait_for "ANNA      Anna"
  # An entry added: the change that must not be lost.
  books_add_entry carl "Carl" "carl@corvane"
  case $where in
    form)  # a second entry half typed: not saved, the first one is
      e2e_send_key IC
      e2e_wait_for "Index   :"
      e2e_send_text half
      e2e_wait_for "HALF"
      ;;
    longname)  # a long name half typed
      e2e_send_key F3
      e2e_wait_for " Enter long name for book "
      e2e_send_text "Half typed"
      e2e_wait_for "Half typed"
      ;;
  esac
  pid=$(faults_program_pid) || e2e_fail "no sysbook process found"
  kill -s "$signal" "$pid"
  status=$(e2e_wait_exit)
  [ "$status" = "$expected_status" ] || e2e_fail "SIG$signal ($where): sysbook exited with status $status"
  faults_terminal_given_back

  {
    books_header "Signal book" 00 01 33
    books_entry 01 ANNA "Anna" "anna@corvane"
    books_entry 01 CARL "Carl" "carl@corvane"
  } >"$E2E_DIR/expected.qad"
  cmp "$E2E_DIR/expected.qad" BOOK.QAD || e2e_fail "SIG$signal ($where): BOOK.QAD is not the book expected"
  [ "$(ls -A "$work")" = "BOOK.QAD" ] || e2e_fail "SIG$signal ($where): files beside BOOK.QAD: $(ls -A "$work")"
done

# ---- chordix ----------------------------------------------------------------
# A layout on disk and bindings in the list that were never written: the
# signal writes nothing, touches nothing, and the terminal comes back.
for where in list writeform; do
  fresh_work
  { head -c 128 /dev/zero; printf '\x20\x48\x00\x00\x00\x00\x20\x48'; } >KEYS.QLY
  touch -d '2001-02-03 04:05:06' KEYS.QLY
  before=$(ls -l --time-style=full-iso KEYS.QLY; sha256sum KEYS.QLY)

  faults_start "$chordix"
  e2e_wait_for "End of list" 4
  e2e_send_key F10
  e2e_wait_for "Load default configuration"
  e2e_send_text L
  e2e_wait_for "Up one line" 4
  if [ "$where" = writeform ]; then
    e2e_send_key F10
    e2e_wait_for "Write definitions to file"
    e2e_send_text W
    e2e_wait_for "Allow 2nd char as ctrl?"
    e2e_send_text KEYS.QLY
    e2e_wait_for "KEYS.QLY"
  fi
  pid=$(faults_program_pid) || e2e_fail "no chordix process found"
  kill -s TERM "$pid"
  status=$(e2e_wait_exit)
  [ "$status" = 143 ] || e2e_fail "SIGTERM ($where): chordix exited with status $status"
  faults_terminal_given_back
  [ "$(ls -A "$work")" = "KEYS.QLY" ] || e2e_fail "SIGTERM ($where): files beside KEYS.QLY: $(ls -A "$work")"
  [ "$(ls -l --time-style=full-iso KEYS.QLY; sha256sum KEYS.QLY)" = "$before" ] ||
    e2e_fail "SIGTERM ($where): KEYS.QLY was touched"
done
echo "PASS: sysbook saved and chordix wrote nothing on SIGTERM and SIGHUP; the terminal was given back each time"
