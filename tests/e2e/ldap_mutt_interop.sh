#!/usr/bin/env bash
# booklift's LDIF and mutt exports against real readers: a stock OpenLDAP
# slapd (`slapd -f` a configuration of the test's own, the stock core,
# cosine and inetorgperson schemas, an mdb database in the scratch
# directory, on 127.0.0.1) takes the export under --base-dn with ldapadd
# and gives it back with ldapsearch, whose whole output booklift reads into
# the same book; neomutt, with a muttrc of the test's own, resolves every
# alias of the mutt export to its one address. Skipped (77) where a program
# or the schemas are missing.
set -u
. "$(dirname "$0")/lib_tmux.sh"
e2e_init "$1"
. "$(dirname "$0")/lib_servers.sh"
for program in ldapadd ldapsearch neomutt; do
  command -v "$program" >/dev/null || { echo "SKIP: $program is not installed"; exit 77; }
done
slapd=$(command -v slapd || echo /usr/sbin/slapd)
[ -x "$slapd" ] || { echo "SKIP: slapd is not installed"; exit 77; }
schemas=/etc/ldap/schema
for schema in core cosine inetorgperson; do
  [ -f "$schemas/$schema.schema" ] || { echo "SKIP: no $schemas/$schema.schema"; exit 77; }
done
modules=""
for dir in /usr/lib/ldap /usr/lib/x86_64-linux-gnu/ldap /usr/lib/openldap; do
  if [ -e "$dir/back_mdb.so" ] || [ -e "$dir/back_mdb.la" ]; then modules=$dir; break; fi
done
e2e_programs booklift
cd "$E2E_DIR" || e2e_fail "no scratch directory"
export HOME="$E2E_DIR" LC_ALL=C.UTF-8

# What stopped a directory and mutt: no name, a comma in the name and in
# the index, quotes, national letters, one index twice (in two cases), an
# index that reads like an option, an entry without an address.
cat >book.csv <<'CSV'
index,name,address
JUERGEN,Jürgen Groß,juergen.gross@example.de
"Doe,J","Doe, John; Jr.",john.doe@example.com
NONAME,,noname@example.org
,,nothing.but.an.address@example.org
TWICE,Twice,twice@example.net
twice,"O'Neil ""Ted""",ted@example.net
ÄRZTE,Ärzte (on call),aerzte@example.org
-group,Minus,minus@example.org
SAME,SAME,same@example.org
NOMAIL,No Address,
CSV
"$booklift" --import csv book.csv BOOK.QAD || e2e_fail "booklift --import csv failed"
"$booklift" --export csv BOOK.QAD expected.csv || e2e_fail "booklift --export csv failed"
sorted() { { head -n 1 "$1"; tail -n +2 "$1" | LC_ALL=C sort; } }

# ---- slapd -------------------------------------------------------------------
suffix="dc=example,dc=org"
mkdir -p db
{
  for schema in core cosine inetorgperson; do echo "include $schemas/$schema.schema"; done
  echo "pidfile $E2E_DIR/slapd.pid"
  echo "argsfile $E2E_DIR/slapd.args"
  [ -n "$modules" ] && printf 'modulepath %s\nmoduleload back_mdb\n' "$modules"
  echo "database mdb"
  echo "maxsize 10485760"
  echo "suffix \"$suffix\""
  echo "rootdn \"cn=admin,$suffix\""
  echo "rootpw secret"
  echo "directory $E2E_DIR/db"
} >slapd.conf
start_slapd() {
  # -d keeps it in the foreground, so its pid is the one to stop.
  "$slapd" -f slapd.conf -h "ldap://127.0.0.1:$1/" -d 0 >slapd.log 2>&1 &
  server_pid=$!
}
slapd_ready() { ldapsearch -x -H "ldap://127.0.0.1:$1/" -b "" -s base >/dev/null 2>&1; }
e2e_serve slapd start_slapd slapd_ready
ldap="ldap://127.0.0.1:$port/"

cat >base.ldif <<LDIF
dn: $suffix
objectClass: dcObject
objectClass: organization
dc: example
o: Example

dn: ou=people,$suffix
objectClass: organizationalUnit
ou: people
LDIF
ldapadd -x -H "$ldap" -D "cn=admin,$suffix" -w secret -f base.ldif >ldapadd.log 2>&1 ||
  e2e_fail "the directory's base did not load: $(cat ldapadd.log) $(cat slapd.log)"
"$booklift" --export ldif BOOK.QAD directory.ldif --base-dn "ou=people,$suffix" || e2e_fail "booklift --export ldif --base-dn failed"
ldapadd -x -H "$ldap" -D "cn=admin,$suffix" -w secret -f directory.ldif >ldapadd.log 2>&1 ||
  e2e_fail "slapd refused the export: $(cat ldapadd.log)"
# The whole output, comments and trailer included, as a user saves it.
ldapsearch -x -H "$ldap" -b "ou=people,$suffix" "(objectClass=inetOrgPerson)" >search.ldif 2>search.log ||
  e2e_fail "ldapsearch failed: $(cat search.log)"
grep -q '^result: 0 Success' search.ldif || e2e_fail "ldapsearch gave no result line: $(cat search.ldif)"
"$booklift" --import ldif search.ldif BACK.QAD 2>import.log || e2e_fail "booklift could not read ldapsearch's output: $(cat import.log)"
"$booklift" --export csv BACK.QAD back.csv || e2e_fail "booklift --export csv failed"
sorted expected.csv >want.sorted
sorted back.csv >got.sorted
cmp -s want.sorted got.sorted || e2e_fail "the entries did not come back from the directory as they went:
$(diff want.sorted got.sorted)"

# ---- neomutt -------------------------------------------------------------------
"$booklift" --export mutt BOOK.QAD aliases 2>mutt.log || e2e_fail "booklift --export mutt failed"
grep -q 'entry 10: no address' mutt.log || e2e_fail "the entry without an address was not told: $(cat mutt.log)"
printf 'set alias_file="%s/aliases"\nsource "%s/aliases"\n' "$PWD" "$PWD" >muttrc
# Each alias line in book order beside the entries that have an address.
tail -n +2 expected.csv | tr -d '\r' | awk -F, '$NF != "" { print $NF }' >want.addresses
[ "$(wc -l <aliases)" = "$(wc -l <want.addresses)" ] || e2e_fail "one alias an entry with an address:
$(cat aliases)"
keys=()
while read -r _ key _; do keys+=("$key"); done <aliases
[ "$(printf '%s\n' "${keys[@]}" | tr 'A-Z' 'a-z' | sort -u | wc -l)" = "${#keys[@]}" ] || e2e_fail "two aliases share a key: ${keys[*]}"
i=0
while read -r address; do
  key=${keys[$i]}
  i=$((i + 1))
  case $key in *[!A-Za-z0-9_.+-]*) e2e_fail "the key $key holds a character mutt does not take" ;; esac
  got=$(neomutt -n -F muttrc -A "$key" 2>neomutt.log) || e2e_fail "neomutt could not resolve $key: $(cat neomutt.log)"
  # One recipient, the entry's address ("Name <address>", or the bare address).
  resolved=$(printf '%s' "$got" | sed 's/.*<\(.*\)>$/\1/')
  [ "$(printf '%s' "$got" | tr -cd '@' | wc -c)" = 1 ] && [ "$resolved" = "$address" ] ||
    e2e_fail "neomutt resolved $key to \"$got\", not to $address"
done <want.addresses
neomutt -n -F muttrc -A Doe_J | grep -qx '"Doe, John; Jr." <john.doe@example.com>' ||
  e2e_fail "the name with a comma is not one phrase: $(neomutt -n -F muttrc -A Doe_J)"
echo "PASS: slapd takes the LDIF export and gives it back; neomutt resolves every alias to its one address"
