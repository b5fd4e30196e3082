#!/usr/bin/env bash
# Chordix on a real terminal with files that are not plain files: a FIFO as
# the user profile, a FIFO and /dev/zero read as layouts, a FIFO as the file
# to write. Each reads as nothing or is refused, and Chordix goes on at once
# (nothing here waits for a writer or reads without end); a layout of more
# than 65536 bindings is read up to that many, with a notice. Writing back a
# layout that another program replaced meanwhile asks, and N writes ours
# beside it and names it on standard error at the end.
set -u
. "$(dirname "$0")/lib_tmux.sh"
e2e_init "$1"

e2e_programs chordix
e2e_workdir
mkdir -p server/MAIL/4F21
mkfifo server/MAIL/4F21/USRMAIL.PRO FIFO.QLY

# 128 header bytes, then 70000 bindings of <Up> to "Up one line".
python3 -c 'import sys; sys.stdout.buffer.write(bytes(128) + bytes.fromhex("2048000000002048") * 70000)' >BIG.QLY ||
  e2e_fail "python3 is needed to make the big layout"

export ERR_FILE="$work/err.txt"
e2e_start env NETWARE_OBJECT_ID=4F21 NETWARE_VOLUME_SYS="$work/server" sh -c 'exec "$0" 2>"$ERR_FILE"' "$chordix"
e2e_wait_for " Corvane Mail Keyboard Editor " 1
e2e_wait_for "End of list" 4

read_file() {
  e2e_send_key F10
  e2e_wait_for "Read definitions from file"
  e2e_send_text R
  e2e_wait_for " Read which definition file? "
  e2e_send_text "$1"
  e2e_send_key Enter
}

for name in FIFO.QLY /dev/zero; do
  read_file "$name"
  e2e_wait_for "End of list" 4   # back at once, nothing added
done

e2e_send_key F10
e2e_wait_for "add Basic definitions"
e2e_send_text B
e2e_wait_for "Up one line" 4
e2e_send_key F10
e2e_wait_for "Write definitions to file"
e2e_send_text W
e2e_wait_for "Allow 2nd char as ctrl?"
e2e_send_text FIFO.QLY
for _ in 1 2 3 4; do e2e_send_key Enter; done
e2e_wait_for "Accept this data?"
e2e_send_text Y
e2e_wait_for "Would you like CHORDIX to place this"
e2e_send_text N
e2e_wait_for "Error writing keyboard definition file"
e2e_send_key Enter
e2e_wait_for "<Ins>: add a key definition"
[ -p FIFO.QLY ] || e2e_fail "FIFO.QLY is no longer a FIFO"

read_file BIG.QLY
e2e_wait_for "Only the first 65536 definitions were read:"
e2e_send_key Enter
e2e_wait_for "<Ins>: add a key definition"

# Another program puts a layout of its own in BIG.QLY's place.
python3 -c 'import sys; sys.stdout.buffer.write(b"Theirs" + bytes(122) + bytes.fromhex("2050000000002050"))' >theirs.qly
cp theirs.qly BIG.QLY
e2e_send_key F10
e2e_wait_for "Write definitions to file"
e2e_send_text W
e2e_wait_for "Allow 2nd char as ctrl?"
e2e_send_text BIG.QLY
for _ in 1 2 3 4; do e2e_send_key Enter; done
e2e_wait_for "Accept this data?"
e2e_send_text Y
e2e_wait_for "Would you like CHORDIX to place this"
e2e_send_text N
e2e_wait_for "The definition file was changed by another program!"
e2e_wait_for "BIG-1.QLY"
e2e_send_text N
e2e_wait_for "<Ins>: add a key definition"
e2e_chordix_quit
cmp theirs.qly BIG.QLY || e2e_fail "the other program's layout was written over"
[ "$(wc -c <BIG-1.QLY)" = $((128 + (22 + 65536) * 8)) ] || e2e_fail "BIG-1.QLY is not the list: $(wc -c <BIG-1.QLY) bytes"
grep -q 'BIG.QLY.*written to "BIG-1.QLY"' err.txt || e2e_fail "standard error said: $(cat err.txt)"
echo "PASS: FIFOs and devices read as nothing and are not written; an oversize layout stops at 65536; a changed layout is kept"
