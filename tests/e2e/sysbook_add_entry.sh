#!/usr/bin/env bash
# sysbook on a real terminal (a tmux pane): open a made-up book, add an entry
# through the keys, leave with Esc, and compare the file byte for byte: the
# header kept with byte 51 set, the entries sorted by short name, every flag
# byte 0x01.
set -u
. "$(dirname "$0")/lib_tmux.sh"
e2e_init "$1"

sysbook="$E2E_BUILD/bin/sysbook"
[ -x "$sysbook" ] || e2e_fail "no $sysbook"
unset MMMODE
work="$E2E_DIR/work"
mkdir -p "$work"
cd "$work" || e2e_fail "cannot enter $work"

# TEXT padded with NULs to WIDTH bytes.
field() { printf '%s' "$1"; head -c $(($2 - ${#1})) /dev/zero; }
# A 128-byte header: long name, reserved byte 50, byte 51, 76 reserved bytes.
header() { field "$1" 50; printf "\\x$2\\x$3"; printf '\x55%.0s' $(seq 76); }
# A 123-byte entry: flags, short name, name, address.
entry() { printf "\\x$1"; field "$2" 12; field "$3" 50; field "$4" 60; }

{
  header "Made-up book" 7e 00
  entry 00 ZED "Zed Zero" "zed@corvane"
  entry 00 BAKER "Mary Baker" "mary@corvane"
} >BOOK.QAD
{
  header "Made-up book" 7e 01
  entry 01 BAKER "Mary Baker" "mary@corvane"
  entry 01 CARTER "Carl Carter" "carl@corvane"
  entry 01 ZED "Zed Zero" "zed@corvane"
} >"$E2E_DIR/expected.qad"
[ "$(wc -c <BOOK.QAD)" -eq $((128 + 2 * 123)) ] || e2e_fail "the made-up book has the wrong size"

e2e_start "$sysbook" BOOK.QAD
e2e_wait_for " Address Book "
e2e_wait_for "Add New Entry"
e2e_wait_for "ZED       Zed Zero"
e2e_wait_for "<F3> to change long name"

e2e_send_key IC
e2e_wait_for " Editing Address Book Entry "
e2e_wait_for "Index   :"
e2e_send_text carter
e2e_send_key Enter
e2e_send_text "Carl Carter"
e2e_send_key Enter
e2e_send_text "carl@corvane"
e2e_send_key Enter
e2e_wait_for "Accept this data?"
e2e_send_text Y
e2e_wait_for "CARTER    Carl Carter"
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
