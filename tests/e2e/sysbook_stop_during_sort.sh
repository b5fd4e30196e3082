#!/usr/bin/env bash
# sysbook asked to stop (SIGTERM) while it sorts a big reversed book after an
# add: the stop does not wait for the sort; the book is saved with the new
# entry at its end, unsorted, and the status is SIGTERM's.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_books.sh"
books_session "$1"

# 60,000 entries in falling order: their sort takes the exchange sort's
# literal passes, many seconds. FLAGS is the flag byte as tr writes it
# ('~' becomes NUL, '^' the byte 0x01).
reversed_entries() {
  awk -v n=60000 -v flag="$1" 'function field(text, width) {
      while (length(text) < width) text = text "~"
      return text
    }
    BEGIN { for (i = n; i > 0; i--) printf "%s%s%s%s", flag, field(sprintf("E%06d", i), 12), field("Someone", 50), field("", 60) }' |
    tr '~^' '\000\001'
}
{ books_header "Big book" 00 00 00; reversed_entries '~'; } >BOOK.QAD
{
  books_header "Big book" 00 01 00
  reversed_entries '^'
  books_entry 01 A0 "New one" ""
} >"$E2E_DIR/expected.qad"

e2e_start "$sysbook" BOOK.QAD
e2e_wait_for "E060000   Someone"
shell_pid=$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_pid}')
pid=$(pgrep -P "$shell_pid" -x sysbook) || e2e_fail "no sysbook process found"
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null || echo 0; }
before=$(cpu_ticks)

e2e_send_key IC
e2e_wait_for "Index   :"
e2e_send_text a0
e2e_send_key Enter
e2e_send_text "New one"
e2e_send_key Enter
e2e_send_key Enter
e2e_wait_for "Accept this data?"
e2e_send_text Y
# The sort has begun once sysbook has spent a third of a second of CPU time
# after the form (waiting for keys costs it none).
deadline=$((SECONDS + E2E_TIMEOUT))
while [ $(( $(cpu_ticks) - before )) -lt 33 ]; do
  [ "$SECONDS" -le "$deadline" ] || e2e_fail "sysbook never got busy after the add"
  sleep 0.02
done
kill -s TERM "$pid"
status=$(e2e_wait_exit)
[ "$status" = 143 ] || e2e_fail "sysbook exited with status $status"
e2e_stty_unchanged
cmp "$E2E_DIR/expected.qad" BOOK.QAD || e2e_fail "BOOK.QAD is not the book with the new entry at its end"
echo "PASS: a stop during the sort after an add saved the book unsorted at once"
