#!/usr/bin/env bash
# Input faster than the screen is drawn: more than a thousand keys pasted into
# sysbook at once, while its forms open with their animation. They add ten
# entries, each typed partly after a Home key, so a key lost, doubled or taken
# out of order shows in the bytes of the book saved at the end.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_faults.sh"
. "$(dirname "$0")/lib_books.sh"
e2e_init "$1"

e2e_programs sysbook
e2e_workdir

ins=$'\e[2~' home=$'\e[1~'
# Printable bytes of every kind, to be cut into names and addresses.
pattern='The quick brown fox: 0123456789 ~!@#$%^&*()_+-=[]{}|;,./<>? jumps over "it"'
burst="$E2E_DIR/burst"
expected_rows="$E2E_DIR/rows"
: >"$burst"
: >"$expected_rows"
keys=0
for i in $(seq 0 9); do
  index=$(printf 'K%02dQ%04d' $(((i * 37) % 100)) "$i")
  head_part="Name $i, "
  tail_part=${pattern:$i:$((40 - ${#head_part}))}
  address="${i}:${pattern:$((i * 3)):48}"
  # Ins, the index, the tail of the name, Home, its head, the address, accept.
  printf '%s%s\r%s%s%s\r%s\rY' "$ins" "$index" "$tail_part" "$home" "$head_part" "$address" >>"$burst"
  keys=$((keys + 1 + ${#index} + 1 + ${#tail_part} + 1 + ${#head_part} + 1 + ${#address} + 1 + 1))
  printf '%s\t%s\t%s\n' "$index" "$head_part$tail_part" "$address" >>"$expected_rows"
done
[ "$keys" -ge 1000 ] || e2e_fail "the burst has only $keys keys"

# The book as saved: a header with byte 51 set, the entries sorted by index.
expected="$E2E_DIR/expected.qad"
{
  books_header "" 00 01 00
  sort -t "$(printf '\t')" -k1,1 "$expected_rows" | while IFS="$(printf '\t')" read -r index name address; do
    books_entry 01 "$index" "$name" "$address"
  done
} >"$expected"
[ "$(wc -c <"$expected")" -eq $((128 + 10 * 123)) ] || e2e_fail "the expected book has the wrong size"

faults_start "$sysbook" BOOK.QAD
e2e_wait_for "Add New Entry"
e2e_tmux load-buffer -b burst "$burst" || e2e_fail "load-buffer"
e2e_tmux paste-buffer -d -b burst -t "$E2E_SESSION" || e2e_fail "paste-buffer"

# All ten in the list, in order, and no form left open. The list is redrawn
# only once the keys run out, so its last row tells when they did.
last=$(sort "$expected_rows" | tail -1)
E2E_TIMEOUT=30 e2e_wait_for "$(printf ' %-9.9s %-30.30s' "$(echo "$last" | cut -f1)" "$(echo "$last" | cut -f2)")" 15
e2e_wait_for "<F3> to change long name"
if e2e_pane | grep -qF "Index   :"; then e2e_fail "a form is still open after the burst"; fi
row=6
sort "$expected_rows" | while IFS="$(printf '\t')" read -r index name _; do
  line=$(printf ' %-9.9s %-30.30s' "$index" "$name")
  e2e_row "$row" | grep -qF -- "$line" || e2e_fail "row $row does not show: $line"
  row=$((row + 1))
done || exit 1

e2e_send_key Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "sysbook exited with status $status"
faults_terminal_given_back
if ! cmp "$expected" BOOK.QAD; then
  diff <(od -An -c -v -w41 "$expected") <(od -An -c -v -w41 BOOK.QAD) | head -20 >&2
  e2e_fail "BOOK.QAD is not the book the $keys keys typed"
fi
echo "PASS: $keys pasted keys were all taken, in order"
