#!/usr/bin/env bash
# Runs every fuzz target of a build tree for a bounded time, starting from its
# seed corpus in tests/fuzz/corpus/<target>/. The seeds in the repository are
# only read; what the fuzzer finds goes into BUILD_DIR/fuzz-work/<target>/.
# Exits non-zero when any target crashed, leaked, hung or broke a property.
#
#   bash tests/fuzz/run.sh BUILD_DIR [SECONDS]
#
# A crash is kept as BUILD_DIR/fuzz-work/<target>/artifacts/crash-*; running
# the target with that file as its argument repeats it.
set -uo pipefail

build=${1:?usage: run.sh BUILD_DIR [SECONDS]}
seconds=${2:-30}
# Absolute, since a target may change its working directory.
build=$(cd "$build" && pwd) || exit 2
here=$(cd "$(dirname "$0")" && pwd)
bin="$build/fuzz"
work="$build/fuzz-work"

shopt -s nullglob
targets=("$bin"/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "run.sh: no fuzz targets in $bin (configure with -DCORVANE_FUZZ=ON)" >&2
  exit 2
fi

# UBSan findings abort (the tree is built with -fno-sanitize-recover), and
# a stack trace shows where.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

failed=()
for target in "${targets[@]}"; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  seeds="$here/corpus/$name"
  if [ ! -d "$seeds" ]; then
    echo "== $name: no seed corpus in $seeds" >&2
    failed+=("$name")
    continue
  fi
  dir="$work/$name"
  rm -rf "$dir"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  echo "== $name: $seconds s"
  # New inputs go into the first directory, so the seeds stay as they are.
  if "$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$dir/artifacts/" "$dir/corpus" "$seeds" >"$dir/log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$dir/log" | tr '\n' ' '
    echo
  else
    echo "FAILED: $name (log: $dir/log)"
    grep -E -A 30 '^==[0-9]+==|runtime error|property failed|ERROR: libFuzzer' "$dir/log" | head -n 60
    for artifact in "$dir"/artifacts/*; do echo "  input kept: $artifact"; done
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]}"
  exit 1
fi
echo "fuzzing: all ${#targets[@]} targets ran clean"
