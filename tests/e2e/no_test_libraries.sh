#!/usr/bin/env bash
# A machine without GoogleTest and Google Benchmark (hidden from CMake's
# search): the configure step succeeds with the programs and the sample book
# as targets and names the packages that would add the tests and the
# benchmarks, and ctest fails naming them instead of passing with no tests.
# (.ci/run builds such a tree whole with make.)
set -u
build=${1:?usage: no_test_libraries.sh BUILD_DIR}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
command -v cmake >/dev/null || exit 77

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

generator=()
grep -qs '^CMAKE_GENERATOR:INTERNAL=Ninja' "$build/CMakeCache.txt" && generator=(-G Ninja)
cmake "${generator[@]}" -S "$source_dir" -B "$scratch/tree" -DCORVANE_BENCHMARKS=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  >"$scratch/configure.log" 2>&1 || { cat "$scratch/configure.log" >&2; fail "the configure step failed"; }
configured=$(tr -s ' \n' ' ' <"$scratch/configure.log")
for package in libgtest-dev libgmock-dev libbenchmark-dev; do
  grep -q "$package" <<<"$configured" || fail "the configure step does not name $package: $configured"
done

targets=$(cmake --build "$scratch/tree" --target help 2>/dev/null)
for target in booklift sysbook chordix sample_book; do
  grep -qw "$target" <<<"$targets" || fail "no target $target in the tree without the test libraries"
done
grep -q 'test_addrbook\|bench_sysbook_book' <<<"$targets" && fail "a unit test or benchmark target is there"

(cd "$scratch/tree" && ctest --output-on-failure --no-tests=error -R '^unit_tests' >"$scratch/ctest.log" 2>&1)
status=$?
[ "$status" -ne 0 ] || fail "ctest passed without the unit tests"
grep -q 'libgtest-dev' "$scratch/ctest.log" || fail "ctest does not name the package: $(cat "$scratch/ctest.log")"
echo "ok"
