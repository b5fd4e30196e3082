#!/usr/bin/env bash
# The house's layers: every project file's includes follow the table below,
# so a folder never reaches up (or sideways) into one that is built on it.
# A folder may always include its own headers and the standard library;
# above platform/ no file includes a POSIX or terminal header, and no source
# sits directly in platform/ (only the umbrella host.h).
#   include_layers.sh ROOT    exit 0 when every include follows the table
set -uo pipefail
root=${1:?usage: include_layers.sh ROOT}
cd "$root" || exit 2

# folder: the folders its files may include (besides its own)
layers='
platform/process:
platform/names:          platform/process
platform/files:          platform/names platform/process
platform/bios:           platform/process
platform/netware:        platform/process
platform:                platform/bios platform/files platform/names platform/netware platform/process
platform/plain:          platform/process
platform/terminal:       platform/bios platform/files platform/names platform/netware platform/process
platform/headless:       platform platform/bios platform/files platform/names platform/netware platform/process
ui/input/keys:           platform
ui/screen:               ui/input/keys platform
ui/lists/container:
ui/lists/browser:        ui/lists/container ui/screen ui/input/keys platform
ui/input/dialogs:        ui/lists/browser ui/lists/container ui/screen ui/input/keys platform
addrbook/records:        platform/files platform/names platform/process
addrbook/entries:        addrbook/records ui/lists/container platform/files platform/names platform/process
addrbook:                addrbook/entries addrbook/records ui/input/dialogs ui/lists/browser ui/lists/container ui/screen ui/input/keys platform platform/names platform/process
keylayout:               ui/input/dialogs ui/lists/browser ui/lists/container ui/screen ui/input/keys platform platform/process
demo:                    ui/input/dialogs ui/lists/browser ui/lists/container ui/screen ui/input/keys platform
'
posix='sys/|linux/|unistd\.h|fcntl\.h|termios\.h|term\.h|n?curses\.h|poll\.h|dirent\.h|pwd\.h|grp\.h|iconv\.h|langinfo\.h|pthread\.h|dlfcn\.h|strings\.h'

declare -A allowed
while IFS= read -r line; do
  [ -n "$line" ] || continue
  folder=${line%%:*}
  read -r -a below <<<"${line#*:}"
  allowed[$folder]=" ${below[*]} "
done <<<"$layers"

faults=0
fault() { echo "include_layers: $*" >&2; faults=$((faults + 1)); }

while IFS= read -r file; do
  folder=$(dirname "$file")
  case $folder in tests | tests/* | bench | bench/* | build* ) continue ;; esac
  if [ -z "${allowed[$folder]+set}" ]; then
    fault "$file: its folder $folder is not in the table"
    continue
  fi
  if [ "$folder" = platform ] && [ "$file" != platform/host.h ]; then
    fault "$file: platform/ holds only host.h; sources go in a folder of their concern"
  fi
  while IFS= read -r include; do
    target=$(dirname "$include")
    [ "$target" = "$folder" ] && continue
    case ${allowed[$folder]} in *" $target "*) ;; *)
      fault "$file includes $include: $folder may include its own and only:${allowed[$folder]% }" ;;
    esac
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  case $folder in platform | platform/*) ;; *)
    while IFS= read -r header; do
      fault "$file includes <$header>: only platform/ speaks to the host"
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' "$file" | grep -E "^($posix)")
  esac
done < <(find . \( -name build -o -name 'build-*' -o -name .git \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's#^\./##' | sort)

[ "$faults" -eq 0 ] || { echo "include_layers: $faults include(s) against the layers" >&2; exit 1; }
