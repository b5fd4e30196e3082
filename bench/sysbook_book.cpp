// sysbook over a big book: the start to the first frame, a search across the
// book, and the exchange sort that follows every add.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "addrbook/address_book_editor.h"
#include "addrbook/wildcard_match.h"
#include "platform/headless/headless.h"
#include "ui/input/keyboard.h"
#include "ui/screen/video.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int BOOK_ENTRIES = 20000;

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
  key_poll_reset();
  window_top = nullptr;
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
// readability check, screen start-up, loading 20,000 entries and drawing.
void BM_OpenToFirstFrame(benchmark::State& state) {
  write_book(BOOK_ENTRIES);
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
    if (entries_at_first_key != BOOK_ENTRIES) {
      state.SkipWithError("the book was not loaded whole");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(first_key_at - start).count());
  }
  std::remove(book_path().c_str());
}
BENCHMARK(BM_OpenToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The book in memory as the editor holds it, with the screen started.
void load_book_in_memory(int entries) {
  fresh_machine();
  screen_init();
  colour_setup();
  list_init(&address_book, static_cast<int16_t>(BOOK_ENTRY_SIZE), LIST_COPY, 0);
  const AddressEntry add_new{};
  list_append(&address_book, &add_new);
  for (int i = 0; i < entries; ++i) {
    const AddressEntry e = make_entry(i);
    list_append(&address_book, &e);
  }
}

// A search that tests every entry once: from the add-new row round the
// whole book, for a text (or pattern) that nothing matches.
void search_whole_book(benchmark::State& state, const char* text) {
  load_book_in_memory(BOOK_ENTRIES);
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
BENCHMARK(BM_SearchPlainText)->Unit(benchmark::kMillisecond);

void BM_SearchPattern(benchmark::State& state) { search_whole_book(state, "*[QZ]*E?+R*"); }
BENCHMARK(BM_SearchPattern)->Unit(benchmark::kMillisecond);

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
// end, then the whole book sorted again as book_key does.
void BM_SortAfterAdd(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  load_book_in_memory(entries);
  list_sort(&address_book, entry_compare);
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
    list_append(&address_book, &added);
    state.ResumeTiming();
    list_sort(&address_book, entry_compare);
  }
  list_clear(&address_book);
}
BENCHMARK(BM_SortAfterAdd)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
