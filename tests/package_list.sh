#!/usr/bin/env bash
# .ci/packages, which CI installs, and the apt-get line of README's
# Prerequisites name the same packages.
#
#   bash tests/package_list.sh SOURCE_DIR
set -u
source_dir=${1:?usage: package_list.sh SOURCE_DIR}

listed=$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$source_dir/.ci/packages" | tr -d ' \t' | sort)
shown=$(sed -n 's/^apt-get install //p' "$source_dir/README.md" | tr ' ' '\n' | sed '/^$/d' | sort)

[ -n "$listed" ] || { echo "FAIL: .ci/packages names no package" >&2; exit 1; }
[ "$(sed -n '/^apt-get install /p' "$source_dir/README.md" | wc -l)" -eq 1 ] ||
  { echo "FAIL: README.md needs exactly one line that starts with 'apt-get install '" >&2; exit 1; }
if [ "$listed" != "$shown" ]; then
  echo "FAIL: .ci/packages and README's apt-get line differ (< .ci/packages, > README.md):" >&2
  diff <(printf '%s\n' "$listed") <(printf '%s\n' "$shown") >&2
  exit 1
fi
