#!/usr/bin/env bash
# Chordix on a real terminal (a tmux pane): add the default configuration
# from the file menu, write it, and compare the file byte for byte with the
# default bindings: an all-zero header, then 84 records of three key words
# and a command word, little-endian.
set -u
. "$(dirname "$0")/lib_tmux.sh"
e2e_session "$1" chordix

# key 1, key 2, key 3, command (hexadecimal words)
default_configuration() {
  cat <<'ROWS'
4820 0000 0000 4820  # <Up>       Up one line
5020 0000 0000 5020  # <Down>     Down one line
4B20 0000 0000 4B20  # <Left>     Left 1 character
4D20 0000 0000 4D20  # <Right>    Right 1 character
0005 0000 0000 4820  # <^E>       Up one line
0018 0000 0000 5020  # <^X>       Down one line
0013 0000 0000 4B20  # <^S>       Left 1 character
0004 0000 0000 4D20  # <^D>       Right 1 character
4F20 0000 0000 4F20  # <End>      End of line
4720 0000 0000 4720  # <Home>     Start of line
0011 0044 0000 4F20  # <^Q><D>    End of line
0011 0053 0000 4720  # <^Q><S>    Start of line
4920 0000 0000 4920  # <PgUp>     Up one page
5120 0000 0000 5120  # <PgDn>     Down one page
0012 0000 0000 4920  # <^R>       Up one page
0003 0000 0000 5120  # <^C>       Down one page
7320 0000 0000 7320  # <Ctl-Left> Word left
7420 0000 0000 7420  # <Ctl-Right> Word right
0001 0000 0000 7320  # <^A>       Word left
0006 0000 0000 7420  # <^F>       Word right
7720 0000 0000 7720  # <Ctl-Home> Delete field
7520 0000 0000 7520  # <Ctl-End>  Delete to end of line
0011 0059 0000 7520  # <^Q><Y>    Delete to end of line
001A 0000 0000 001A  # <^Z>       Scroll up one line
0017 0000 0000 0017  # <^W>       Scroll down one line
0019 0000 0000 0019  # <^Y>       Delete line
000E 0000 0000 000E  # <^N>       Insert line
0010 0000 0000 0010  # <^P>       Quote next character
0014 0000 0000 0014  # <^T>       Delete word right
0016 0000 0000 0016  # <^V>       Form digraph
5220 0000 0000 5220  # <Ins>      Toggle insert mode
5320 0000 0000 5320  # <Del>      Delete character
0007 0000 0000 5320  # <^G>       Delete character
8420 0000 0000 8420  # <Ctl-PgUp> Start of document
7620 0000 0000 7620  # <Ctl-PgDn> End of document
0011 0052 0000 8420  # <^Q><R>    Start of document
0011 0043 0000 7620  # <^Q><C>    End of document
0011 0041 0000 012A  # <^Q><A>    Search and replace
0011 0046 0000 012B  # <^Q><F>    Search for text
0011 0054 0000 012C  # <^Q><T>    Set Tabs
0011 0047 0000 012D  # <^Q><G>    Goto a particular line
0011 004D 0000 0135  # <^Q><M>    Set right margin
000B 0042 0000 0126  # <^K><B>    Begin marking block
000B 0048 0000 0127  # <^K><H>    Turn off block marking
000B 0059 0000 012E  # <^K><Y>    Delete block
000B 0049 0000 0128  # <^K><I>    Paste block from scrap
000B 0043 0000 0120  # <^K><C>    Copy block to scrap
000B 0056 0000 0121  # <^K><V>    Cut block to scrap
000B 004D 0000 0129  # <^K><M>    Comment-out block
000B 0052 0000 012F  # <^K><R>    Read file into message
000B 0057 0000 0130  # <^K><W>    Write block to file
000B 0053 0000 0131  # <^K><S>    Save session
000B 0045 0000 0132  # <^K><E>    External command
000B 0054 0000 0133  # <^K><T>    Set space trimming
000B 004F 0000 0134  # <^K><O>    Centre line on screen
000B 0051 0000 001B  # <^K><Q>    Cancel
000B 0044 0000 000A  # <^K><D>    Accept screen
000C 0000 0000 000C  # <^L>       Repeat last search
3B20 0000 0000 3B20  # <F1>       Online help
3C20 0000 0000 3C20  # <F2>       Local user lookup
3D20 0000 0000 3D20  # <F3>       Address books
3E20 0000 0000 3E20  # <F4>       Logged-in user list
3F20 0000 0000 3F20  # <F5>       Mark/unmark list item
4020 0000 0000 4020  # <F6>       Distribution list manager
4120 0000 0000 4120  # <F7>       Archive manager
4320 0000 0000 4320  # <F9>       Edit message headers
4420 0000 0000 4420  # <F10>      Select folder
5620 0000 0000 5620  # <Shf-F3>   Address book quick lookup
5820 0000 0000 5820  # <Shf-F5>   Toggle marking in browser
5D20 0000 0000 0136  # <Shf-F10>  Hotkey into user profile
1E20 0000 0000 1E20  # <Alt-A>    About box (version info)
1220 0000 0000 1220  # <Alt-E>    Edit (in address books)
1320 0000 0000 1320  # <Alt-R>    (no named command)
1F20 0000 0000 1F20  # <Alt-S>    Search (in address books)
6720 0000 0000 0137  # <Ctl-F10>  DOS Shell
7120 0000 0000 0138  # <Alt-F10>  Exit Korvel at once
7820 0000 0000 013A  # <30752>    Dump screen to file
4220 0000 0000 0139  # <F8>       Scrap pad
0009 0000 0000 0009  # <^I>       Tab / Indent block
0F20 0000 0000 0F20  # <Shf-Tab>  "Outdent" block
0008 0000 0000 0008  # <^H>       Delete character left
000D 0000 0000 000D  # <^M>       Return
000A 0000 0000 000A  # <^J>       Accept screen
001B 0000 0000 001B  # <^[>       Cancel
ROWS
}

# The expected file: 128 zero bytes, then each word low byte first.
expected="$E2E_DIR/expected.qly"
{
  head -c 128 /dev/zero
  default_configuration | sed 's/#.*//' | while read -r k1 k2 k3 command; do
    for word in "$k1" "$k2" "$k3" "$command"; do
      printf "\\x${word:2:2}\\x${word:0:2}"
    done
  done
} >"$expected"
[ "$(wc -c <"$expected")" -eq $((128 + 84 * 8)) ] || e2e_fail "the expected file has the wrong size"

e2e_start "$chordix"
e2e_wait_for " Corvane Mail Keyboard Editor " 1
e2e_wait_for "End of list" 4

e2e_send_key F10
e2e_wait_for "Load default configuration"
e2e_send_text L
e2e_wait_for "Up one line" 4
e2e_row 4 | grep -qF "<Up>" || e2e_fail "row 4 does not show <Up>"
e2e_row 5 | grep -qF "Down one line" || e2e_fail "row 5 does not show the second binding"

e2e_send_key F10
e2e_wait_for "Write definitions to file"
e2e_send_text W
e2e_wait_for "Allow 2nd char as ctrl?"
e2e_send_text DEFAULT.QLY
for _ in 1 2 3 4; do e2e_send_key Enter; done
e2e_wait_for "Accept this data?"
e2e_send_text Y

deadline=$((SECONDS + E2E_TIMEOUT))
until [ -f "$work/DEFAULT.QLY" ]; do
  [ "$SECONDS" -le "$deadline" ] || e2e_fail "DEFAULT.QLY was not written"
  sleep 0.02
done
e2e_wait_for "Activating keys" 2

# Leaving with bindings in the list asks first.
e2e_chordix_quit

if ! cmp "$expected" "$work/DEFAULT.QLY"; then
  diff <(od -An -tx1 -v -w8 "$expected") <(od -An -tx1 -v -w8 "$work/DEFAULT.QLY") | head -20 >&2
  e2e_fail "DEFAULT.QLY differs from the default configuration"
fi
# The file replaced nothing half-written: no temporary file is left beside it.
[ "$(ls -A "$work")" = "DEFAULT.QLY" ] || e2e_fail "files beside DEFAULT.QLY: $(ls -A "$work")"
echo "PASS: chordix wrote the default configuration byte for byte"
