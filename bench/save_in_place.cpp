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

#include "platform/files/save_journal.h"
#include "platform/host.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBookBytes = 100u << 20;

void write_file(const std::string& path, const std::vector<char>& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return;
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

double save_ms(const std::string& book, const std::vector<char>& bytes, bool journal, bool* saved) {
  save_journal_enable(journal);
  const auto start = std::chrono::steady_clock::now();
  HostReplace replace;
  const bool ok = replace.open(book.c_str()) && replace.in_place() && replace.write(bytes.data(), bytes.size()) &&
                  replace.commit();
  const auto took = std::chrono::steady_clock::now() - start;
  save_journal_enable(true);
  *saved = *saved && ok;
  return std::chrono::duration<double, std::milli>(took).count();
}

// Each iteration saves the book twice, once without the journal (the
// benchmark's switch alone) and once with it, in turns, so that the two
// figures share the machine's state of the moment. The time is the save
// with the journal; the counters give both means.
void BM_SaveInPlace100MB(benchmark::State& state) {
  const fs::path dir = fs::path(BENCH_BINARY_DIR) / ("bench-save-in-place-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string book = (dir / "BIG.QAD").string();
  std::vector<char> old_bytes(kBookBytes, 'o'), new_bytes(kBookBytes, 'n');
  write_file(book, old_bytes);
  fs::create_hard_link(book, dir / "LINK.QAD");  // two names: the rename way cannot keep them
  bool saved = true;
  double with = 0, without = 0;
  for (auto _ : state) {
    without += save_ms(book, new_bytes, false, &saved);
    const double ms = save_ms(book, old_bytes, true, &saved);
    with += ms;
    state.SetIterationTime(ms / 1000);
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  if (!saved) state.SkipWithError("a save failed, or did not take the in-place way");
  const double n = static_cast<double>(state.iterations());
  state.counters["with_journal_ms"] = with / n;
  state.counters["without_journal_ms"] = without / n;
  state.counters["ratio"] = without > 0 ? with / without : 0;
}
BENCHMARK(BM_SaveInPlace100MB)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
