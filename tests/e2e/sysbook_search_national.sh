#!/usr/bin/env bash
# sysbook on a real terminal: "müller" typed as UTF-8 into the search finds
# the entry whose name holds the code page 437 ü, and not the one spelt with
# a plain u. Del then takes the entry the search moved to, which the file
# shows after Esc.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_books.sh"
books_session "$1"

# Byte 0x81 is ü in code page 437.
{
  books_header "Names" 00 00 00
  books_entry 00 ADAMS "John Adams" ""
  books_entry 00 MULLER "Hans Muller" ""
  books_entry 00 ZED "$(printf 'Hans M\x81ller')" ""
} >BOOK.QAD
{
  books_header "Names" 00 01 00
  books_entry 01 ADAMS "John Adams" ""
  books_entry 01 MULLER "Hans Muller" ""
} >"$E2E_DIR/expected.qad"

e2e_start "$sysbook" BOOK.QAD
e2e_wait_for "ZED       Hans Müller"

e2e_send_key C-s
e2e_wait_for "Search for: "
e2e_send_text "müller"
e2e_wait_for "MÜLLER"
e2e_send_key Enter
e2e_wait_for "<F3> to change long name"
e2e_send_key DC
e2e_wait_for "Delete this address entry?"
e2e_send_text Y
e2e_wait_for "MULLER    Hans Muller"
e2e_send_key Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "sysbook exited with status $status"

if ! cmp "$E2E_DIR/expected.qad" BOOK.QAD; then
  diff <(od -An -tx1 -v -w16 "$E2E_DIR/expected.qad") <(od -An -tx1 -v -w16 BOOK.QAD) | head -20 >&2
  e2e_fail "the search did not stop on the entry spelt with ü"
fi
echo "PASS: a search typed with ü found the name holding ü"
