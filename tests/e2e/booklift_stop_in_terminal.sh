#!/usr/bin/env bash
# booklift reading an import from the terminal, as a user types it: Ctrl-D
# ends the input and the book is written; Ctrl-C ends booklift at once
# (killed by SIGINT: 130), nothing written, and standard error says so. The
# runner's shell catches SIGINT itself (trap :), so booklift starts with
# SIGINT at its default action, as under an interactive shell.
set -u
. "$(dirname "$0")/lib_tmux.sh"
e2e_init "$1"
e2e_programs booklift

for key in C-d C-c; do
  e2e_tmux kill-server 2>/dev/null || true
  rm -f "$E2E_DIR/status"
  e2e_workdir "work-$key"
  e2e_write_runner 'trap : INT'
  e2e_open_pane "$booklift" --import csv - B.QAD
  e2e_send_text "index,name,address"
  e2e_send_key Enter
  e2e_send_text "ANN,Ann,ann@example.org"
  e2e_send_key Enter
  e2e_wait_for "ANN,Ann,ann@example.org"
  e2e_send_key "$key"
  status=$(e2e_wait_exit)
  case $key in
    C-d)
      [ "$status" = 0 ] || e2e_fail "Ctrl-D: booklift ended with $status"
      [ "$(ls -A "$work")" = B.QAD ] || e2e_fail "Ctrl-D: the directory holds: $(ls -A "$work")"
      [ "$(stat -c %s B.QAD)" = $((128 + 123)) ] || e2e_fail "Ctrl-D: B.QAD is not a book of one entry"
      ;;
    C-c)
      [ "$status" = 130 ] || e2e_fail "Ctrl-C: booklift ended with $status, not 130 (killed by SIGINT)"
      e2e_wait_for "booklift: stopped by SIGINT; nothing was written"
      [ -z "$(ls -A "$work")" ] || e2e_fail "Ctrl-C: files were left: $(ls -A "$work")"
      ;;
  esac
  e2e_stty_unchanged
done
echo "PASS: Ctrl-D ends the typed input and writes the book; Ctrl-C ends booklift at once by SIGINT, nothing written"
