#!/usr/bin/env bash
# sysbook asked to stop (SIGTERM, SIGINT) or hung up on (SIGHUP) in the middle of a
# session saves the book as Esc would and gives the terminal back; without a
# change it writes nothing.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_books.sh"
e2e_init "$1"

e2e_programs sysbook

# The sysbook process in the pane (a child of the pane's shell).
sysbook_pid() {
  local shell_pid
  shell_pid=$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_pid}')
  pgrep -P "$shell_pid" -x sysbook
}

# signal, whether an entry is added first, the status expected
for run in "TERM add 143" "HUP add 129" "INT add 130" "TERM none 143"; do
  set -- $run
  signal=$1 add=$2 expected_status=$3
  e2e_tmux kill-server 2>/dev/null || true
  rm -f "$E2E_DIR/status"
  e2e_workdir
  { books_header "Stop book" 00 00 00; books_entry 00 ANNA "Anna" "anna@corvane"; } >BOOK.QAD
  cp BOOK.QAD "$E2E_DIR/before.qad"

  e2e_start "$sysbook" BOOK.QAD
  e2e_wait_for "ANNA      Anna"
  if [ "$add" = add ]; then books_add_entry bert "Bert" ""; fi
  pid=$(sysbook_pid) || e2e_fail "no sysbook process found"
  kill -s "$signal" "$pid"
  status=$(e2e_wait_exit)
  [ "$status" = "$expected_status" ] || e2e_fail "SIG$signal: sysbook exited with status $status"
  e2e_stty_unchanged

  if [ "$add" = add ]; then
    {
      books_header "Stop book" 00 01 00
      books_entry 01 ANNA "Anna" "anna@corvane"
      books_entry 01 BERT "Bert" ""
    } >"$E2E_DIR/expected.qad"
  else
    cp "$E2E_DIR/before.qad" "$E2E_DIR/expected.qad"
  fi
  cmp "$E2E_DIR/expected.qad" BOOK.QAD || e2e_fail "SIG$signal ($add): BOOK.QAD is not the book expected"
  [ "$(ls -A "$work")" = "BOOK.QAD" ] || e2e_fail "files beside BOOK.QAD: $(ls -A "$work")"
done
echo "PASS: sysbook saved on SIGTERM, SIGHUP and SIGINT as Esc would"
