#!/usr/bin/env bash
# The screen demo on a real terminal (a tmux pane): what it shows, the glyphs
# of control bytes, colours, raw mode while it runs, keys as the BIOS gives
# them, a resize, and the terminal as it was after Esc ends it.
set -u
. "$(dirname "$0")/lib_tmux.sh"
e2e_init "$1"

e2e_programs screen_demo

# Ctrl-Enter reaches a program only through tmux's extended keys, which it
# turns on for programs that ask for them.
e2e_start "$screen_demo"
e2e_tmux set-option -s extended-keys on
e2e_wait_for "Corvane Mail screen demo" 1

check_row() {
  local row=$1 text=$2
  e2e_row "$row" | grep -qF -- "$text" || e2e_fail "row $row does not show: $text"
}

# Toggle bytes take no cell; control bytes show as their glyphs (0x00 as a
# space), 0x7F as the house and 0xFF as a no-break space.
check_row 3 "  Toggles: bright normal swapped back"
check_row 5 "  Bytes 00-1F:   ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ "
check_row 6 "  Bytes 7F FF:  ⌂ "$'\xc2\xa0'
check_row 7 "  Letters: äöüß ÄÖÜ éèçñ"
check_row 9 "  ╔════════════════╗"
check_row 10 "  ║████████████████║"
check_row 11 "  ║0123456789012345║"
check_row 12 "  ╚════════════════╝"
check_row 25 "  Esc ends the demo"

# The 16 PC colours as ANSI colours, red and blue swapped: blue is SGR 34,
# red 31, brown 33, bright blue 94.
colours=$(e2e_tmux capture-pane -p -e -t "$E2E_SESSION" | sed -n 10p)
for sgr in '[34m█' '[31m█' '[33m█' '[94m█' '[91m█' '[97m█'; do
  case "$colours" in *"$sgr"*) ;; *) e2e_fail "row 10 lacks colour $sgr" ;; esac
done

# Raw mode while it runs: no echo, no line editing, no signals, no flow
# control, no CR/LF translation.
settings=$(stty -a -F "$(e2e_pane_tty)")
for flag in -icanon -echo -isig -ixon -icrnl -opost; do
  case " $(echo "$settings" | tr '\n' ' ') " in *" $flag "*) ;; *) e2e_fail "raw mode lacks $flag" ;; esac
done

# Keys come back as the code the screen layer gives them.
check_key() {
  local key=$1 code=$2
  e2e_send_key "$key"
  e2e_wait_for "Last key: $code" 14
  # Tell apart a key that repeats the previous code.
  e2e_send_key Space
  e2e_wait_for "Last key: 0020" 14
}
check_key F1 3B20
check_key S-F5 5820
check_key C-Left 7320
check_key Home 4720
check_key BTab 0F20
check_key Enter 000D
check_key C-Enter 000A
check_key C-j 000A
check_key C-s 0013
check_key C-q 0011
check_key C-c 0003
check_key M-a 1E20
check_key M-1 7820
check_key BSpace 0008
e2e_send_text "ä"
e2e_wait_for "Last key: 0084" 14
# Esc followed at once by a key is Alt with that key.
e2e_send_hex 1b 78
e2e_wait_for "Last key: 2D20" 14

# Too small: a request to enlarge; large again: the whole screen redrawn.
e2e_resize 60 20
e2e_wait_for "Please enlarge the terminal to 80 x 25 (now 60 x 20)." 1
e2e_resize 100 30
e2e_wait_for "Corvane Mail screen demo" 1
check_row 5 "  Bytes 00-1F:   ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ "
check_row 14 "  Last key: 2D20"
# Beyond 80 x 25 the terminal stays blank.
if e2e_pane | sed -n '26,30p' | grep -q '[^ ]'; then e2e_fail "rows below the screen are not blank"; fi
if e2e_pane | LC_ALL=C.UTF-8 sed -n 's/^.\{80\}//p' | grep -q '[^ ]'; then e2e_fail "columns right of the screen are not blank"; fi
e2e_resize 80 25
e2e_wait_for "Corvane Mail screen demo" 1

e2e_send_key Escape
status=$(e2e_wait_exit) || exit 1
[ "$status" = 0 ] || e2e_fail "exit status $status"
e2e_stty_unchanged
# The alternate screen is gone: the demo's screen is no longer shown.
if e2e_pane | grep -qF "Corvane Mail screen demo"; then e2e_fail "the demo's screen is still shown after exit"; fi

# NO_COLOR makes the display a monochrome adapter, drawn by its own rules:
# the title bar reverse, bright text bold, colour 1 underlined, black on
# black blank, and no colour at all.
e2e_tmux kill-server 2>/dev/null
rm -f "$E2E_DIR/status"
e2e_start env NO_COLOR=1 "$screen_demo"
e2e_wait_for "Corvane Mail screen demo" 1
styled=$(e2e_tmux capture-pane -p -e -t "$E2E_SESSION")
case "$(echo "$styled" | sed -n 1p)" in $'\e[7m'*) ;; *) e2e_fail "monochrome title bar is not reverse" ;; esac
case "$(echo "$styled" | sed -n 3p)" in *$'\e[1mbright'*) ;; *) e2e_fail "monochrome bright text is not bold" ;; esac
case "$(echo "$styled" | sed -n 10p)" in *"║ "$'\e[4m'"█"*) ;; *) e2e_fail "monochrome: black not blank or blue not underlined" ;; esac
if echo "$styled" | grep -q $'\e\[[0-9;]*\(3[0-7]\|4[0-7]\|9[0-7]\|10[0-7]\)m'; then
  e2e_fail "colour on a monochrome display"
fi
e2e_send_key Escape
status=$(e2e_wait_exit) || exit 1
[ "$status" = 0 ] || e2e_fail "monochrome: exit status $status"
e2e_stty_unchanged
echo "screen_demo: pass"
