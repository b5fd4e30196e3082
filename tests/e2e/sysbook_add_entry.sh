#!/usr/bin/env bash
# sysbook on a real terminal (a tmux pane): open a made-up book, add an entry
# through the keys, leave with Esc, and compare the file byte for byte: the
# header kept with byte 51 set, the entries sorted by short name, every flag
# byte 0x01.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_books.sh"
e2e_init "$1"

e2e_programs sysbook
e2e_workdir

{
  books_header "Made-up book" 7e 00 55
  books_entry 00 ZED "Zed Zero" "zed@corvane"
  books_entry 00 BAKER "Mary Baker" "mary@corvane"
} >BOOK.QAD
{
  books_header "Made-up book" 7e 01 55
  books_entry 01 BAKER "Mary Baker" "mary@corvane"
  books_entry 01 CARTER "Carl Carter" "carl@corvane"
  books_entry 01 ZED "Zed Zero" "zed@corvane"
} >"$E2E_DIR/expected.qad"
[ "$(wc -c <BOOK.QAD)" -eq $((128 + 2 * 123)) ] || e2e_fail "the made-up book has the wrong size"

e2e_start "$sysbook" BOOK.QAD
e2e_wait_for " Address Book "
e2e_wait_for "Add New Entry"
e2e_wait_for "ZED       Zed Zero"
e2e_wait_for "<F3> to change long name"

books_add_entry carter "Carl Carter" "carl@corvane"
# Sorted: BAKER, CARTER, ZED under the add-new row (rows 5 to 8 of the pane).
e2e_row 6 | grep -qF "BAKER     Mary Baker" || e2e_fail "row 6 does not show BAKER"
e2e_row 7 | grep -qF "CARTER    Carl Carter" || e2e_fail "row 7 does not show CARTER"
e2e_row 8 | grep -qF "ZED       Zed Zero" || e2e_fail "row 8 does not show ZED"

e2e_send_key Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "sysbook exited with status $status"
e2e_stty_unchanged

if ! cmp "$E2E_DIR/expected.qad" BOOK.QAD; then
  diff <(od -An -tx1 -v -w16 "$E2E_DIR/expected.qad") <(od -An -tx1 -v -w16 BOOK.QAD) | head -20 >&2
  e2e_fail "BOOK.QAD differs from the book expected"
fi
[ "$(ls -A "$work")" = "BOOK.QAD" ] || e2e_fail "files beside BOOK.QAD: $(ls -A "$work")"
echo "PASS: sysbook added an entry and wrote the book byte for byte"
