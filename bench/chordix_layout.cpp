// Reading and writing a layout of 10,000 bindings, as the editor's file
// menu does (the write includes the flush to disk before the rename).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "keylayout/layout_file.h"
#include "ui/input/keys/key_codes.h"
#include "ui/lists/container/linked_list.h"

namespace {

// Times layout_write and layout_read on 10,000 bindings that go through one file in the benchmark
// directory. Both benchmarks build their bindings with fill. The read benchmark writes the file
// itself before its timed loop, so it does not depend on the write benchmark having run, and it
// removes the file at the end.
constexpr int BINDINGS = 10000;

const std::string& layout_path() {
  static const std::string path = std::string(BENCH_BINARY_DIR) + "/bench_chordix_layout.qly";
  return path;
}

// The bindings followed by the editor's end-of-list entry; false when one
// found no memory.
[[nodiscard]] bool fill(LinkedList* list) {
  list_init(list, sizeof(KeyDefinition), LIST_COPY, 0);
  bool whole = true;
  for (int i = 0; i < BINDINGS; ++i) {
    // Two cycles of different length: binding 26 is back at key 0x41 but carries 0x013A, not
    // 0x0120.
    const KeyDefinition d{{0x0B, static_cast<KeyCode>(0x41 + i % 26), 0}, static_cast<uint16_t>(0x0120 + i % 27)};
    // The append stands left of && so that it still runs after an earlier one failed.
    whole = list_append(list, &d) && whole;
  }
  const KeyDefinition end{};
  return list_append(list, &end) && whole;
}

void BM_WriteLayout(benchmark::State& state) {
  LinkedList list{};
  // SkipWithError does not return: the loop then runs no rounds, and list_clear still gets the
  // partly filled list.
  if (!fill(&list)) state.SkipWithError("no memory for the bindings");
  KeyDefinitionFileHeader header{};
  for (auto _ : state) {
    if (!layout_write(layout_path().c_str(), header, &list, list.tail)) {
      state.SkipWithError("layout could not be written");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * (128 + 8 * BINDINGS));
  list_clear(&list);
}
BENCHMARK(BM_WriteLayout)->Unit(benchmark::kMillisecond);

void BM_ReadLayout(benchmark::State& state) {
  {
    LinkedList list{};
    if (!fill(&list) || !layout_write(layout_path().c_str(), KeyDefinitionFileHeader{}, &list, list.tail)) {
      state.SkipWithError("layout could not be written");
    }
    list_clear(&list);
  }
  for (auto _ : state) {
    // layout_read adds to the list it is given, so each round starts from a new one with just the
    // end entry; building and clearing it stay off the clock.
    state.PauseTiming();
    LinkedList list{};
    list_init(&list, sizeof(KeyDefinition), LIST_COPY, 0);
    const KeyDefinition end{};
    const bool ready = list_append(&list, &end);
    state.ResumeTiming();
    if (!ready) {
      state.SkipWithError("no memory for the end of the list");
      break;
    }
    KeyDefinitionFileHeader header{};
    const long added = layout_read(layout_path().c_str(), &header, &list, list.tail);
    state.PauseTiming();
    list_clear(&list);
    state.ResumeTiming();
    if (added != BINDINGS) {
      state.SkipWithError("layout read short");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * (128 + 8 * BINDINGS));
  std::remove(layout_path().c_str());
}
BENCHMARK(BM_ReadLayout)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
