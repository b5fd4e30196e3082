#!/usr/bin/env bash
# Runs every built benchmark program and the whole-process measurements, and
# writes one table of figures beside their targets to BUILD_DIR/bench/RESULTS.md
# and to standard output. A figure whose benchmark is missing says so; no
# figure is ever filled in by hand.
#
# Usage: bench/run_all.sh [BUILD_DIR]     (default build)
set -u
export LC_ALL=C

build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
out="$build/bench"
mkdir -p "$out"
flat="$out/results.tsv"      # program, benchmark, key, value; one line each
status="$out/status.tsv"     # program, how its run ended
: > "$flat"
: > "$status"

# Google Benchmark's JSON puts one key a line inside each benchmark object;
# that is all this reads of it.
flatten() {
  awk -v prog="$1" '
    /"benchmarks": \[/ { inside = 1; next }
    !inside { next }
    /^    \{/ { name = ""; n = 0; next }
    /^    \}/ {
      for (i = 1; i <= n; i++) printf "%s\t%s\t%s\t%s\n", prog, name, key[i], value[i]
      next
    }
    /^      "/ {
      line = $0
      sub(/^ *"/, "", line)
      k = line; sub(/".*/, "", k)
      v = line; sub(/^[^"]*": */, "", v); sub(/,$/, "", v); gsub(/^"|"$/, "", v)
      if (k == "name") name = v
      key[++n] = k; value[n] = v
    }' "$2"
}

for program in "$out"/bench_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  prog=$(basename "$program")
  echo "running $prog" >&2
  "$program" --benchmark_out="$out/$prog.json" --benchmark_out_format=json \
    > "$out/$prog.log" 2>&1 < /dev/null
  rc=$?
  printf '%s\t%s\n' "$prog" "$rc" >> "$status"
  [ -f "$out/$prog.json" ] && flatten "$prog" "$out/$prog.json" >> "$flat"
done

echo "running booklift against cp" >&2
booklift_figures="$out/booklift_vs_cp.txt"
bash "$here/booklift_vs_cp.sh" "$build" > "$booklift_figures" 2> "$out/booklift_vs_cp.log"

echo "running booklift --merge" >&2
merge_figures="$out/booklift_merge.txt"
bash "$here/booklift_merge.sh" "$build" > "$merge_figures" 2> "$out/booklift_merge.log"

echo "running booklift's export and import" >&2
interop_figures="$out/booklift_interop.txt"
bash "$here/booklift_interop.sh" "$build" > "$interop_figures" 2> "$out/booklift_interop.log"

echo "running booklift's LDIF export" >&2
ldif_figures="$out/booklift_ldif.txt"
bash "$here/booklift_ldif.sh" "$build" > "$ldif_figures" 2> "$out/booklift_ldif.log"

# --- looking figures up ---------------------------------------------------

# value PROG NAME KEY: sets v to the figure, or v empty and why to the reason.
used=""
value() {
  v="" why=""
  used+="$1	$2
"
  local rc
  rc=$(awk -F'\t' -v p="$1" '$1 == p { print $2 }' "$status")
  if [ -z "$rc" ]; then why="not built"; return; fi
  local err
  err=$(awk -F'\t' -v p="$1" -v n="$2" '$1 == p && $2 == n && $3 == "error_message" { print $4; exit }' "$flat")
  if [ -n "$err" ]; then why="failed: $err"; return; fi
  v=$(awk -F'\t' -v p="$1" -v n="$2" -v k="$3" '$1 == p && $2 == n && $3 == k { print $4; exit }' "$flat")
  if [ -n "$v" ]; then return; fi
  if [ "$rc" != 0 ]; then why="failed: $1 exit status $rc"; else why="$2 not in $1"; fi
}

# ms PROG NAME: sets v to the benchmark's wall time per iteration in ms.
ms() {
  value "$1" "$2" real_time
  [ -n "$v" ] || return 0
  local real=$v
  value "$1" "$2" time_unit
  v=$(awk -v t="$real" -v u="$v" 'BEGIN {
    f = (u == "ns") ? 1e-6 : (u == "us") ? 1e-3 : (u == "s") ? 1e3 : 1
    m = t * f
    if (m >= 100) printf "%.0f", m; else if (m >= 10) printf "%.1f", m; else printf "%.3g", m }')
}

# booklift FIELD: sets v from the whole-process measurement.
booklift() {
  v="" why=""
  local e
  e=$(awk '$1 == "error" { $1 = ""; print substr($0, 2) }' "$booklift_figures")
  if [ -n "$e" ]; then
    case $e in *"not built") why="not built" ;; *) why="failed: $e" ;; esac
    return
  fi
  v=$(awk -v k="$1" '$1 == k { print $2 }' "$booklift_figures")
  [ -n "$v" ] || why="not measured"
}

# below A B: true when A < B.
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

rows=()
row() { rows+=("| $1 | $2 | $3 | $4 |"); }

# A timed figure against a ceiling in ms, or reported alone (ceiling empty).
timed_row() {
  local label=$1 prog=$2 name=$3 ceiling=$4 target=$5
  ms "$prog" "$name"
  if [ -z "$v" ]; then row "$label" "$why" "$target" "-"; return; fi
  local verdict="-"
  if [ -n "$ceiling" ]; then
    if below "$v" "$ceiling"; then verdict="met"; else verdict="NOT met"; fi
  fi
  row "$label" "$v ms" "$target" "$verdict"
}

# --- the table ------------------------------------------------------------

# Terminal face, on pseudo-terminals of the benchmarks' own.
value bench_terminal_key_wait BM_WaitForKey5s/iterations:1/manual_time percent_of_a_core
if [ -n "$v" ]; then
  pct=$(awk -v p="$v" 'BEGIN { printf "%.3f", p }')
  if below "$v" 1; then verdict=met; else verdict="NOT met"; fi
  row "Idle CPU while waiting 5 s for a key" "$pct % of a core" "< 1 % of a core" "$verdict"
else
  row "Idle CPU while waiting 5 s for a key" "$why" "< 1 % of a core" "-"
fi

# Both byte counts come from the same benchmark run.
value bench_screen_render_bytes BM_OneRowChange bytes; one=$v; one_why=$why
value bench_screen_render_bytes BM_OneRowChange full_redraw_bytes; full=$v
if [ -n "$one" ] && [ -n "$full" ]; then
  pct=$(awk -v a="$one" -v b="$full" 'BEGIN { printf "%.1f", 100 * a / b }')
  one=$(awk -v a="$one" 'BEGIN { printf "%.0f", a }')
  full=$(awk -v a="$full" 'BEGIN { printf "%.0f", a }')
  if below "$pct" 10; then verdict=met; else verdict="NOT met"; fi
  row "Bytes sent: one row changed (all 80 cells) against a full redraw" "$one against $full bytes ($pct %)" "< 10 % of a full redraw" "$verdict"
else
  row "Bytes sent: one row changed against a full redraw" "${one_why:-full redraw not reported}" "< 10 % of a full redraw" "-"
fi

# Waking up while waiting for a key: context switches of the waiting
# programs over 10 s.
value bench_terminal_programs BM_IdleWakeups/iterations:1/manual_time sysbook_per_second; sw=$v; sw_why=$why
value bench_terminal_programs BM_IdleWakeups/iterations:1/manual_time chordix_per_second; cw=$v
if [ -n "$sw" ] && [ -n "$cw" ]; then
  sw=$(awk -v a="$sw" 'BEGIN { printf "%.1f", a }'); cw=$(awk -v a="$cw" 'BEGIN { printf "%.1f", a }')
  if below "$sw" 0.05 && below "$cw" 0.05; then verdict=met; else verdict="NOT met"; fi
  row "Wake-ups a second while waiting for a key (context switches over 10 s), sysbook and chordix" "$sw and $cw" "0" "$verdict"
else
  row "Wake-ups a second while waiting for a key, sysbook and chordix" "${sw_why:-chordix not reported}" "0" "-"
fi

timed_row "Start-up to the first frame (screen_demo, mean of 50 starts)" bench_terminal_first_frame \
  BM_StartToFirstFrame/iterations:50/manual_time 50 "< 50 ms"
# sysbook's window zooms open before the book is read (its "Please wait"
# shows during the load): the first frame is the zoom's first box; the whole
# first screen is that animation, the load and the list.
value bench_terminal_programs BM_SysbookFirstFrame/iterations:10/manual_time first_box_ms
if [ -n "$v" ]; then
  box=$(awk -v a="$v" 'BEGIN { printf "%.1f", a }')
  if below "$v" 200; then verdict=met; else verdict="NOT met"; fi
  row "Start-up to the first frame, whole program: sysbook on a 500,000-entry book, the window's first zoom box (mean of 10)" "$box ms" "< 0.2 s" "$verdict"
else
  row "Start-up to the first frame, whole program: sysbook on a 500,000-entry book, the window's first zoom box (mean of 10)" "$why" "< 0.2 s" "-"
fi
timed_row "Start-up to the whole first screen, whole program: sysbook on a 500,000-entry book, the list drawn (mean of 10)" \
  bench_terminal_programs BM_SysbookFirstFrame/iterations:10/manual_time "" "report only"
big=$v; big_why=$why
timed_row "The same on a 1-entry book: start-up and the window's zoom animation, which every book takes (mean of 10)" \
  bench_terminal_programs BM_SysbookFirstFrameOneEntry/iterations:10/manual_time "" "report only"
one=$v
if [ -n "$big" ] && [ -n "$one" ]; then
  added=$(awk -v a="$big" -v b="$one" 'BEGIN { printf "%.0f", a - b }')
  if below "$added" 200; then verdict=met; else verdict="NOT met"; fi
  row "What 500,000 entries add to the whole first screen (the two rows above)" "$added ms" "< 0.2 s" "$verdict"
else
  row "What 500,000 entries add to the whole first screen (the two rows above)" "${big_why:-not measured}" "< 0.2 s" "-"
fi
timed_row "Start-up to the first frame, whole program: chordix (mean of 20)" \
  bench_terminal_programs BM_ChordixFirstFrame/iterations:20/manual_time "" "report only"

value bench_terminal_programs BM_ListKeyOutput/iterations:1 bytes_per_key; kb=$v; kb_why=$why
value bench_terminal_programs BM_ListKeyOutput/iterations:1 writes_per_key; kw=$v
if [ -n "$kb" ] && [ -n "$kw" ]; then
  kb=$(awk -v a="$kb" 'BEGIN { printf "%.0f", a }'); kw=$(awk -v a="$kw" 'BEGIN { printf "%.2f", a }')
  row "sysbook: one Down key in the list (24 keys, the page scrolls after 12): bytes sent, write calls" "$kb bytes, $kw writes" "report only" "-"
else
  row "sysbook: one Down key in the list: bytes sent, write calls" "${kb_why:-writes not reported}" "report only" "-"
fi

# booklift, a whole process beside cp of a file of the converted book's
# size, in the same run.
booklift runs; runs=$v; bl_why=$why
if [ -n "$runs" ]; then
  for size in 100mb 1gb; do
    label=$([ "$size" = 100mb ] && echo "100 MB" || echo "1 GB")
    booklift "booklift_cpu_ms_$size"; blc=$v
    booklift "cp_cpu_ms_$size"; cpc=$v
    booklift "booklift_wall_ms_$size"; blw=$v
    booklift "cp_sync_wall_ms_$size"; cpsw=$v
    booklift "cp_wall_ms_$size"; cpw=$v
    # cp of a file this size may take under a millisecond of CPU: the ratio
    # is then against 1 ms.
    r=$(awk -v a="$blc" -v b="$cpc" 'BEGIN { printf "%.2f", a / (b > 0 ? b : 1) }')
    if below "$r" 2.0001; then verdict=met; else verdict="NOT met"; fi
    row "booklift, $label legacy book: CPU time (user + system) against cp of a file of the converted size (best of $runs)" \
      "$blc ms against $cpc ms ($r x)" "within 2 x" "$verdict"
    r=$(ratio "$blw" "$cpsw")
    if below "$r" 1.3001; then verdict=met; else verdict="NOT met"; fi
    row "booklift, $label: wall time against cp + sync of that file (plain cp: $cpw ms)" \
      "$blw ms against $cpsw ms ($r x)" "within 1.3 x" "$verdict"
    booklift "writes_$size"; w=$v
    booklift "smallest_write_kib_$size"; sm=$v
    if [ "$w" = unmeasured ]; then
      row "booklift, $label: write calls" "not measured (no strace)" "at least 256 KiB each" "-"
    else
      if [ "$sm" -ge 256 ]; then verdict=met; else verdict="NOT met"; fi
      row "booklift, $label: write calls, the smallest but the last" "$w writes, $sm KiB" "at least 256 KiB each" "$verdict"
    fi
  done
  booklift booklift_peak_kb_10mb; p10=$v
  booklift booklift_peak_kb_100mb; p100=$v
  booklift booklift_peak_kb_1gb; p1g=$v
  booklift cp_peak_kb_100mb; cpk=$v
  if [ "$p1g" = unmeasured ] || [ -z "$p1g" ]; then
    row "booklift peak memory, 10 MB, 100 MB and 1 GB" "not measured (no /usr/bin/time)" "constant memory" "-"
  else
    # Constant: a hundred times the input may not cost a whole extra MB.
    if below $(( p1g - p10 )) 1024; then verdict=met; else verdict="NOT met"; fi
    row "booklift peak memory, 10 MB, 100 MB and 1 GB (cp: $cpk KB)" "$p10, $p100 and $p1g KB" "constant memory" "$verdict"
  fi
else
  row "booklift against cp, 100 MB and 1 GB" "$bl_why" "within 2 x CPU, 1.3 x wall" "-"
fi

# booklift --export csv and --import csv of 1,000,000 entries against its
# legacy conversion of as many records, from the same run.
interop() { v=$(awk -v k="$1" '$1 == k { print $2 }' "$interop_figures"); }
interop_error=$(awk '$1 == "error" { $1 = ""; print substr($0, 2) }' "$interop_figures")
interop export_ms; ex=$v; interop import_ms; im=$v; interop legacy_ms; lg=$v
if [ -z "$interop_error" ] && [ -n "$ex" ] && [ -n "$im" ] && [ -n "$lg" ]; then
  both=$(awk -v a="$ex" -v b="$im" 'BEGIN { printf "%.1f", a + b }')
  r=$(ratio "$both" "$lg")
  if below "$r" 3; then verdict=met; else verdict="NOT met"; fi
  row "booklift: 1,000,000 entries to CSV and back, against a legacy conversion of as many" \
    "$ex + $im ms against $lg ms ($r x)" "within 3 x the conversion" "$verdict"
  interop export_cpu_ms; ex=$v; interop import_cpu_ms; im=$v; interop legacy_cpu_ms; lg=$v
  both=$(awk -v a="$ex" -v b="$im" 'BEGIN { printf "%.1f", a + b }')
  r=$(ratio "$both" "$lg")
  if below "$r" 3; then verdict=met; else verdict="NOT met"; fi
  row "booklift: the same in CPU time (user + system)" "$ex + $im ms against $lg ms ($r x)" "within 3 x the conversion" "$verdict"
  interop import_small_peak_kb; small=$v; interop import_peak_kb; big=$v
  if [ "$big" = unmeasured ]; then
    row "booklift --import peak memory, 100,000 and 1,000,000 entries" "not measured (no /usr/bin/time)" "constant memory" "-"
  else
    if below $(( big - small )) 1024; then verdict=met; else verdict="NOT met"; fi
    row "booklift --import peak memory, 100,000 and 1,000,000 entries" "$small KB and $big KB" "constant memory" "$verdict"
  fi
else
  row "booklift: 1,000,000 entries to CSV and back" "${interop_error:-not measured}" "within 3 x the conversion" "-"
fi

# booklift --export ldif at 100,000 and 1,000,000 entries: linear in time,
# small in memory; abook's CSV to LDIF of the same entries beside it.
ldif() { v=$(awk -v k="$1" '$1 == k { print $2 }' "$ldif_figures"); }
ldif_error=$(awk '$1 == "error" { $1 = ""; print substr($0, 2) }' "$ldif_figures")
for form in clients directory; do
  if [ "$form" = clients ]; then label="booklift --export ldif"; else label="booklift --export ldif --base-dn"; fi
  ldif "ldif_${form}_small_ms"; small=$v; ldif "ldif_${form}_big_ms"; big=$v
  if [ -n "$ldif_error" ] || [ -z "$small" ] || [ -z "$big" ]; then
    row "$label, 100,000 and 1,000,000 entries" "${ldif_error:-not measured}" "1,000,000 within 12 x 100,000" "-"
    continue
  fi
  r=$(ratio "$big" "$small")
  if below "$r" 12; then verdict=met; else verdict="NOT met"; fi
  ldif abook_ldif_small_ms; asmall=$v; ldif abook_ldif_big_ms; abig=$v
  theirs="abook: not installed"
  [ -n "$asmall" ] && theirs="abook, CSV to LDIF: $asmall and $abig ms"
  row "$label, 100,000 and 1,000,000 entries ($theirs)" "$small and $big ms ($r x)" "1,000,000 within 12 x 100,000" "$verdict"
  ldif "ldif_${form}_small_peak_kb"; small=$v; ldif "ldif_${form}_big_peak_kb"; big=$v
  ldif abook_ldif_small_peak_kb; asmall=$v; ldif abook_ldif_big_peak_kb; abig=$v
  theirs="abook: not installed"
  [ -n "$asmall" ] && theirs="abook: $asmall and $abig KB"
  if [ "$big" = unmeasured ]; then
    row "$label peak memory, 100,000 and 1,000,000 entries" "not measured (no /usr/bin/time)" "under 16 MB" "-"
  else
    if below "$big" 16384; then verdict=met; else verdict="NOT met"; fi
    row "$label peak memory, 100,000 and 1,000,000 entries ($theirs)" "$small and $big KB" "under 16 MB" "$verdict"
  fi
done

# sysbook on the headless face.
timed_row "sysbook: 20,000-entry book, open to the first frame" bench_sysbook_book BM_OpenToFirstFrame/20000/manual_time 200 "< 0.2 s"
timed_row "sysbook: 500,000-entry book, open to the first frame" bench_sysbook_book BM_OpenToFirstFrame/500000/manual_time 200 "< 0.2 s"
timed_row "sysbook: search of 20,000 entries, plain text" bench_sysbook_book BM_SearchPlainText/20000 50 "< 50 ms"
timed_row "sysbook: search of 20,000 entries, wildcard pattern" bench_sysbook_book BM_SearchPattern/20000 50 "< 50 ms"
timed_row "sysbook: search of 500,000 entries, plain text" bench_sysbook_book BM_SearchPlainText/500000 100 "< 0.1 s"
timed_row "sysbook: search of 500,000 entries, wildcard pattern" bench_sysbook_book BM_SearchPattern/500000 100 "< 0.1 s"
timed_row "sysbook: an add to a sorted 100,000-entry book, from the accepted form to the redrawn list" \
  bench_sysbook_book BM_AddToRedrawnList/100000/manual_time 50 "< 50 ms"
for n in 1,000 20,000 100,000 500,000; do
  timed_row "sysbook: sort after an add at $n entries (sorted book, the new entry first)" bench_sysbook_book "BM_SortAfterAdd/${n//,/}" "" "report only"
done
ms bench_sysbook_book BM_SortReversedLiteral/20000/iterations:3; literal=$v
ms bench_sysbook_book BM_SortReversed/20000/iterations:3
if [ -n "$v" ] && [ -n "$literal" ]; then
  if below "$v" "$literal" || [ "$v" = "$literal" ]; then verdict=met; else verdict="NOT met"; fi
  row "sysbook: sort of a reversed 20,000-entry book, against the literal exchange sort in the same run" "$v ms against $literal ms" "no slower" "$verdict"
else
  row "sysbook: sort of a reversed 20,000-entry book" "$why" "no slower than the literal exchange sort" "-"
fi

# The first sort of a book in no order: the first add (headless, from the
# accepted form to the redrawn list) and booklift --merge of one entry (the
# whole process), against the same into the sorted book, in the same run.
first_add() { echo "BM_FirstAdd/entries:$1/order:$2/ties:$3/iterations:5/manual_time"; }
merge_figure() { v=$(awk -v k="$1" '$1 == k { print $2 }' "$merge_figures"); }
merge_error=$(awk '$1 == "error" { $1 = ""; print substr($0, 2) }' "$merge_figures")
for ties in 0 1; do
  kind=$([ "$ties" = 0 ] && echo "distinct indexes" || echo "every index four times")
  ms bench_sysbook_first_sort "$(first_add 100000 0 "$ties")"; sorted=$v; sorted_why=$why
  merge_figure "merge_ms_sorted_ties$ties"; merge_sorted=$v
  for order in 1 2; do
    name=$([ "$order" = 1 ] && echo shuffled || echo reversed)
    # The target holds for distinct indexes; with ties the figure is reported.
    ceiling=""; target="report only"
    [ "$ties" = 0 ] && { ceiling=3.0001; target="within 3 x the sorted book"; }
    ms bench_sysbook_first_sort "$(first_add 100000 "$order" "$ties")"
    if [ -n "$v" ] && [ -n "$sorted" ]; then
      r=$(ratio "$v" "$sorted"); verdict="-"
      [ -n "$ceiling" ] && { if below "$r" "$ceiling"; then verdict=met; else verdict="NOT met"; fi; }
      row "sysbook: first add into a $name 100,000-entry book ($kind), against the sorted book" \
        "$v ms against $sorted ms ($r x)" "$target" "$verdict"
    else
      row "sysbook: first add into a $name 100,000-entry book ($kind)" "${why:-$sorted_why}" "$target" "-"
    fi
    merge_figure "merge_ms_${name}_ties$ties"
    if [ -z "$merge_error" ] && [ -n "$v" ] && [ -n "$merge_sorted" ]; then
      r=$(ratio "$v" "$merge_sorted"); verdict="-"
      [ -n "$ceiling" ] && { if below "$r" "$ceiling"; then verdict=met; else verdict="NOT met"; fi; }
      row "booklift --import --merge of one entry into a $name 100,000-entry book ($kind), against the sorted book" \
        "$v ms against $merge_sorted ms ($r x)" "$target" "$verdict"
    else
      row "booklift --import --merge of one entry into a $name 100,000-entry book ($kind)" \
        "${merge_error:-not measured}" "$target" "-"
    fi
  done
done
ms bench_sysbook_first_sort "$(first_add 1000000 0 0)"; sorted=$v
ms bench_sysbook_first_sort "$(first_add 1000000 1 0)"
if [ -n "$v" ] && [ -n "$sorted" ]; then
  row "sysbook: first add into a shuffled 1,000,000-entry book (distinct indexes), against the sorted book" \
    "$v ms against $sorted ms ($(ratio "$v" "$sorted") x)" "report only" "-"
fi
ms bench_sysbook_first_sort BM_SortShuffledWithTiesLiteral/20000/iterations:1; literal=$v
ms bench_sysbook_first_sort BM_SortShuffledWithTies/20000/iterations:3
if [ -n "$v" ] && [ -n "$literal" ]; then
  row "sysbook: sort of a shuffled 20,000-entry book with ties, against the literal exchange sort in the same run" \
    "$v ms against $literal ms" "report only" "-"
fi

# sysbook as a whole program with the animations on and off, beside abook
# doing the same work on the same 1,000 entries.
for what in FirstScreen Add Leave; do
  case $what in
    FirstScreen) label="start to the whole first screen" ;;
    Add) label="an add, from the key that commits it (Y; abook: q out of its editor) to the list showing it" ;;
    Leave) label="leaving an unchanged book, from the key (Esc; abook: q) to the end of the process" ;;
  esac
  ms bench_terminal_editors_vs_abook "BM_${what}Sysbook/iterations:10/manual_time"; on=$v; on_why=$why
  ms bench_terminal_editors_vs_abook "BM_${what}SysbookNoAnimation/iterations:10/manual_time"; off=$v
  ms bench_terminal_editors_vs_abook "BM_${what}Abook/iterations:10/manual_time"; ab=${v:+$v ms}; ab=${ab:-$why}
  if [ -n "$on" ] && [ -n "$off" ]; then
    row "sysbook, 1,000 entries, $label: animations on, CORVANE_ANIMATION=off (mean of 10)" \
      "$on ms, $off ms (abook: $ab)" "report only" "-"
  else
    row "sysbook, 1,000 entries, $label" "$on_why" "report only" "-"
  fi
done

# chordix.
timed_row "chordix: read a layout of 10,000 bindings" bench_chordix_layout BM_ReadLayout "" "report only"
timed_row "chordix: write a layout of 10,000 bindings (flushed to disk)" bench_chordix_layout BM_WriteLayout "" "report only"

# The journal of a save in place: the same save of a hard-linked 100 MB book
# with it and without it (the benchmark's switch alone), in turns, flushed.
value bench_save_in_place BM_SaveInPlace100MB/iterations:8/manual_time with_journal_ms; jw=$v; jw_why=$why
value bench_save_in_place BM_SaveInPlace100MB/iterations:8/manual_time without_journal_ms; jo=$v
if [ -n "$jw" ] && [ -n "$jo" ]; then
  row "Save in place of a 100 MB book (hard-linked), with its journal against without it (mean of 8 each, in turns)" \
    "$(awk -v a="$jw" -v b="$jo" 'BEGIN { printf "%.0f ms against %.0f ms (x%.2f)", a, b, a / b }')" "report only" "-"
else
  row "Save in place of a 100 MB book, with its journal against without it" "${jw_why:-not measured}" "report only" "-"
fi

# Anything the rows above do not name is still shown, not lost.
named=$used
others=$(awk -F'\t' '$3 == "real_time" { print $1 "\t" $2 }' "$flat" | while IFS=$'\t' read -r p n; do
  case $named in *"$p	$n
"*) continue ;; esac
  ms "$p" "$n"
  t="${v:+$v ms}${why}"
  # The benchmark's own counters: every key that is not one of the library's.
  c=$(awk -F'\t' -v p="$p" -v n="$n" '$1 == p && $2 == n && $3 !~ /^(name|family_index|per_family_instance_index|run_name|run_type|repetitions|repetition_index|threads|iterations|real_time|cpu_time|time_unit|label|error_occurred|error_message|aggregate_name|aggregate_unit|bytes_per_second|items_per_second)$/ {
    printf "%s%s %.4g", sep, $3, $4; sep = ", " }' "$flat")
  printf '| %s | %s | %s | %s |\n' "$p" "$n" "$t" "${c:--}"
done)

model=$(lscpu 2>/dev/null | awk -F: '/^Model name/ { sub(/^ */, "", $2); print $2; exit }')
{
  booklift temp_fs; fs=${v:-unknown}
  echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) CPUs, ${model:-unknown CPU}, $(uname -sr);" \
    "build: $build; booklift's temporary files on $fs."
  echo
  echo "| figure | measured | target | verdict |"
  echo "|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
  if [ -n "$others" ]; then
    echo
    echo "Further benchmarks (no target):"
    echo
    echo "| program | benchmark | wall time per iteration | counters |"
    echo "|---|---|---|---|"
    echo "$others"
  fi
} | tee "$out/RESULTS.md"
