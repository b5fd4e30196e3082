#!/usr/bin/env bash
# sysbook asked to stop (SIGTERM) after an add into a big book in falling
# order: the sort after the add is quick now (it no longer takes the literal
# passes' many seconds), the new entry stands in its sorted place on the
# screen, and the stop saves the whole book in that order with SIGTERM's
# status. The stop that interrupts a long sort is covered by the unit tests
# (list_sort's grace after a stop request).
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_books.sh"
books_session "$1"

# 60,000 entries, in falling order (FROM TO STEP) or rising. FLAGS is the
# flag byte as tr writes it ('~' becomes NUL, '^' the byte 0x01).
entries() {
  awk -v from="$1" -v to="$2" -v step="$3" -v flag="$4" 'function field(text, width) {
      while (length(text) < width) text = text "~"
      return text
    }
    BEGIN { for (i = from; i != to + step; i += step) printf "%s%s%s%s", flag, field(sprintf("E%06d", i), 12), field("Someone", 50), field("", 60) }' |
    tr '~^' '\000\001'
}
{ books_header "Big book" 00 00 00; entries 60000 1 -1 '~'; } >BOOK.QAD
{
  books_header "Big book" 00 01 00
  books_entry 01 A0 "New one" ""
  entries 1 60000 1 '^'
} >"$E2E_DIR/expected.qad"

e2e_start "$sysbook" BOOK.QAD
e2e_wait_for "E060000   Someone"
shell_pid=$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_pid}')
pid=$(pgrep -P "$shell_pid" -x sysbook) || e2e_fail "no sysbook process found"

e2e_send_key IC
e2e_wait_for "Index   :"
e2e_send_text a0
e2e_send_key Enter
e2e_send_text "New one"
e2e_send_key Enter
e2e_send_key Enter
e2e_wait_for "Accept this data?"
e2e_send_text Y
e2e_wait_for "E000001   Someone"
kill -s TERM "$pid"
status=$(e2e_wait_exit)
[ "$status" = 143 ] || e2e_fail "sysbook exited with status $status"
e2e_stty_unchanged
cmp "$E2E_DIR/expected.qad" BOOK.QAD || e2e_fail "BOOK.QAD is not the book sorted with the new entry"
echo "PASS: the add into a big book in falling order sorted it, and the stop saved it so"
