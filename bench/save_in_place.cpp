// A save in place of a 100 MB book (a book with a second name, so the
// rename way cannot keep it), with the journal that makes it safe against
// a power cut and without it: what the second write of the old contents costs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/save_journal.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBookBytes = 100u << 20;

void write_file(const std::string& path, const std::vector<char>& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return;
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

// Arg 1: with the journal; 0: without it (the benchmark's switch alone).
void BM_SaveInPlace100MB(benchmark::State& state) {
  const bool journal = state.range(0) != 0;
  const fs::path dir = fs::path(BENCH_BINARY_DIR) / ("bench-save-in-place-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string book = (dir / "BIG.QAD").string();
  std::vector<char> old_bytes(kBookBytes, 'o'), new_bytes(kBookBytes, 'n');
  write_file(book, old_bytes);
  fs::create_hard_link(book, dir / "LINK.QAD");
  save_journal_enable(journal);
  bool in_place = true, saved = true;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    HostReplace replace;
    saved = replace.open(book.c_str()) && (in_place = replace.in_place()) &&
            replace.write(new_bytes.data(), new_bytes.size()) && replace.commit() && saved;
    const auto took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(std::chrono::duration<double>(took).count());
    std::swap(old_bytes, new_bytes);  // the next save changes every byte again
  }
  save_journal_enable(true);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  if (!in_place) state.SkipWithError("the save did not take the in-place way");
  if (!saved) state.SkipWithError("the save failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBookBytes));
}
BENCHMARK(BM_SaveInPlace100MB)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
