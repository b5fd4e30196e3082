// sysbook over a big book: the start to the first frame, a search across the
// book, the sort that follows every add (and the add itself, from the
// accepted form to the redrawn list), and the sort of a reversed book beside
// the literal exchange sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "addrbook/address_book_editor.h"
#include "addrbook/entries/wildcard_match.h"
#include "bench/literal_exchange_sort.h"
#include "platform/headless/headless.h"
#include "ui/input/keys/keyboard.h"
#include "ui/screen/screen_startup.h"
#include "ui/screen/video.h"
#include "ui/screen/window.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string& book_path() {
  static const std::string path = std::string(BENCH_BINARY_DIR) + "/bench_sysbook_book.qad";
  return path;
}

// An entry with a short name and a long name made from its number, in an
// order that is not sorted.
AddressEntry make_entry(int i) {
  AddressEntry e{};
  const int n = (i * 7919) % 100000;
  char text[64];
  std::snprintf(text, sizeof text, "U%05d", n);
  std::memcpy(e.short_name.data(), text, std::strlen(text));
  std::snprintf(text, sizeof text, "Person number %d of the book", n);
  std::memcpy(e.name.data(), text, std::strlen(text));
  std::snprintf(text, sizeof text, "user%d@corvane.example", n);
  std::memcpy(e.address.data(), text, std::strlen(text));
  return e;
}

void write_book(int entries) {
  std::FILE* f = std::fopen(book_path().c_str(), "wb");
  if (!f) return;
  AddressBookHeader header{};
  std::vector<AddressEntry> all;
  for (int i = 0; i < entries; ++i) all.push_back(make_entry(i));
  book_write_records(f, &header, all);
  std::fclose(f);
}

void fresh_machine() {
  headless_reset();
  headless_setenv("MMMODE", nullptr);
  keyboard_reset();
  video_reset();
}

Clock::time_point first_key_at;
bool first_key_seen = false;
int32_t entries_at_first_key = 0;
KeyCode note_first_key(KeyCode key) {
  if (!first_key_seen) {
    first_key_at = Clock::now();
    first_key_seen = true;
    entries_at_first_key = address_book.count - 1;
  }
  return key;
}

// From the command line to the first frame waiting for a key: the
// readability check, screen start-up, loading the entries and drawing.
void BM_OpenToFirstFrame(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  write_book(entries);
  std::string program = "sysbook";
  std::string file = book_path();
  char* argv[] = {program.data(), file.data(), nullptr};
  for (auto _ : state) {
    fresh_machine();
    headless_push_key(0x011B);  // Esc: leaves at once, nothing to save
    key_filter = note_first_key;
    first_key_seen = false;
    const Clock::time_point start = Clock::now();
    if (address_book_main(2, argv) != SYSBOOK_OK) {
      state.SkipWithError("sysbook did not end normally");
      break;
    }
    key_filter = nullptr;
    if (entries_at_first_key != entries) {
      state.SkipWithError("the book was not loaded whole");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(first_key_at - start).count());
  }
  std::remove(book_path().c_str());
}
BENCHMARK(BM_OpenToFirstFrame)->Arg(20000)->Arg(500000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The book in memory as the editor holds it, with the screen started; a
// sorted book is what sysbook saves after an add (the first add into books
// in no order is bench_sysbook_first_sort's). False when an entry found no
// memory.
[[nodiscard]] bool load_book_in_memory(int entries, bool sorted = false) {
  fresh_machine();
  screen_init();
  colour_setup();
  list_init(&address_book, static_cast<int16_t>(BOOK_ENTRY_SIZE), LIST_COPY, 0);
  const AddressEntry add_new{};
  bool whole = list_append(&address_book, &add_new);
  std::vector<AddressEntry> all;
  for (int i = 0; i < entries; ++i) all.push_back(make_entry(i));
  if (sorted) {
    std::sort(all.begin(), all.end(),
              [](const AddressEntry& a, const AddressEntry& b) { return entry_compare(&a, &b) < 0; });
  }
  for (const AddressEntry& e : all) whole = list_append(&address_book, &e) && whole;
  return whole;
}

// A search that tests every entry once: from the add-new row round the
// whole book, for a text (or pattern) that nothing matches.
void search_whole_book(benchmark::State& state, const char* text) {
  if (!load_book_in_memory(static_cast<int>(state.range(0)))) state.SkipWithError("no memory for the book");
  window_open(book_list_window);
  for (auto _ : state) {
    for (const char* c = text; *c; ++c) headless_push_key(static_cast<unsigned char>(*c));
    headless_push_key(0x1C0D);
    ListNode* cursor = address_book.head;
    entry_search(&address_book, &cursor);
    if (cursor != address_book.head) {
      state.SkipWithError("the search found something");
      break;
    }
  }
  window_close();
  list_clear(&address_book);
}

void BM_SearchPlainText(benchmark::State& state) { search_whole_book(state, "nobody here"); }
BENCHMARK(BM_SearchPlainText)->Arg(20000)->Arg(500000)->Unit(benchmark::kMillisecond);

void BM_SearchPattern(benchmark::State& state) { search_whole_book(state, "*[QZ]*E?+R*"); }
BENCHMARK(BM_SearchPattern)->Arg(20000)->Arg(500000)->Unit(benchmark::kMillisecond);

// A pattern of eleven asterisks over a name of 49 letters that it almost
// matches, the worst a typed pattern can ask of the matcher.
void BM_MatchManyStars(benchmark::State& state) {
  for (auto _ : state) {
    char pattern[] = "*A*A*A*A*A*A*A*A*A*A*A*B";
    std::string text(49, 'A');
    benchmark::DoNotOptimize(match_pattern(pattern, text.data()));
  }
}
BENCHMARK(BM_MatchManyStars)->Unit(benchmark::kMicrosecond);

// The sort after an add: the book sorted, one new entry appended at the
// end, then the whole book sorted again as book_key does. The new entry
// sorts before every other, the most work an add can ask of the sort.
void BM_SortAfterAdd(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  if (!load_book_in_memory(entries, true)) state.SkipWithError("no memory for the book");
  AddressEntry added{};
  std::memcpy(added.short_name.data(), "MIDDLE", 6);
  for (auto _ : state) {
    state.PauseTiming();
    // Take the previous iteration's entry out again.
    for (ListNode* n = address_book.head; n; n = n->next) {
      if (std::memcmp(static_cast<AddressEntry*>(n->data)->short_name.data(), "MIDDLE", 6) == 0) {
        list_delete(&address_book, n);
        break;
      }
    }
    const bool appended = list_append(&address_book, &added);
    state.ResumeTiming();
    if (!appended) {
      state.SkipWithError("no memory for the added entry");
      break;
    }
    list_sort(&address_book, entry_compare);
  }
  list_clear(&address_book);
}
BENCHMARK(BM_SortAfterAdd)->Arg(1000)->Arg(20000)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond);

// An add as the user sees it: from the key that accepts the entry form to
// the next wait for a key, with the form closed, the entry appended, the
// book sorted and the list redrawn, in a sorted book.
Clock::time_point accepted_at;
Clock::time_point redrawn_at;
KeyCode note_accept_and_next(KeyCode key) {
  if (key == 'Y') accepted_at = Clock::now();
  if (key == KEY_ESC) redrawn_at = Clock::now();
  return key;
}

void BM_AddToRedrawnList(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  if (!load_book_in_memory(entries, true)) state.SkipWithError("no memory for the book");
  window_open(book_list_window);
  key_filter = note_accept_and_next;
  for (auto _ : state) {
    headless_push_key(0x5200);  // Ins
    for (const char* c = "middle\rMiddle Person\rm@x\rY"; *c; ++c) {
      headless_push_key(static_cast<unsigned char>(*c));
    }
    headless_push_key(0x011B);  // Esc ends the browse
    list_browse(&book_browser);
    state.SetIterationTime(std::chrono::duration<double>(redrawn_at - accepted_at).count());
    state.PauseTiming();
    for (ListNode* n = address_book.head; n; n = n->next) {
      if (std::memcmp(static_cast<AddressEntry*>(n->data)->short_name.data(), "MIDDLE", 7) == 0) {
        list_delete(&address_book, n);
        break;
      }
    }
    state.ResumeTiming();
  }
  key_filter = nullptr;
  if (address_book.count != entries + 1) state.SkipWithError("the add did not take");
  window_close();
  list_clear(&address_book);
}
BENCHMARK(BM_AddToRedrawnList)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

void sort_reversed(benchmark::State& state, bool literal) {
  const int entries = static_cast<int>(state.range(0));
  if (!load_book_in_memory(entries, true)) state.SkipWithError("no memory for the book");
  for (auto _ : state) {
    state.PauseTiming();
    // The add-new entry first, then the entries in falling order.
    std::vector<void*> elements;
    for (ListNode* n = address_book.head; n; n = n->next) elements.push_back(n->data);
    std::sort(elements.begin() + 1, elements.end(), [](void* a, void* b) { return entry_compare(a, b) > 0; });
    std::size_t i = 0;
    for (ListNode* n = address_book.head; n; n = n->next) n->data = elements[i++];
    state.ResumeTiming();
    sort_book(&address_book, literal);
  }
  list_clear(&address_book);
}
void BM_SortReversed(benchmark::State& state) { sort_reversed(state, false); }
void BM_SortReversedLiteral(benchmark::State& state) { sort_reversed(state, true); }
BENCHMARK(BM_SortReversed)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortReversedLiteral)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
