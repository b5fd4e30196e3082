#!/usr/bin/env bash
# booklift's cards against real CardDAV and vdir readers: a Radicale server
# (a configuration of the test's own, storage in the scratch directory, on
# 127.0.0.1) takes every exported card (vCard 4.0 and 3.0) by PUT and gives
# each back into the same book; vdirsyncer keeps a vdir export in step with
# the server (the vdir its master, "a wins"), through an edit of the book;
# khard lists the vdir. Skipped (77) where a program is missing.
set -u
. "$(dirname "$0")/lib_tmux.sh"
e2e_init "$1"
. "$(dirname "$0")/lib_servers.sh"
for program in radicale vdirsyncer khard curl; do
  command -v "$program" >/dev/null || { echo "SKIP: $program is not installed"; exit 77; }
done
e2e_programs booklift
cd "$E2E_DIR" || e2e_fail "no scratch directory"
export HOME="$E2E_DIR" LC_ALL=C.UTF-8 XDG_CONFIG_HOME="$E2E_DIR/config"

# What tripped readers up: no name (the index or the address stands in), a
# name equal to its index, the same index and address twice, RFC 6350's
# specials, national letters, an entry without an address.
cat >book.csv <<'CSV'
index,name,address
JUERGEN,Jürgen Groß,juergen.gross@example.de
DOE,"Doe, John; Jr.",john.doe@example.com
NONAME,,noname@example.org
,,nothing.but.an.address@example.org
TWICE,Twice,twice@example.net
twice,Twice again,twice@example.net
SAME,SAME,same@example.org
NOMAIL,No Address,
CSV
"$booklift" --import csv book.csv BOOK.QAD || e2e_fail "booklift --import csv failed"
"$booklift" --export csv BOOK.QAD expected.csv || e2e_fail "booklift --export csv failed"
sorted() { { head -n 1 "$1"; tail -n +2 "$1" | LC_ALL=C sort; } }
sorted expected.csv >expected.sorted
# A card without an address is kept by the server but is no entry to read back.
grep -v '^NOMAIL,' expected.csv >expected-with-address.csv

start_radicale() {
  cat >radicale.conf <<CONF
[server]
hosts = 127.0.0.1:$1
[auth]
type = none
[rights]
type = authenticated
[storage]
filesystem_folder = $E2E_DIR/radicale
[logging]
level = warning
CONF
  radicale --config radicale.conf >radicale.log 2>&1 &
  server_pid=$!
}
radicale_ready() { curl -s -o /dev/null "http://127.0.0.1:$1/" 2>/dev/null; }
e2e_serve Radicale start_radicale radicale_ready
base="http://127.0.0.1:$port/user"

MKCOL='<?xml version="1.0"?><mkcol xmlns="DAV:" xmlns:CR="urn:ietf:params:xml:ns:carddav"><set><prop>'
MKCOL+='<resourcetype><collection/><CR:addressbook/></resourcetype></prop></set></mkcol>'
make_book() {
  local code
  code=$(curl -s -u user:x -o /dev/null -w '%{http_code}' -X MKCOL -H 'Content-Type: application/xml' \
    --data "$MKCOL" "$base/$1/") || e2e_fail "MKCOL $1: curl failed"
  [ "$code" = 201 ] || e2e_fail "Radicale would not make the address book $1 (HTTP $code)"
}

# Every card PUT alone, as a CardDAV client sends it, and read back.
for version in 4.0 3.0; do
  collection="cards${version%.0}"
  make_book "$collection"
  "$booklift" --export vcard BOOK.QAD ours.vcf --vcard-version "$version" || e2e_fail "booklift --export vcard failed"
  rm -rf split && mkdir split
  awk -v dir=split 'BEGIN { RS = "\r\n" } /^BEGIN:VCARD$/ { n++ } { printf "%s\r\n", $0 > (dir "/" sprintf("%03d", n)) }' ours.vcf
  : >back.vcf
  cards=0
  for card in split/*; do
    uid=$(awk 'BEGIN { RS = "\r\n" } /^UID:/ { sub(/^UID:/, ""); print }' "$card")
    [ -n "$uid" ] || e2e_fail "a card without a UID: $(cat "$card")"
    code=$(curl -s -u user:x -o put.out -w '%{http_code}' -T "$card" -H 'Content-Type: text/vcard' \
      "$base/$collection/$uid.vcf") || e2e_fail "PUT: curl failed"
    [ "$code" = 201 ] || e2e_fail "Radicale refused a $version card (HTTP $code): $(cat put.out)
$(cat "$card")"
    curl -s -f -u user:x "$base/$collection/$uid.vcf" >>back.vcf || e2e_fail "GET $uid failed"
    cards=$((cards + 1))
  done
  [ "$cards" = "$(($(wc -l <book.csv) - 1))" ] || e2e_fail "$cards cards for $(($(wc -l <book.csv) - 1)) entries"
  rm -f BACK.QAD
  "$booklift" --import vcard back.vcf BACK.QAD 2>import.log || e2e_fail "booklift could not read Radicale's cards: $(cat import.log)"
  "$booklift" --export csv BACK.QAD back.csv || e2e_fail "booklift --export csv failed"
  grep -q 'a card without an address ("No Address") passed over' import.log ||
    e2e_fail "the card without an address was not told as passed over: $(cat import.log)"
  cmp -s expected-with-address.csv back.csv || e2e_fail "the $version cards did not come back from Radicale as they went:
$(diff expected-with-address.csv back.csv)"
done

# vdirsyncer between the book's vdir and the server, then from the server
# into a second vdir that only reads: the book as it is, after each step.
make_book synced
mkdir -p vdir mirror vds
cat >vdirsyncer.conf <<CONF
[general]
status_path = "$E2E_DIR/vds/"

[pair book]
a = "book_vdir"
b = "book_server"
collections = null
conflict_resolution = "a wins"

[storage book_vdir]
type = "filesystem"
path = "$E2E_DIR/vdir/"
fileext = ".vcf"

[storage book_server]
type = "carddav"
url = "$base/synced/"
username = "user"
password = "x"

[pair mirror]
a = "mirror_vdir"
b = "book_server"
collections = null
conflict_resolution = "b wins"

[storage mirror_vdir]
type = "filesystem"
path = "$E2E_DIR/mirror/"
fileext = ".vcf"
CONF
sync_round() {
  "$booklift" --export vdir BOOK.QAD vdir || e2e_fail "booklift --export vdir failed"
  vdirsyncer -c vdirsyncer.conf discover >vds.log 2>&1 </dev/null || e2e_fail "vdirsyncer discover: $(cat vds.log)"
  vdirsyncer -c vdirsyncer.conf sync book >vds.log 2>&1 || e2e_fail "vdirsyncer sync book: $(cat vds.log)"
  vdirsyncer -c vdirsyncer.conf sync mirror >vds.log 2>&1 || e2e_fail "vdirsyncer sync mirror: $(cat vds.log)"
  rm -f MIRROR.QAD
  "$booklift" --import vdir mirror MIRROR.QAD 2>import.log || e2e_fail "booklift --import vdir: $(cat import.log)"
  "$booklift" --export csv MIRROR.QAD mirror.csv || e2e_fail "booklift --export csv failed"
  "$booklift" --export csv BOOK.QAD book.now.csv || e2e_fail "booklift --export csv failed"
  # The server keeps a card without an address, but it is no entry to read back.
  sorted book.now.csv | sed '/,\r\?$/d' >want.sorted
  sorted mirror.csv >got.sorted
  cmp -s want.sorted got.sorted || e2e_fail "$1: the server does not hold the book:
$(diff want.sorted got.sorted)"
}
sync_round "first sync"
sed '/,\r\?$/d' expected.sorted | cmp -s - want.sorted || e2e_fail "the book changed on the way"

# An edit: a name changed (the same card), an entry gone, one new.
grep -v '^NOMAIL,' book.csv | sed 's/^TWICE,Twice,/TWICE,Twice renamed,/' >edited.csv
echo 'NEW,New Entry,new@example.org' >>edited.csv
"$booklift" --import csv edited.csv BOOK.QAD --force || e2e_fail "booklift --import csv --force failed"
sync_round "after an edit"
[ "$(ls vdir | wc -l)" = "$(($(wc -l <edited.csv) - 1))" ] || e2e_fail "the vdir kept a card the book no longer has: $(ls vdir)"

# khard lists every address of the vdir.
mkdir -p config/khard
cat >config/khard/khard.conf <<CONF
[addressbooks]
[[book]]
path = $E2E_DIR/vdir/
[general]
default_action = list
CONF
khard email --parsable >khard.out 2>khard.log || e2e_fail "khard could not read the vdir: $(cat khard.log)"
tail -n +2 edited.csv | awk -F, '{ print $NF }' | grep . | LC_ALL=C sort >want.addresses
cut -f1 khard.out | grep '@' | LC_ALL=C sort >got.addresses
cmp -s want.addresses got.addresses || e2e_fail "khard does not list every address:
$(diff want.addresses got.addresses)
$(cat khard.log)"
khard list --parsable >khard.list 2>khard.log || e2e_fail "khard list failed: $(cat khard.log)"
grep -q "Jürgen Groß" khard.list || e2e_fail "khard does not show the names: $(cat khard.list)"
echo "PASS: Radicale takes and gives back every card, vdirsyncer keeps the vdir and the server in step, khard lists it"
