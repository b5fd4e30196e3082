#!/usr/bin/env bash
# booklift's export to CSV and import back of a 1,000,000-entry book,
# against booklift's legacy conversion of as many records, best wall time and
# best CPU time (user + system) of BENCH_RUNS rounds (default 3) each; and
# the import's peak memory at 100,000 and 1,000,000 entries (from
# /usr/bin/time, when there).
#
# Usage: bench/booklift_interop.sh [BUILD_DIR]
# Prints one "key value" line per figure; a failure prints "error <why>" and
# exits non-zero.
set -u
export LC_ALL=C

build=${1:-build}
runs=${BENCH_RUNS:-3}
records=1000000
small_records=100000

. "$(dirname "$0")/lib_booklift.sh"
bench_setup "$build"

# Made-up legacy records with what CSV must quote (commas, quotes) and bytes
# of the upper half (umlauts) in every third name. '~' stands for NUL.
make_legacy() {
  awk -v n="$1" "$LEGACY_FIELD_AWK"'
    BEGIN {
      for (i = 0; i < n; i++) {
        nm = (i % 3 == 0) ? sprintf("M%cller, \"%d\"", 129, i) : sprintf("Member %d", i)
        printf "%c%s%s%s", 1, field(sprintf("U%d", i), 10), field(nm, 30), field(sprintf("m%d@ostvall.example", i), 55)
      }
    }' | tr '~' '\000' > "$2"
}

make_legacy "$records" "$work/BIG.ADR" || fail "could not write the legacy file"
make_legacy "$small_records" "$work/SMALL.ADR" || fail "could not write the legacy file"

best_legacy="" best_export="" best_import="" cpu_legacy="" cpu_export="" cpu_import=""
for _ in $(seq "$runs"); do
  measure "$work/BIG.QAD" "$booklift" "$work/BIG.ADR" "$work/BIG.QAD"
  best_legacy=$(min "$best_legacy" "$elapsed_us"); cpu_legacy=$(min "$cpu_legacy" "$cpu_us")
  measure "$work/BIG.csv" "$booklift" --export csv "$work/BIG.QAD" "$work/BIG.csv"
  best_export=$(min "$best_export" "$elapsed_us"); cpu_export=$(min "$cpu_export" "$cpu_us")
  measure "$work/BACK.QAD" "$booklift" --import csv "$work/BIG.csv" "$work/BACK.QAD"
  best_import=$(min "$best_import" "$elapsed_us"); cpu_import=$(min "$cpu_import" "$cpu_us"); big_kb=$peak_kb
done

# The way back gives the same entries (flags aside: the editor's 0x01 both).
"$booklift" --export csv "$work/BACK.QAD" "$work/BACK.csv" || fail "export of the imported book failed"
cmp -s "$work/BIG.csv" "$work/BACK.csv" || fail "the imported book differs from the exported one"

"$booklift" "$work/SMALL.ADR" "$work/SMALL.QAD" || fail "small conversion failed"
"$booklift" --export csv "$work/SMALL.QAD" "$work/SMALL.csv" || fail "small export failed"
measure "$work/SMALL_BACK.QAD" "$booklift" --import csv "$work/SMALL.csv" "$work/SMALL_BACK.QAD"
small_kb=$peak_kb

ms() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'; }
echo "runs $runs"
echo "records $records"
echo "csv_bytes $(wc -c < "$work/BIG.csv")"
echo "legacy_ms $(ms "$best_legacy")"
echo "export_ms $(ms "$best_export")"
echo "import_ms $(ms "$best_import")"
echo "legacy_cpu_ms $(ms "$cpu_legacy")"
echo "export_cpu_ms $(ms "$cpu_export")"
echo "import_cpu_ms $(ms "$cpu_import")"
echo "import_peak_kb ${big_kb:-unmeasured}"
echo "import_small_peak_kb ${small_kb:-unmeasured}"
