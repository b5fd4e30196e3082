#!/usr/bin/env bash
# The layer check catches each kind of slip: a copy of the tree passes, and
# the same copy with one wrong include (or one misplaced file) fails, naming it.
#   include_layers_test.sh ROOT
set -uo pipefail
root=${1:?usage: include_layers_test.sh ROOT}
check="$root/tests/include_layers.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

copy_tree() {
  rm -rf "$scratch/tree" && mkdir -p "$scratch/tree"
  (cd "$root" && cp -r platform ui addrbook keylayout demo "$scratch/tree/")
}

copy_tree
bash "$check" "$scratch/tree" || { echo "the unchanged tree fails the check" >&2; exit 1; }

# file | line added at its top (or "new" for a new file) | text the report must hold
cases='
ui/input/keys/keyboard.cpp|#include "ui/screen/video.h"|ui/input/keys/keyboard.cpp includes ui/screen/video.h
ui/screen/window.cpp|#include "ui/input/dialogs/menu.h"|ui/screen/window.cpp includes ui/input/dialogs/menu.h
ui/lists/container/linked_list.cpp|#include "platform/host.h"|linked_list.cpp includes platform/host.h
ui/lists/browser/list_browser.cpp|#include "ui/input/dialogs/forms.h"|list_browser.cpp includes ui/input/dialogs/forms.h
addrbook/records/book_csv.cpp|#include "platform/host.h"|book_csv.cpp includes platform/host.h
addrbook/records/book_csv.cpp|#include "ui/screen/video.h"|book_csv.cpp includes ui/screen/video.h
addrbook/entries/entry_compare.cpp|#include "addrbook/address_book_editor.h"|entry_compare.cpp includes addrbook/address_book_editor.h
platform/process/temp_files.cpp|#include "platform/files/side_files.h"|temp_files.cpp includes platform/files/side_files.h
platform/names/dos_files.cpp|#include "platform/files/host_replace.h"|dos_files.cpp includes platform/files/host_replace.h
platform/files/file_copy.cpp|#include "ui/screen/video.h"|file_copy.cpp includes ui/screen/video.h
ui/screen/video.cpp|#include <unistd.h>|video.cpp includes <unistd.h>
keylayout/netware.cpp|#include <sys/stat.h>|netware.cpp includes <sys/stat.h>
platform/stray.cpp|new|platform/stray.cpp: platform/ holds only host.h
ui/extra/widget.cpp|new|ui/extra/widget.cpp: its folder ui/extra is not in the table
'

failed=0
while IFS='|' read -r file line expected; do
  [ -n "$file" ] || continue
  copy_tree
  target="$scratch/tree/$file"
  if [ "$line" = new ]; then
    mkdir -p "$(dirname "$target")" && echo '// a stray source' >"$target"
  else
    { echo "$line"; cat "$target"; } >"$target.new" && mv "$target.new" "$target"
  fi
  report=$(bash "$check" "$scratch/tree" 2>&1)
  status=$?
  if [ "$status" -ne 1 ] || ! grep -qF -- "$expected" <<<"$report"; then
    echo "slip not caught: $file + $line (status $status): $report" >&2
    failed=1
  fi
done <<<"$cases"
exit "$failed"
