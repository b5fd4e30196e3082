#!/usr/bin/env bash
# booklift on a 100 MB legacy address book against cp of the same file, side
# by side in one run, best wall time of BENCH_RUNS rounds (default 5).
#
# booklift flushes its output to disk before it renames it over the target,
# so it is measured against plain cp and against cp followed by sync of the
# copy. Peak memory comes from /usr/bin/time (%M); booklift is measured at
# 10 MB and at 100 MB to show whether it grows with the file.
#
# Usage: bench/booklift_vs_cp.sh [BUILD_DIR]
# Prints one "key value" line per figure; a failure prints "error <why>" and
# exits non-zero.
set -u
export LC_ALL=C

build=${1:-build}
runs=${BENCH_RUNS:-5}
legacy_size=96
new_size=123
header_size=128
# The largest whole number of records that fits in 100 MiB.
records=$(( 100 * 1024 * 1024 / legacy_size ))
small_records=$(( records / 10 ))

. "$(dirname "$0")/lib_booklift.sh"
bench_setup "$build"

# Made-up records: the short name, name and address grow with the record
# number, every seventh record fills its fields to the last byte (no NUL).
# '~' stands for NUL while awk writes, tr turns it into the byte.
make_legacy() {
  awk -v n="$1" "$LEGACY_FIELD_AWK"'
    BEGIN {
      for (i = 0; i < n; i++) {
        if (i % 7 == 6) {
          s = sprintf("F%09d", i)
          nm = sprintf("Full width name of member %04d", i % 10000)
          a = sprintf("full.width.address.of.member.%026d", i)
        } else {
          s = sprintf("U%d", i % 1000000)
          nm = sprintf("Member %d of the book", i)
          a = sprintf("member%d@ostvall.example", i)
        }
        printf "%c%s%s%s", 65 + i % 2, field(s, 10), field(nm, 30), field(a, 55)
      }
    }' | tr '~' '\000' > "$2"
}

make_legacy "$records" "$work/BIG.ADR" || fail "could not write the legacy file"
make_legacy "$small_records" "$work/SMALL.ADR" || fail "could not write the legacy file"
[ "$(wc -c < "$work/BIG.ADR")" -eq $(( records * legacy_size )) ] || fail "legacy file has the wrong size"

copy_and_sync() { cp "$1" "$2" && sync "$2"; }
export -f copy_and_sync

best_cp="" best_cp_sync="" best_booklift=""

for _ in $(seq "$runs"); do
  measure "$work/COPY.ADR" cp "$work/BIG.ADR" "$work/COPY.ADR"
  best_cp=$(min "$best_cp" "$elapsed_us"); cp_kb=$peak_kb
  measure "$work/SYNCED.ADR" bash -c 'copy_and_sync "$1" "$2"' _ "$work/BIG.ADR" "$work/SYNCED.ADR"
  best_cp_sync=$(min "$best_cp_sync" "$elapsed_us")
  measure "$work/BIG.QAD" "$booklift" "$work/BIG.ADR" "$work/BIG.QAD"
  best_booklift=$(min "$best_booklift" "$elapsed_us"); big_kb=$peak_kb
done

expected=$(( header_size + records * new_size ))
[ "$(wc -c < "$work/BIG.QAD")" -eq "$expected" ] || fail "booklift wrote $(wc -c < "$work/BIG.QAD") bytes, not $expected"
cmp -s "$work/BIG.ADR" "$work/COPY.ADR" || fail "cp made a different file"

measure "$work/SMALL.QAD" "$booklift" "$work/SMALL.ADR" "$work/SMALL.QAD"
small_kb=$peak_kb

ms() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'; }
echo "runs $runs"
echo "temp_fs $(df --output=fstype "$work" 2>/dev/null | tail -n 1)"
echo "records $records"
echo "legacy_bytes $(( records * legacy_size ))"
echo "booklift_bytes $expected"
echo "cp_ms $(ms "$best_cp")"
echo "cp_sync_ms $(ms "$best_cp_sync")"
echo "booklift_ms $(ms "$best_booklift")"
echo "cp_peak_kb ${cp_kb:-unmeasured}"
echo "booklift_peak_kb ${big_kb:-unmeasured}"
echo "booklift_small_records $small_records"
echo "booklift_small_peak_kb ${small_kb:-unmeasured}"
