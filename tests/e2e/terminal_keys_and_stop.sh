#!/usr/bin/env bash
# sysbook on a real terminal (a tmux pane), for what depends on the terminal:
# keypad Enter in the list starts an entry (tmux sends ESC O M with the
# application keypad on); ESCDELAY lets a sequence split by a slow link
# arrive whole; a stop (SIGTSTP) from a job-control shell gives the pane back
# to the shell, and fg takes it again and redraws; TERM=dumb is refused.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_books.sh"
books_session "$1"

{
  books_header "Terminal book" 00 00 00
  books_entry 00 BAKER "Mary Baker" "mary@corvane"
  books_entry 00 ZED "Zed Zero" "zed@corvane"
} >BOOK.QAD

pane_format() { e2e_tmux display-message -p -t "$E2E_SESSION" "$1"; }

wait_format() {
  local format=$1 want=$2 deadline=$((SECONDS + E2E_TIMEOUT))
  until [ "$(pane_format "$format")" = "$want" ]; do
    [ "$SECONDS" -le "$deadline" ] || e2e_fail "$format stayed $(pane_format "$format"), not $want"
    sleep 0.02
  done
}

# Keypad Enter on the add-new row opens the entry form; Esc there goes back.
e2e_start "$sysbook" BOOK.QAD
e2e_wait_for "<F3> to change long name"
wait_format '#{keypad_flag}' 1
e2e_send_key KPEnter
e2e_wait_for " Editing Address Book Entry "
e2e_send_key Escape
e2e_wait_for "<F3> to change long name"
[ -f "$E2E_DIR/status" ] && e2e_fail "keypad Enter ended sysbook"
e2e_send_key Escape
e2e_wait_exit >/dev/null

# Down split after its Esc by 150 ms, with ESCDELAY at 600 ms: still Down,
# not an Esc that ends the program.
e2e_tmux kill-server 2>/dev/null || true
rm -f "$E2E_DIR/status"
e2e_write_runner "export ESCDELAY=600"
e2e_open_pane "$sysbook" BOOK.QAD
e2e_wait_for "<F3> to change long name"
e2e_send_hex 1b
sleep 0.15
e2e_send_hex 5b 42
sleep 0.7
[ -f "$E2E_DIR/status" ] && e2e_fail "ESCDELAY was not honoured: the split Down ended sysbook"
# On the BAKER row now, Enter edits BAKER.
e2e_send_key Enter
e2e_wait_for "Mary Baker"
e2e_wait_for " Editing Address Book Entry "
e2e_send_key Escape
e2e_wait_for "<F3> to change long name"
e2e_send_key Escape
e2e_wait_exit >/dev/null
# Without it the same split is an Esc: sysbook ends.
e2e_tmux kill-server 2>/dev/null || true
rm -f "$E2E_DIR/status"
e2e_write_runner "unset ESCDELAY"
e2e_open_pane "$sysbook" BOOK.QAD
e2e_wait_for "<F3> to change long name"
e2e_send_hex 1b
sleep 0.15
e2e_send_hex 5b 42
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "sysbook ended with $status after a lone Esc"

# A dumb terminal is refused with a message, before anything is drawn.
e2e_tmux kill-server 2>/dev/null || true
rm -f "$E2E_DIR/status"
e2e_write_runner "export TERM=dumb"
e2e_open_pane "$sysbook" BOOK.QAD
status=$(e2e_wait_exit)
[ "$status" = 1 ] || e2e_fail "sysbook on TERM=dumb ended with $status, not 1"
# The message wraps at 80 columns: wrapped lines joined, with the history.
e2e_tmux capture-pane -p -J -S -25 -t "$E2E_SESSION" |
  grep -qF "sysbook: the terminal (TERM=dumb) cannot place the cursor: a full-screen program cannot run on it" ||
  e2e_fail "no message for TERM=dumb"
[ "$(pane_format '#{alternate_on}')" = 0 ] || e2e_fail "the alternate screen was entered on TERM=dumb"

# Stop and continue under a job-control shell.
e2e_tmux kill-server 2>/dev/null || true
rm -f "$E2E_DIR/status"
e2e_tmux start-server \; set-option -g remain-on-exit on \; \
  new-session -d -s "$E2E_SESSION" -x 80 -y 25 \
  env -u NO_COLOR -u COLORTERM LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile -i ||
  e2e_fail "tmux could not start bash"
e2e_wait_for '$'
e2e_send_text "$sysbook BOOK.QAD"
e2e_send_key Enter
e2e_wait_for "<F3> to change long name"
wait_format '#{alternate_on}' 1
shell=$(pane_format '#{pane_pid}')
program=$(ps -o pid= --ppid "$shell" | tr -d ' ')
[ -n "$program" ] || e2e_fail "sysbook's process was not found under the shell"
kill -TSTP "$program"
wait_format '#{alternate_on}' 0
e2e_wait_for "Stopped"
[ "$(pane_format '#{keypad_flag}#{keypad_cursor_flag}#{wrap_flag}#{cursor_flag}')" = 0011 ] ||
  e2e_fail "the stop left modes on: $(pane_format '#{keypad_flag}#{keypad_cursor_flag}#{wrap_flag}#{cursor_flag}')"
e2e_send_text "fg"
e2e_send_key Enter
wait_format '#{alternate_on}' 1
e2e_wait_for "<F3> to change long name"
e2e_wait_for "BAKER     Mary Baker"
wait_format '#{keypad_flag}' 1
e2e_send_key Escape
wait_format '#{alternate_on}' 0
e2e_wait_for '$'
echo "PASS: keypad Enter, ESCDELAY and a stop and continue behave on a real terminal"
