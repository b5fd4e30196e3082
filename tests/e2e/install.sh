#!/usr/bin/env bash
# Installation into a staging directory (DESTDIR), as `make install` does it
# (programs, manual pages, bash completions, README and LICENSE in the
# documentation directory),
# then the installed programs run from there: booklift converts a made-up
# legacy book and shows its usage text, sysbook shows its usage text, chordix
# starts on a terminal (a tmux pane) and leaves with Esc. A program that this
# build tree has not built is skipped with a message; one that was built but
# not installed is a failure.
set -u
. "$(dirname "$0")/lib_tmux.sh"
e2e_init "$1"

build="$(cd "$E2E_BUILD" && pwd)"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
programs=(booklift sysbook chordix)
pages=(booklift.1 sysbook.1 chordix.1)
docs=(README.md LICENSE)
docdir=share/doc/corvane-mail
completions=share/bash-completion/completions

built() { [ -x "$build/bin/$1" ]; }

# Every prefix must hold exactly the programs built, the three pages, the
# three completions, README and LICENSE: no test or demo program, no page
# left out.
for prefix in /usr/local /opt/corvane; do
  dest="$E2E_DIR/dest${prefix//\//_}"
  DESTDIR="$dest" cmake --install "$build" --prefix "$prefix" >"$E2E_DIR/install.log" 2>&1 ||
    { cat "$E2E_DIR/install.log" >&2; e2e_fail "cmake --install with prefix $prefix failed"; }

  expected=""
  for program in "${programs[@]}"; do
    if built "$program"; then expected+="$prefix/bin/$program"$'\n'; fi
  done
  for page in "${pages[@]}"; do expected+="$prefix/share/man/man1/$page"$'\n'; done
  for doc in "${docs[@]}"; do expected+="$prefix/$docdir/$doc"$'\n'; done
  for program in "${programs[@]}"; do expected+="$prefix/$completions/$program"$'\n'; done
  actual=$(cd "$dest" && find . -type f | sed 's|^\.||' | sort)
  [ "$actual" = "$(printf '%s' "$expected" | sort)" ] ||
    e2e_fail "installed files under prefix $prefix:
$actual
expected:
$(printf '%s' "$expected" | sort)"

  for program in "${programs[@]}"; do
    built "$program" || continue
    [ -x "$dest$prefix/bin/$program" ] || e2e_fail "$prefix/bin/$program is not executable"
  done
  for page in "${pages[@]}"; do
    cmp -s "$source_dir/man/$page" "$dest$prefix/share/man/man1/$page" ||
      e2e_fail "$prefix/share/man/man1/$page differs from man/$page"
  done
  for doc in "${docs[@]}"; do
    cmp -s "$source_dir/$doc" "$dest$prefix/$docdir/$doc" ||
      e2e_fail "$prefix/$docdir/$doc differs from $doc"
  done
  for program in "${programs[@]}"; do
    cmp -s "$source_dir/completions/corvane-mail.bash" "$dest$prefix/$completions/$program" ||
      e2e_fail "$prefix/$completions/$program differs from completions/corvane-mail.bash"
  done
done

dest="$E2E_DIR/dest_usr_local"
bin="$dest/usr/local/bin"
man1="$dest/usr/local/share/man/man1"

# The installed pages format without a single warning.
if command -v groff >/dev/null; then
  for page in "${pages[@]}"; do
    warnings=$(groff -man -Tutf8 -ww -z "$man1/$page" 2>&1)
    [ -z "$warnings" ] || e2e_fail "groff warns about $page: $warnings"
  done
else
  echo "SKIP: groff is not installed; the pages were not formatted" >&2
fi

e2e_workdir

if built booklift; then
  # Three legacy records of 96 bytes (flag, short name 10, name 30, address
  # 55), the first short name filling its field without a NUL, and 40 bytes of
  # a fourth record, which are ignored.
  legacy_record() {  # flag short_name name address
    local flag=$1 short=$2 name=$3 address=$4
    printf "\\x$flag"
    printf '%s' "$short" | head -c 10
    head -c $((10 - ${#short})) /dev/zero
    printf '%s' "$name"
    head -c $((30 - ${#name})) /dev/zero
    printf '%s' "$address"
    head -c $((55 - ${#address})) /dev/zero
  }
  {
    legacy_record 01 ABCDEFGHIJ "Alma Reyes" "alma@hq.example"
    legacy_record 00 BOB "Bob Okafor" "bob@branch.example"
    legacy_record 02 CLERKS "All clerks" "clerks@hq.example"
    head -c 40 /dev/zero | tr '\0' Z
  } >OLD.ADR
  [ "$(wc -c <OLD.ADR)" -eq $((3 * 96 + 40)) ] || e2e_fail "the legacy fixture has the wrong size"

  "$bin/booklift" OLD.ADR NEW.QAD >out.txt 2>err.txt
  status=$?
  [ "$status" -eq 0 ] || e2e_fail "installed booklift: status $status, expected 0 ($(cat err.txt))"
  [ ! -s out.txt ] || e2e_fail "installed booklift printed something on a conversion"
  size=$(wc -c <NEW.QAD)
  [ "$size" -eq $((128 + 123 * 3)) ] || e2e_fail "NEW.QAD has $size bytes, expected $((128 + 123 * 3))"
  # The header's long name, and the first entry's full-width short name
  # followed by a NUL in the wider field.
  hex() { od -An -tx1 | tr -d ' \n'; }
  [ "$(head -c 22 NEW.QAD | hex)" = "$(printf 'Personal address book\0' | hex)" ] ||
    e2e_fail "NEW.QAD does not start with the long name"
  [ "$(tail -c +129 NEW.QAD | head -c 13 | hex)" = "014142434445464748494a0000" ] ||
    e2e_fail "the first entry of NEW.QAD is not the first legacy record"

  "$bin/booklift" '/?' >usage.txt 2>err.txt
  status=$?
  [ "$status" -eq 3 ] || e2e_fail "installed booklift /?: status $status, expected 3"
  printf '\nCorvane Mail v2.1 - booklift, host edition; provided as is, without warranty\n\nBooklift: Address book converter:\n   Usage: booklift [<oldfile> <newfile>]\n\n   <newfile> must have the extension .QAD\n\n' >usage.expected
  cmp -s usage.txt usage.expected || e2e_fail "installed booklift /? printed:
$(cat usage.txt)"
else
  echo "SKIP: booklift has not been built in $build" >&2
fi

if built sysbook; then
  # Without a file name it prints its usage text and never touches the screen.
  "$bin/sysbook" </dev/null >usage.txt 2>err.txt
  status=$?
  [ "$status" -eq 2 ] || e2e_fail "installed sysbook without a file: status $status, expected 2 ($(cat err.txt))"
  printf '\nCorvane Mail v2.1, System Address Book Editor\nEdition for Linux terminals; the keys are those of the PC.\n\n   Usage:\n      sysbook <addressbook>\n      <addressbook> must have the extension .QAD\n\n' >usage.expected
  cmp -s usage.txt usage.expected || e2e_fail "installed sysbook without a file printed:
$(cat usage.txt)"
else
  echo "SKIP: sysbook has not been built in $build" >&2
fi

if built chordix; then
  unset NETWARE_OBJECT_ID NETWARE_CONNECTION NETWARE_USER MMMODE
  e2e_start "$bin/chordix"
  e2e_wait_for " Corvane Mail Keyboard Editor " 1
  e2e_send_key Escape
  status=$(e2e_wait_exit)
  [ "$status" -eq 0 ] || e2e_fail "installed chordix left with Esc: status $status, expected 0"
  e2e_stty_unchanged
else
  echo "SKIP: chordix has not been built in $build" >&2
fi

echo "PASS: installed into a staging directory and ran from there"
