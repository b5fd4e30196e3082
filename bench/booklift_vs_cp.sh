#!/usr/bin/env bash
# booklift on legacy address books of 100 MB and 1 GB against cp of a file of
# the converted book's size, side by side in one run, best of BENCH_RUNS
# rounds (default 3) for each figure.
#
# booklift writes 123/96 of what it reads and flushes it to disk before it
# renames it over the target, so the like-for-like copy is of a file of the
# converted book's size (the converted book itself): its CPU time (user +
# system) against plain cp, its wall time against cp followed by sync of the
# copy. The write calls come from strace (when it is there), the peak memory
# from /usr/bin/time (when it is there), at 10 MB, 100 MB and 1 GB.
#
# Usage: bench/booklift_vs_cp.sh [BUILD_DIR]
# Prints one "key value" line per figure, keys ending in _100mb or _1gb; a
# failure prints "error <why>" and exits non-zero.
set -u
export LC_ALL=C

build=${1:-build}
runs=${BENCH_RUNS:-3}
legacy_size=96
new_size=123
header_size=128
# The largest whole number of records that fits in 100 MiB; the 1 GB book is
# ten of those.
records=$(( 100 * 1024 * 1024 / legacy_size ))
small_records=$(( records / 10 ))

. "$(dirname "$0")/lib_booklift.sh"
bench_setup "$build"
tracer=$(command -v strace || true)

# Made-up records: the short name, name and address grow with the record
# number, every seventh record fills its fields to the last byte (no NUL).
# '~' stands for NUL while awk writes, tr turns it into the byte. The files
# are written in 1 MiB blocks, as booklift writes the file cp copies: a file
# written in a pipe's small pieces sits in the page cache in small pages,
# which cost a reader more than large ones, and booklift would pay for how
# the benchmark made its input.
write_in_blocks() { dd of="$1" bs=1M iflag=fullblock status=none; }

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
    }' | tr '~' '\000' | write_in_blocks "$2"
}

make_legacy "$records" "$work/100mb.ADR" || fail "could not write the legacy file"
make_legacy "$small_records" "$work/10mb.ADR" || fail "could not write the legacy file"
[ "$(wc -c < "$work/100mb.ADR")" -eq $(( records * legacy_size )) ] || fail "legacy file has the wrong size"
for _ in $(seq 10); do cat "$work/100mb.ADR"; done | write_in_blocks "$work/1gb.ADR" || fail "could not write the legacy file"

copy_and_sync() { cp "$1" "$2" && sync "$2"; }
export -f copy_and_sync

echo "runs $runs"
echo "temp_fs $(df --output=fstype "$work" 2>/dev/null | tail -n 1)"
for size in 100mb 1gb; do
  old="$work/$size.ADR" new="$work/$size.QAD"
  n=$records
  [ "$size" = 1gb ] && n=$(( records * 10 ))
  expected=$(( header_size + n * new_size ))
  # The file cp copies: one of the converted book's size.
  "$booklift" "$old" "$work/SAME_SIZE.QAD" > /dev/null || fail "booklift failed on $size"
  [ "$(wc -c < "$work/SAME_SIZE.QAD")" -eq "$expected" ] || fail "booklift wrote the wrong size at $size"
  bl_wall="" bl_cpu="" cp_wall="" cp_cpu="" cps_wall="" peak=""
  for _ in $(seq "$runs"); do
    measure "$work/COPY" cp "$work/SAME_SIZE.QAD" "$work/COPY"
    cp_wall=$(min "$cp_wall" "$(( elapsed_us / 1000 ))"); cp_cpu=$(min "$cp_cpu" "$(( cpu_us / 1000 ))"); cp_kb=$peak_kb
    measure "$work/SYNCED" bash -c 'copy_and_sync "$1" "$2"' _ "$work/SAME_SIZE.QAD" "$work/SYNCED"
    cps_wall=$(min "$cps_wall" "$(( elapsed_us / 1000 ))")
    measure "$new" "$booklift" "$old" "$new"
    bl_wall=$(min "$bl_wall" "$(( elapsed_us / 1000 ))"); bl_cpu=$(min "$bl_cpu" "$(( cpu_us / 1000 ))"); peak=$peak_kb
  done
  cmp -s "$new" "$work/SAME_SIZE.QAD" || fail "booklift's output differs between runs at $size"
  cmp -s "$work/COPY" "$work/SAME_SIZE.QAD" || fail "cp made a different file"
  rm -f "$work/COPY" "$work/SYNCED"
  echo "records_$size $n"
  echo "booklift_bytes_$size $expected"
  echo "booklift_wall_ms_$size $bl_wall"
  echo "booklift_cpu_ms_$size $bl_cpu"
  echo "cp_wall_ms_$size $cp_wall"
  echo "cp_cpu_ms_$size $cp_cpu"
  echo "cp_sync_wall_ms_$size $cps_wall"
  echo "booklift_peak_kb_$size ${peak:-unmeasured}"
  echo "cp_peak_kb_$size ${cp_kb:-unmeasured}"
  # The write calls of one more conversion: how many, and the smallest but
  # the last (the end of the book may be shorter).
  if [ -n "$tracer" ]; then
    rm -f "$new"
    "$tracer" -f -qq -e trace=write,pwrite64,writev,pwritev -o "$work/trace" "$booklift" "$old" "$new" > /dev/null ||
      fail "booklift failed under strace"
    awk '/= [0-9]+$/ { n++; size[n] = $NF }
      END {
        smallest = -1
        for (i = 1; i < n; i++) if (smallest < 0 || size[i] < smallest) smallest = size[i]
        if (n == 1) smallest = size[1]
        printf "writes_%s %d\nsmallest_write_kib_%s %.0f\n", tag, n, tag, smallest / 1024
      }' tag="$size" "$work/trace"
  else
    echo "writes_$size unmeasured"
    echo "smallest_write_kib_$size unmeasured"
  fi
  rm -f "$new" "$work/SAME_SIZE.QAD"
done

measure "$work/10mb.QAD" "$booklift" "$work/10mb.ADR" "$work/10mb.QAD"
echo "booklift_peak_kb_10mb ${peak_kb:-unmeasured}"
