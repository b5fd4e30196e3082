#!/usr/bin/env bash
# booklift --import --merge of one entry into books of 100,000 entries in
# three orders (sorted, shuffled, reversed), with distinct indexes and with
# every index four times: best wall time of BENCH_RUNS rounds (default 3)
# each, the whole process. The books in no order are made the ordinary way,
# by booklift --import of a CSV file, which keeps its input's order.
#
# Usage: bench/booklift_merge.sh [BUILD_DIR]
# Prints one "key value" line per figure; a failure prints "error <why>" and
# exits non-zero.
set -u
export LC_ALL=C

build=${1:-build}
runs=${BENCH_RUNS:-3}
entries=100000

. "$(dirname "$0")/lib_booklift.sh"
bench_setup "$build"

# make_csv ORDER TIES: ORDER sorted, shuffled or reversed; TIES 1 for every
# index four times, in either case (the book's order takes them as equal).
make_csv() {
  awk -v n="$entries" -v order="$1" -v ties="$2" '
    function index_of(i) {
      if (ties) return sprintf("%cX%06d", (i % 2) ? "u" : "U", int(i / 4))
      return sprintf("UX%06d", i)
    }
    BEGIN {
      for (i = 0; i < n; i++) at[i] = i
      if (order == "shuffled") {
        srand(26)
        for (i = n - 1; i > 0; i--) { j = int(rand() * (i + 1)); t = at[i]; at[i] = at[j]; at[j] = t }
      }
      print "index,name,address"
      for (k = 0; k < n; k++) {
        i = (order == "reversed") ? at[n - 1 - k] : at[k]
        printf "%s,Person number %d of the book,user%d@corvane.example\n", index_of(i), i, i
      }
    }'
}

printf 'index,name,address\nMIDDLE,Middle Person,m@corvane.example\n' > "$work/one.csv"
echo "runs $runs"
echo "entries $entries"
for ties in 0 1; do
  for order in sorted shuffled reversed; do
    make_csv "$order" "$ties" > "$work/book.csv" || fail "could not write the CSV file"
    "$booklift" --import csv "$work/book.csv" "$work/BOOK.QAD" --force > /dev/null 2>&1 ||
      fail "booklift --import of the $order book failed"
    best=""
    for _ in $(seq "$runs"); do
      cp "$work/BOOK.QAD" "$work/MERGE.QAD" || fail "could not copy the book"
      sync
      start=$(now_us)
      "$booklift" --import csv "$work/one.csv" "$work/MERGE.QAD" --merge > /dev/null 2>&1 ||
        fail "booklift --merge into the $order book failed"
      end=$(now_us)
      best=$(min "$best" $(( end - start )))
    done
    size=$(stat -c %s "$work/MERGE.QAD")
    [ "$size" = $(( 128 + (entries + 1) * 123 )) ] || fail "the merged $order book has $size bytes"
    awk -v k="merge_ms_${order}_ties$ties" -v us="$best" 'BEGIN { printf "%s %.1f\n", k, us / 1000 }'
  done
done
