#!/usr/bin/env bash
# Chordix reads a layout whose host name is UTF-8 (käse.qly) through the file
# chooser: the chooser lists it as its code page 437 text, the upper-case
# field finds it as KÄSE.QLY, and reading it adds its binding.
set -u
. "$(dirname "$0")/lib_tmux.sh"
e2e_session "$1" chordix

# A header of zeros and one binding: Ctrl-E for "Up one line" (0x4820).
{
  head -c 128 /dev/zero
  printf '\x05\x00\x00\x00\x00\x00\x20\x48'
} >"$work/käse.qly"
printf 'x' >"$work/other.txt"

e2e_start "$chordix"
e2e_wait_for " Corvane Mail Keyboard Editor " 1
e2e_wait_for "End of list" 4

# Tab on the empty field lists the directory as found.
e2e_send_key F10
e2e_wait_for "Write definitions to file"
e2e_send_text R
e2e_wait_for " Read which definition file? "
e2e_send_key Tab
e2e_wait_for " Choose: "
e2e_wait_for "käse.qly"
e2e_pane | grep -qF "other.txt" || e2e_fail "other.txt is not listed"
e2e_pane | grep -qF "k├ñse" && e2e_fail "the UTF-8 name is shown byte by byte"
e2e_send_key Escape

# A typed K (the field is upper case) finds the one match, shown in upper case.
e2e_send_text k
e2e_send_key Tab
e2e_wait_for "KÄSE.QLY"
e2e_send_key Enter
# The binding is added above the end of the list, where the cursor stays.
e2e_wait_for "▲" 4
e2e_send_key Up
e2e_wait_for "Up one line" 4
e2e_row 4 | grep -qF "<^E>" || e2e_fail "row 4 does not show the binding read from käse.qly"

e2e_chordix_quit
# Reading created nothing: no second file in another spelling.
[ "$(ls -A "$work" | sort | tr '\n' ' ')" = "käse.qly other.txt " ] || e2e_fail "files now: $(ls -A "$work")"
echo "PASS: chordix read käse.qly through the file chooser"
