#!/usr/bin/env bash
# Saving onto a full disk: sysbook's book lives on a small filesystem that
# has no byte left. Leaving with Esc shows the write-error box, keeps the
# user's version in a numbered copy in HOME (none fits beside the book) and
# ends with a failure; where HOME is full too, it goes back to the list, so
# that space can be freed and Esc pressed again. A stop request (SIGTERM)
# fails quietly, keeping the copy where it can and saying on standard error
# when it cannot. Every time the book on disk is exactly what it was until
# a save succeeds, no half-written file is left beside it, and the terminal
# is given back.
#
# The full filesystem is a tmpfs of 64 KB. Mounting one needs root, or a
# user namespace of our own; without either the test cannot be run here.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_faults.sh"
. "$(dirname "$0")/lib_books.sh"

# A tmpfs can be mounted here?
can_mount_tmpfs() {
  local probe
  probe=$(mktemp -d) || return 1
  if mount -t tmpfs -o size=8k tmpfs "$probe" 2>/dev/null; then
    umount "$probe"
    rmdir "$probe"
    return 0
  fi
  rmdir "$probe"
  return 1
}

if ! can_mount_tmpfs; then
  if [ -z "${FAULTS_IN_NAMESPACE:-}" ] && unshare -r -m true 2>/dev/null; then
    exec env FAULTS_IN_NAMESPACE=1 unshare -r -m --propagation private bash "$0" "$@"
  fi
  echo "SKIP: no tmpfs can be mounted here (not root, no user namespaces): the disk-full save is not tested"
  exit 77
fi

e2e_init "$1"
# In a namespace of our own, root's tmux directory is not ours.
if [ -n "${FAULTS_IN_NAMESPACE:-}" ]; then
  export TMUX_TMPDIR="$E2E_DIR/tmux"
  mkdir -p "$TMUX_TMPDIR"
fi
e2e_programs sysbook

full="$E2E_DIR/full"
mkdir -p "$full"
disk_unmount() {
  cd /
  umount "$full" 2>/dev/null || umount -l "$full" 2>/dev/null || true
}
e2e_at_exit disk_unmount
mount -t tmpfs -o size=64k,mode=0755 tmpfs "$full" || e2e_fail "cannot mount a tmpfs on $full"

{
  books_header "Full disk book" 00 01 44
  books_entry 01 ANNA "Anna" "anna@corvane"
  books_entry 01 BERT "Bert" "bert@corvane"
} >"$E2E_DIR/book.qad"
cp "$E2E_DIR/book.qad" "$full/BOOK.QAD"
# Fill the rest: the first write that needs a new page fails.
dd if=/dev/zero of="$full/filler" bs=4096 2>/dev/null
if printf x >"$full/probe" 2>/dev/null; then e2e_fail "the small filesystem is not full"; fi
rm -f "$full/probe"
cd "$full" || e2e_fail "cannot enter $full"

add_entry() {
  e2e_wait_for "BERT      Bert"
  books_add_entry carl "Carl" "carl@corvane"
}

book_unchanged() {
  cmp "$E2E_DIR/book.qad" "$full/BOOK.QAD" || e2e_fail "$1: the book on disk changed"
  [ "$(ls -A "$full" | tr '\n' ' ')" = "BOOK.QAD filler " ] || e2e_fail "$1: files left beside the book: $(ls -A "$full")"
}

# HOME on another filesystem, with room: the copy goes there.
home="$E2E_DIR/home"
mkdir -p "$home"

# The copy in HOME holds the book with the added entry, and standard error names it.
copy_kept() {
  [ "$(ls -A "$home")" = "BOOK-1.QAD" ] || e2e_fail "$1: HOME holds: $(ls -A "$home")"
  grep -qa "CARL" "$home/BOOK-1.QAD" && grep -qa "ANNA" "$home/BOOK-1.QAD" || e2e_fail "$1: the copy lacks entries"
  head -c 128 "$home/BOOK-1.QAD" | grep -qa "Full disk book" || e2e_fail "$1: the copy's header is not the book's"
  tr -d '\r' <"$E2E_DIR/output" | grep -q "your version was saved as \"$home/BOOK-1.QAD\"" ||
    e2e_fail "$1: standard error does not name the copy: $(tr -d '\r' <"$E2E_DIR/output" | tail -c 400)"
  rm -f "$home/BOOK-1.QAD"
}

# Esc: the box, then the copy and the failure status once it is acknowledged.
faults_start env HOME="$home" "$sysbook" BOOK.QAD
add_entry
e2e_send_key Escape
e2e_wait_for "Error writing user address file!"
# Below the system's message: which file, and why.
e2e_wait_for "BOOK.QAD"
e2e_wait_for "No space left on device"
# The box stands over the list, which is still whole beneath it.
e2e_pane | grep -qF "ANNA      Anna" || e2e_fail "the list is gone under the box"
[ -f "$E2E_DIR/status" ] && e2e_fail "sysbook ended before the box was acknowledged"
e2e_send_key Enter
status=$(e2e_wait_exit)
[ "$status" = 3 ] || e2e_fail "Esc: sysbook exited with status $status after a failed save"
faults_terminal_given_back
book_unchanged "Esc"
copy_kept "Esc"

# HOME full as well: no copy anywhere, so back to the list with the edits;
# once space is freed, Esc saves.
e2e_tmux kill-server 2>/dev/null || true
faults_start env HOME="$full" "$sysbook" BOOK.QAD
add_entry
e2e_send_key Escape
e2e_wait_for "Error writing user address file!"
e2e_send_key Enter
e2e_wait_for "No copy of your version could be written either."
e2e_send_key Enter
e2e_wait_for "CARL      Carl"
[ -f "$E2E_DIR/status" ] && e2e_fail "sysbook ended although nothing of the edits was kept"
book_unchanged "no copy"
rm -f "$full/filler"
e2e_send_key Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "Esc after freeing space: sysbook exited with status $status"
grep -qa "CARL" "$full/BOOK.QAD" || e2e_fail "Esc after freeing space: the entry was not saved"
cp "$E2E_DIR/book.qad" "$full/BOOK.QAD"
dd if=/dev/zero of="$full/filler" bs=4096 2>/dev/null
book_unchanged "refilled"

# SIGTERM: no box (nobody may be there to see it), the copy, the failure status.
for where in home full; do
  e2e_tmux kill-server 2>/dev/null || true
  if [ "$where" = home ]; then faults_start env HOME="$home" "$sysbook" BOOK.QAD; else faults_start env HOME="$full" "$sysbook" BOOK.QAD; fi
  add_entry
  pid=$(faults_program_pid) || e2e_fail "no sysbook process found"
  kill -s TERM "$pid"
  status=$(e2e_wait_exit)
  [ "$status" = 3 ] || e2e_fail "SIGTERM ($where): sysbook exited with status $status after a failed save"
  faults_terminal_given_back
  book_unchanged "SIGTERM ($where)"
  if [ "$where" = home ]; then
    copy_kept "SIGTERM"
  else
    tr -d '\r' <"$E2E_DIR/output" | grep -q "the edits could not be kept" ||
      e2e_fail "SIGTERM with no room anywhere: standard error does not say the edits are lost"
  fi
done

echo "PASS: a save onto a full disk left the book as it was, kept the edits where it could and said so"
