# Helpers of the booklift benchmarks, booklift_interop.sh and
# booklift_vs_cp.sh (sourced, not run).
#
#   . "$(dirname "$0")/lib_booklift.sh"
#   bench_setup "$build"        # sets booklift, timer and work (removed at exit)
#   awk "$LEGACY_FIELD_AWK"' BEGIN { printf "%s", field("x", 10) }'
#   measure TARGET command...   # sets elapsed_us, cpu_us and peak_kb
#   best=$(min "$best" "$elapsed_us")

fail() { echo "error $*"; exit 1; }

bench_setup() {
  booklift="$1/bin/booklift"
  [ -x "$booklift" ] || fail "$booklift not built"
  timer=/usr/bin/time
  [ -x "$timer" ] || timer=""
  work=$(mktemp -d "${TMPDIR:-/tmp}/booklift_bench.XXXXXX") || fail "no temp directory"
  trap 'rm -rf "$work"' EXIT
}

# An awk function for legacy records: TEXT cut or padded to WIDTH with '~',
# which the caller turns into NUL bytes with tr.
LEGACY_FIELD_AWK='function field(text, width) {
    if (length(text) > width) text = substr(text, 1, width)
    while (length(text) < width) text = text "~"
    return text
  }'

now_us() { local t=${EPOCHREALTIME/./}; echo "$t"; }

# Runs the command once with an empty disk queue and no old target, and
# sets elapsed_us (wall), cpu_us (user + system, which other work on the
# machine disturbs less) and peak_kb (empty when /usr/bin/time is missing).
measure() {
  local target=$1; shift
  rm -f "$target"
  sync
  local start end times user system
  start=$(now_us)
  if [ -n "$timer" ]; then
    times=$( { TIMEFORMAT='%U %S'; time "$timer" -f %M -o "$work/rss" "$@" > /dev/null; } 2>&1 ) || fail "$* failed"
    peak_kb=$(tail -n 1 "$work/rss")
  else
    times=$( { TIMEFORMAT='%U %S'; time "$@" > /dev/null; } 2>&1 ) || fail "$* failed"
    peak_kb=""
  fi
  end=$(now_us)
  elapsed_us=$(( end - start ))
  read -r user system <<< "$(echo "$times" | tail -n 1)"
  cpu_us=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.0f", (u + s) * 1000000 }')
}

min() { if [ -z "$1" ] || [ "$2" -lt "$1" ]; then echo "$2"; else echo "$1"; fi; }
