// The first add into a big book in no order, as the editor does it: from
// the key that accepts the entry form to the redrawn list, the whole book
// sorted between. A book comes to be in no order through booklift --import
// (which keeps its input's order) or a legacy conversion. Beside it the
// same add into the book sorted, and the sort alone against the literal
// passes where those end in reasonable time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "addrbook/address_book_editor.h"
#include "bench/literal_exchange_sort.h"
#include "platform/headless/headless.h"
#include "ui/input/keys/keyboard.h"
#include "ui/screen/screen_startup.h"
#include "ui/screen/video.h"
#include "ui/screen/window.h"

namespace {

using Clock = std::chrono::steady_clock;

enum Order { kSorted = 0, kShuffled = 1, kReversed = 2 };

// `entries` entries in the order asked; with ties every index stands four
// times, in either case, which the book's order takes as equal.
std::vector<AddressEntry> make_book(int entries, Order order, bool ties) {
  std::vector<AddressEntry> all(static_cast<std::size_t>(entries));
  for (int i = 0; i < entries; ++i) {
    AddressEntry& e = all[static_cast<std::size_t>(i)];
    char text[64];
    if (ties) {
      std::snprintf(text, sizeof text, "%cX%06d", (i % 2) ? 'u' : 'U', i / 4);
    } else {
      std::snprintf(text, sizeof text, "UX%06d", i);
    }
    std::memcpy(e.short_name.data(), text, std::strlen(text));
    std::snprintf(text, sizeof text, "Person number %d of the book", i);
    std::memcpy(e.name.data(), text, std::strlen(text));
  }
  auto before = [](const AddressEntry& a, const AddressEntry& b) { return entry_compare(&a, &b) < 0; };
  if (order == kShuffled) {
    std::mt19937 rng(26);
    std::shuffle(all.begin(), all.end(), rng);
  } else if (order == kReversed) {
    std::stable_sort(all.begin(), all.end(),
                     [&](const AddressEntry& a, const AddressEntry& b) { return before(b, a); });
  }
  // kSorted: made in order.
  return all;
}

// The book as sysbook holds it, the add-new row first; false when an entry
// found no memory.
[[nodiscard]] bool load(const std::vector<AddressEntry>& entries) {
  if (address_book.head) list_clear(&address_book);
  list_init(&address_book, static_cast<int16_t>(BOOK_ENTRY_SIZE), LIST_COPY, 0);
  const AddressEntry add_new{};
  bool whole = list_append(&address_book, &add_new);
  for (const AddressEntry& e : entries) whole = list_append(&address_book, &e) && whole;
  return whole;
}

Clock::time_point accepted_at;
Clock::time_point redrawn_at;
KeyCode note_accept_and_next(KeyCode key) {
  if (key == 'Y') accepted_at = Clock::now();
  if (key == KEY_ESC) redrawn_at = Clock::now();
  return key;
}

// Arguments: entries, order, ties (0 or 1).
void BM_FirstAdd(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const auto order = static_cast<Order>(state.range(1));
  const bool ties = state.range(2) != 0;
  const std::vector<AddressEntry> book = make_book(entries, order, ties);
  headless_reset();
  headless_setenv("MMMODE", nullptr);
  keyboard_reset();
  video_reset();
  screen_init();
  colour_setup();
  // As sysbook sets it: the sort serves stop requests and shows its window.
  list_sort_stop = book_sort_poll;
  if (!load(book)) state.SkipWithError("no memory for the book");
  window_open(book_list_window);
  key_filter = note_accept_and_next;
  for (auto _ : state) {
    if (!load(book)) {  // the first add every time: the book in its order again
      state.SkipWithError("no memory for the book");
      break;
    }
    headless_push_key(0x5200);  // Ins
    for (const char* c = "middle\rMiddle Person\rm@x\rY"; *c; ++c) headless_push_key(static_cast<unsigned char>(*c));
    headless_push_key(0x011B);  // Esc ends the browse
    list_browse(&book_browser);
    state.SetIterationTime(std::chrono::duration<double>(redrawn_at - accepted_at).count());
  }
  key_filter = nullptr;
  list_sort_stop = nullptr;
  if (address_book.count != entries + 2) state.SkipWithError("the add did not take");
  window_close();
  list_clear(&address_book);
}
BENCHMARK(BM_FirstAdd)
    ->ArgNames({"entries", "order", "ties"})
    ->Args({100000, kSorted, 0})
    ->Args({100000, kShuffled, 0})
    ->Args({100000, kReversed, 0})
    ->Args({100000, kSorted, 1})
    ->Args({100000, kShuffled, 1})
    ->Args({100000, kReversed, 1})
    ->Args({1000000, kSorted, 0})
    ->Args({1000000, kShuffled, 0})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The sort of a shuffled book with ties against the literal passes, at a
// size the passes finish in seconds.
void sort_shuffled(benchmark::State& state, bool literal) {
  const std::vector<AddressEntry> book = make_book(static_cast<int>(state.range(0)), kShuffled, true);
  for (auto _ : state) {
    state.PauseTiming();
    const bool loaded = load(book);
    state.ResumeTiming();
    if (!loaded) {
      state.SkipWithError("no memory for the book");
      break;
    }
    sort_book(&address_book, literal);
  }
  list_clear(&address_book);
}
void BM_SortShuffledWithTies(benchmark::State& state) { sort_shuffled(state, false); }
void BM_SortShuffledWithTiesLiteral(benchmark::State& state) { sort_shuffled(state, true); }
BENCHMARK(BM_SortShuffledWithTies)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortShuffledWithTiesLiteral)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
