#!/usr/bin/env bash
# The bash completions of the three programs, loaded as bash-completion
# loads them (the file sourced, then its function called with the words
# typed): options, booklift's formats, and .QAD names in any case.
set -u
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
mkdir -p books 'my books'
touch KORVEL.QAD small.qad Mixed.Qad friends.csv KORVEL.ADR 'my books/Team Book.QAD' books/Z.QAD
# shellcheck source=/dev/null
. "$source_dir/completions/corvane-mail.bash"

failures=0
# check "line as typed" "expected completions, sorted, one a line": words
# as readline gives them (a typed "my\ b" is one word), split at spaces that
# no backslash escapes; the word being completed is the last one ("" after a
# final space).
check() {
  local line=$1 want=$2 program
  IFS=$'\x1f' read -r -a COMP_WORDS <<<"$(sed 's/\([^\\]\) /\1\x1f/g' <<<"$line")"
  [[ $line == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  program=${COMP_WORDS[0]}
  COMPREPLY=()
  "_$program"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | LC_ALL=C sort)
  if [ "$got" != "$want" ]; then
    echo "FAIL: '$line': got [$(tr '\n' ' ' <<<"$got")], want [$(tr '\n' ' ' <<<"$want")]" >&2
    failures=$((failures + 1))
  fi
}
nl=$'\n'

check "booklift --ex" "--export"
check "booklift --export " "abook${nl}csv${nl}ldif${nl}mutt${nl}vcard"
check "booklift --import " "csv${nl}ldif${nl}vcard"
check "booklift --import v" "vcard"
check "booklift --vcard-version " "3.0${nl}4.0"
check "booklift --long-name " ""
check "booklift --m" "--merge"
# Books: .QAD in any case, and directories.
check "booklift --list " "KORVEL.QAD${nl}Mixed.Qad${nl}books${nl}my books${nl}small.qad"
check "booklift --export csv K" "KORVEL.QAD"
check "booklift --export csv KORVEL.QAD f" "friends.csv"
check "booklift --import csv f" "friends.csv"
check "booklift --import csv friends.csv m" "my books"
check "booklift --import csv friends.csv my\\ books/" "my books/Team Book.QAD"
check "booklift --query SMITH K" "KORVEL.QAD"
check "booklift --query SMITH KORVEL.QAD " ""
# A conversion: any old file, then the new book.
check "booklift KORVEL.A" "KORVEL.ADR"
check "booklift KORVEL.ADR " "KORVEL.QAD${nl}Mixed.Qad${nl}books${nl}my books${nl}small.qad"
check "booklift -- --" ""
check "sysbook -" "--${nl}--help${nl}--read-only${nl}--version${nl}-r"
check "sysbook " "KORVEL.QAD${nl}Mixed.Qad${nl}books${nl}my books${nl}small.qad"
check "sysbook -r b" "books"
check "sysbook books/" "books/Z.QAD"
check "chordix --" "--help${nl}--version"
check "chordix --help " ""

[ "$failures" -eq 0 ] || exit 1
echo "PASS: completions"
