#!/usr/bin/env bash
# Two users on one book, with the real programs: a book in a directory or
# volume that does not exist is refused before the screen; a second sysbook
# on a book being edited is refused before its screen (status 1) unless it
# opens the book read-only, where every change is refused; booklift does not
# replace the locked book (status 2). A book another program replaced
# meanwhile is not written over: asked to stop, sysbook saves its version
# beside it (BOOK-1.QAD) and says so on standard error; at Esc it asks first.
# Alt-X leaves without saving. A book the user may not write opens read-only.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_books.sh"
books_session "$1"
booklift="$(dirname "$sysbook")/booklift"
[ -x "$booklift" ] || e2e_fail "no $booklift"

# The sysbook process in the first pane (a child of the pane's shell).
sysbook_pid() {
  local shell_pid
  shell_pid=$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_pid}')
  pgrep -P "$shell_pid" -x sysbook
}

# A second pane of the same server, for the second user.
second_pane() { e2e_tmux capture-pane -p -N -t second 2>/dev/null; }
second_wait_for() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until second_pane | grep -qF -- "$1"; do
    [ "$SECONDS" -le "$deadline" ] || { second_pane >&2; e2e_fail "second user: timed out waiting for: $1"; }
    sleep 0.02
  done
}

# Starts the command (sysbook) in the first pane with its standard error in err.txt.
start_first() {
  e2e_tmux kill-server 2>/dev/null || true
  rm -f "$E2E_DIR/status" err.txt
  e2e_start sh -c 'exec "$0" "$@" 2>"$ERR_FILE"' "$@"
}
export ERR_FILE="$work/err.txt"

# A mistyped place is refused before any screen, the name and the reason said.
for run in "NO/SUCH/BOOK.QAD|does not exist" "FOO:BOOK.QAD|FOO: is not mapped"; do
  name=${run%%|*} reason=${run#*|}
  status=0
  timeout 10 env -u NETWARE_VOLUME_FOO "$sysbook" "$name" </dev/null >out.txt 2>place.txt || status=$?
  [ "$status" = 1 ] || e2e_fail "$name: sysbook ended with status $status"
  grep -qF "$name" place.txt && grep -qF "$reason" place.txt || e2e_fail "$name: sysbook said: $(cat place.txt)"
  [ ! -s out.txt ] || e2e_fail "$name: sysbook drew on its terminal"
done
[ "$(ls -A)" = "out.txt
place.txt" ] || e2e_fail "files made for a mistyped place: $(ls -A)"

{ books_header "Shared" 00 00 00; books_entry 00 ANNA "Anna" "anna@corvane"; } >BOOK.QAD
cp BOOK.QAD before.qad

start_first "$sysbook" BOOK.QAD
e2e_wait_for "ANNA      Anna"

# The second editor: refused before any screen, the book named.
status=0
timeout 10 "$sysbook" BOOK.QAD </dev/null >out.txt 2>second.txt || status=$?
[ "$status" = 1 ] || e2e_fail "a second sysbook on the locked book ended with status $status"
grep -q 'BOOK.QAD' second.txt && grep -q 'is being edited' second.txt ||
  e2e_fail "the second sysbook said: $(cat second.txt)"
[ ! -s out.txt ] || e2e_fail "the second sysbook drew on its terminal: $(od -c out.txt | head -3)"

# booklift will not replace it.
printf '\0%-95s' OLD | tr ' ' '\0' >OLD.ADR
status=0
timeout 10 "$booklift" OLD.ADR BOOK.QAD 2>lift.txt || status=$?
[ "$status" = 2 ] || e2e_fail "booklift on the locked book ended with status $status"
grep -q 'BOOK.QAD' lift.txt || e2e_fail "booklift said: $(cat lift.txt)"
cmp before.qad BOOK.QAD || e2e_fail "booklift replaced the locked book"

# Read-only, beside the first user: it shows and refuses.
e2e_tmux new-session -d -s second -x 80 -y 25 \
  "env -u NO_COLOR -u COLORTERM LANG=C.UTF-8 sh -c '\"$sysbook\" -r BOOK.QAD; echo \$? >second.status'"
second_wait_for "ANNA      Anna"
e2e_tmux send-keys -t second IC
second_wait_for "Index   :"
e2e_tmux send-keys -t second -l zed
for key in Enter Enter Enter; do e2e_tmux send-keys -t second "$key"; done
second_wait_for "Accept this data?"
e2e_tmux send-keys -t second -l Y
second_wait_for "This address book is open read-only!"
e2e_tmux send-keys -t second Enter
second_wait_for "<F3> to change long name"
e2e_tmux send-keys -t second Escape
deadline=$((SECONDS + E2E_TIMEOUT))
until [ -s second.status ]; do
  [ "$SECONDS" -le "$deadline" ] || e2e_fail "the read-only sysbook did not end"
  sleep 0.02
done
[ "$(cat second.status)" = 0 ] || e2e_fail "the read-only sysbook ended with status $(cat second.status)"
cmp before.qad BOOK.QAD || e2e_fail "the read-only sysbook wrote the book"

# The first user adds an entry; another program replaces the book; a stop
# request keeps the other version and saves this one beside it.
books_add_entry bert "Bert" ""
{ books_header "Replaced" 00 00 00; books_entry 00 OTTO "Otto" "otto@corvane"; } >other.qad
cp other.qad BOOK.QAD
pid=$(sysbook_pid) || e2e_fail "no sysbook process found"
kill -s TERM "$pid"
status=$(e2e_wait_exit)
[ "$status" = 143 ] || e2e_fail "SIGTERM: sysbook exited with status $status"
e2e_stty_unchanged
{
  books_header "Shared" 00 01 00
  books_entry 01 ANNA "Anna" "anna@corvane"
  books_entry 01 BERT "Bert" ""
} >expected.qad
cmp other.qad BOOK.QAD || e2e_fail "the other program's book was written over"
cmp expected.qad BOOK-1.QAD || e2e_fail "BOOK-1.QAD is not the edited book"
grep -q 'saved as .*BOOK-1.QAD' err.txt || e2e_fail "standard error said: $(cat err.txt)"

# At Esc the question shows the name beside; yes replaces the other version.
cp before.qad BOOK.QAD
rm -f BOOK-1.QAD
start_first "$sysbook" BOOK.QAD
e2e_wait_for "ANNA      Anna"
books_add_entry bert "Bert" ""
cp other.qad BOOK.QAD
e2e_send_key Escape
e2e_wait_for "The address book was changed by another program!"
e2e_wait_for "BOOK-1.QAD"
e2e_send_text Y
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "Esc, Y: sysbook exited with status $status"
cmp expected.qad BOOK.QAD || e2e_fail "Y did not replace the other version"
[ ! -e BOOK-1.QAD ] || e2e_fail "Y left BOOK-1.QAD behind"

# Alt-X: asked, since an entry was added; yes leaves and writes nothing.
cp before.qad BOOK.QAD
start_first "$sysbook" BOOK.QAD
e2e_wait_for "ANNA      Anna"
books_add_entry bert "Bert" ""
e2e_send_key M-x
e2e_wait_for "Quit without saving changes?"
e2e_send_text Y
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "Alt-X: sysbook exited with status $status"
e2e_stty_unchanged
cmp before.qad BOOK.QAD || e2e_fail "Alt-X wrote the book"

# A book this user may not write: opened read-only, with a box that says so.
cp before.qad BOOK.QAD
chmod 444 BOOK.QAD
as_user=()
if [ "$(id -u)" = 0 ]; then
  # root may write anything: the book is opened as nobody, who may read it.
  command -v setpriv >/dev/null || { echo "PASS (but the unwritable book was not tried: root without setpriv)"; exit 0; }
  chmod 755 "$E2E_DIR" "$work"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
start_first "${as_user[@]}" "$sysbook" BOOK.QAD
e2e_wait_for "You may not write to this address book:"
e2e_wait_for "it is open read-only."
e2e_send_key Enter
e2e_wait_for "ANNA      Anna"
e2e_send_key DC
e2e_wait_for "Delete this address entry?"
e2e_send_text Y
e2e_wait_for "This address book is open read-only!"
e2e_send_key Enter
e2e_wait_for "<F3> to change long name"
e2e_send_key Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "the unwritable book: sysbook exited with status $status"
cmp before.qad BOOK.QAD || e2e_fail "the unwritable book changed"
echo "PASS: one editor at a time, read-only beside it, nothing lost to another program, Alt-X"
