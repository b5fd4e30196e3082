#!/usr/bin/env bash
# booklift --export ldif of 100,000 and 1,000,000 entries, in the mail
# clients' form and in a directory's form (--base-dn): best wall and CPU time
# of BENCH_RUNS rounds (default 3) and the peak memory (from /usr/bin/time,
# when there); beside abook converting the same entries from CSV to LDIF,
# where abook is installed. One entry in ten repeats the one before it, so
# the names made unique are part of the work.
#
# Usage: bench/booklift_ldif.sh [BUILD_DIR]
# Prints one "key value" line per figure; a failure prints "error <why>" and
# exits non-zero.
set -u
export LC_ALL=C

build=${1:-build}
runs=${BENCH_RUNS:-3}

. "$(dirname "$0")/lib_booklift.sh"
bench_setup "$build"

make_book() {
  awk -v n="$1" 'BEGIN {
      print "index,name,address"
      for (i = 0; i < n; i++) {
        k = (i % 10 == 9) ? i - 1 : i
        printf "U%d,Member %d,m%d@ostvall.example\n", k, k, k
      }
    }' > "$work/$2.csv" || fail "could not write the CSV"
  "$booklift" --import csv "$work/$2.csv" "$work/$2.QAD" || fail "could not make the $1-entry book"
}

ms() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'; }

for size in small big; do
  if [ "$size" = small ]; then make_book 100000 small; else make_book 1000000 big; fi
  for form in clients directory; do
    extra=()
    [ "$form" = directory ] && extra=(--base-dn "ou=people,dc=example,dc=org")
    wall="" cpu="" peak=""
    for _ in $(seq "$runs"); do
      measure "$work/out.ldif" "$booklift" --export ldif "$work/$size.QAD" "$work/out.ldif" "${extra[@]}"
      wall=$(min "$wall" "$elapsed_us"); cpu=$(min "$cpu" "$cpu_us"); peak=$peak_kb
    done
    echo "ldif_${form}_${size}_ms $(ms "$wall")"
    echo "ldif_${form}_${size}_cpu_ms $(ms "$cpu")"
    echo "ldif_${form}_${size}_peak_kb ${peak:-unmeasured}"
  done
  if command -v abook >/dev/null; then
    wall="" peak=""
    for _ in $(seq "$runs"); do
      measure "$work/abook.ldif" env HOME="$work" abook --convert --informat csv --infile "$work/$size.csv" \
        --outformat ldif --outfile "$work/abook.ldif"
      wall=$(min "$wall" "$elapsed_us"); peak=$peak_kb
    done
    echo "abook_ldif_${size}_ms $(ms "$wall")"
    echo "abook_ldif_${size}_peak_kb ${peak:-unmeasured}"
  fi
done
