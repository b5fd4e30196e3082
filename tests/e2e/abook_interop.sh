#!/usr/bin/env bash
# booklift against a real reader: abook (`abook --convert`) reads the vCard
# and LDIF booklift exports into its own address book file and writes them
# back out; booklift reads what abook wrote, and every entry comes back as it
# was. abook also reads booklift's export in its own format. Skipped (77)
# where abook is not installed. No terminal is needed: abook only converts.
#
# The book holds no "," ";" or "\" in its texts: abook's vCard reader does not
# undo those escapes (it keeps the backslash), which is abook's own fault.
set -u
. "$(dirname "$0")/lib_tmux.sh"
e2e_init "$1"
command -v abook >/dev/null || { echo "SKIP: abook is not installed (Debian package abook)"; exit 77; }
e2e_programs booklift
cd "$E2E_DIR" || e2e_fail "no scratch directory"
# abook reads its settings from the home directory: an empty one of its own.
export HOME="$E2E_DIR" LC_ALL=C.UTF-8

long_name=$(printf 'x%.0s' $(seq 49))
cat >book.csv <<CSV
index,name,address
JUERGEN,Jürgen Groß,juergen.gross@example.de
,"Anna ""Annie"" Ölund",anna+lists@example.se
DR,Dr. Who: Time Lord,who@tardis.example
LONG,$long_name,a.very.long.address.that.fills.its.field@example.org
CSV
"$booklift" --import csv book.csv BOOK.QAD || e2e_fail "booklift --import csv failed"
"$booklift" --export csv BOOK.QAD expected.csv || e2e_fail "booklift --export csv failed"

for format in vcard ldif; do
  "$booklift" --export "$format" BOOK.QAD "ours.$format" || e2e_fail "booklift --export $format failed"
  abook --convert --informat "$format" --infile "ours.$format" --outformat abook --outfile "abook.$format" \
    >abook.log 2>&1 || e2e_fail "abook could not read our $format: $(cat abook.log)"
  grep -qx 'name=Jürgen Groß' "abook.$format" || e2e_fail "abook did not take the umlauts from our $format:
$(cat "abook.$format")"
  grep -qx 'nick=JUERGEN' "abook.$format" || e2e_fail "abook did not take the index from our $format"
  abook --convert --informat abook --infile "abook.$format" --outformat "$format" --outfile "theirs.$format" \
    >abook.log 2>&1 || e2e_fail "abook could not write $format: $(cat abook.log)"
  "$booklift" --import "$format" "theirs.$format" "BACK_$format.QAD" 2>import.log ||
    e2e_fail "booklift could not read abook's $format: $(cat import.log)"
  "$booklift" --export csv "BACK_$format.QAD" back.csv || e2e_fail "booklift --export csv failed"
  cmp -s expected.csv back.csv || e2e_fail "the entries did not come back through abook's $format:
$(diff expected.csv back.csv)"
done

# booklift's export in abook's own format, as abook reads it.
"$booklift" --export abook BOOK.QAD ours.abook || e2e_fail "booklift --export abook failed"
abook --convert --informat abook --infile ours.abook --outformat ldif --outfile from-abook.ldif \
  >abook.log 2>&1 || e2e_fail "abook could not read our abook file: $(cat abook.log)"
"$booklift" --import ldif from-abook.ldif FROM_ABOOK.QAD || e2e_fail "booklift could not read abook's ldif"
"$booklift" --export csv FROM_ABOOK.QAD back.csv || e2e_fail "booklift --export csv failed"
cmp -s expected.csv back.csv || e2e_fail "the entries did not come back through abook's own file:
$(diff expected.csv back.csv)"
echo "PASS: abook reads booklift's vcard, ldif and abook files, and booklift reads abook's"
