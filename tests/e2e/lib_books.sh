# Helpers of the sysbook tests (sourced after lib_tmux.sh, not run): the
# bytes of an address book, and an entry added through sysbook's entry form.
# Bytes are given as two hex digits.
#
#   . "$(dirname "$0")/lib_tmux.sh"
#   . "$(dirname "$0")/lib_books.sh"
#   { books_header "Long name" 00 01 00; books_entry 01 ANNA "Anna" "anna@corvane"; } >BOOK.QAD
#   books_add_entry carl "Carl" "carl@corvane"    # sysbook showing its list

# The start of a sysbook test run with the build directory BUILD: $sysbook
# names the program, and the fresh directory $work is the current one.
books_session() {
  e2e_init "$1"
  e2e_programs sysbook
  e2e_workdir
}

# TEXT padded with NULs to WIDTH bytes.
books_field() { printf '%s' "$1"; head -c $(($2 - ${#1})) /dev/zero; }

# A 128-byte header: LONG_NAME, reserved byte 50, byte 51, then 76 reserved
# bytes of FILL.
books_header() { books_field "$1" 50; printf "\\x$2\\x$3"; printf "\\x$4%.0s" $(seq 76); }

# A 123-byte entry: FLAGS, short name, name, address.
books_entry() { printf "\\x$1"; books_field "$2" 12; books_field "$3" 50; books_field "$4" 60; }

# From sysbook's list: Ins, INDEX, NAME and ADDRESS typed into the form and
# accepted; returns once the list shows the entry (its index in capitals).
books_add_entry() {
  local index=$1 name=$2 address=$3
  e2e_send_key IC
  e2e_wait_for " Editing Address Book Entry "
  e2e_wait_for "Index   :"
  e2e_send_text "$index"
  e2e_send_key Enter
  [ -z "$name" ] || e2e_send_text "$name"
  e2e_send_key Enter
  [ -z "$address" ] || e2e_send_text "$address"
  e2e_send_key Enter
  e2e_wait_for "Accept this data?"
  e2e_send_text Y
  e2e_wait_for "$(printf '%-9s %s' "${index^^}" "$name")"
}
