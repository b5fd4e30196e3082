// list_sort against the literal exchange sort, side by side on many random
// lists, for the two comparisons the programs sort with: the same element
// must end at every position, ties and prefixes included. Then the stop
// request: a long sort is left as it was, a quick one finishes.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "addrbook/address_book_editor.h"
#include "platform/host.h"
#include "ui/input/dialogs/file_chooser.h"
#include "ui/lists/container/linked_list.h"

namespace {

// The exchange sort exactly as it is defined, on a vector of elements.
void literal_exchange_sort(std::vector<void*>& v, ListCompareFn compare) {
  for (std::size_t p = 0; p < v.size(); ++p) {
    for (std::size_t q = p + 1; q < v.size(); ++q) {
      if (compare(v[p], v[q]) > 0) std::swap(v[p], v[q]);
    }
  }
}

// Names that tie (case variants, equal texts), that are prefixes of each
// other, and that hold bytes above 127; a few distinct ones, so most lists
// are full of ties.
std::string random_name(std::mt19937& rng, std::size_t most) {
  static const char* const kFixed[] = {"",  "A", "a",    "AB",   "ab",   "aB",   "ABC",   "B",     "b",  "`",  "{",
                                       "_", "[", "\x81", "\x9A", "\xE1", "\xFF", "A\x81", "a\xFF", "ZZ", "zz", "Z"};
  static const char kLetters[] = {'a', 'A', 'b', 'B', 'z', 'Z', '_', '[', '{', '\x81', '\xE1', '\xFF'};
  std::uniform_int_distribution<int> pick(0, 3);
  if (pick(rng) != 0) {
    std::uniform_int_distribution<std::size_t> fixed(0, std::size(kFixed) - 1);
    return std::string(kFixed[fixed(rng)]).substr(0, most);
  }
  std::uniform_int_distribution<std::size_t> length(0, most);
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 1);
  std::string name(length(rng), ' ');
  for (char& c : name) c = kLetters[letter(rng)];
  return name;
}

enum class Shape { Random, Sorted, Reversed, SortedPlusOne, SortedThenReversed };

// The order of the elements before the sort: `reference` is what the
// literal sort makes of them.
void shape(std::vector<void*>& v, Shape s, ListCompareFn compare, std::mt19937& rng) {
  if (s == Shape::Random) return;
  const void* last = v.empty() ? nullptr : v.back();
  if (s == Shape::SortedPlusOne && !v.empty()) v.pop_back();
  literal_exchange_sort(v, compare);
  if (s == Shape::Reversed) std::reverse(v.begin(), v.end());
  if (s == Shape::SortedThenReversed) {
    std::uniform_int_distribution<std::size_t> at(0, v.size());
    std::reverse(v.begin() + static_cast<std::ptrdiff_t>(at(rng)), v.end());
  }
  if (s == Shape::SortedPlusOne && last) v.push_back(const_cast<void*>(last));
}

struct Comparison {
  const char* name;
  ListCompareFn compare;
  ListSortKeyFn key;  // null: list_sort alone
  std::size_t element_size;
  std::size_t name_offset;
  std::size_t most;  // longest name
};

// Elements as the programs hold them; the rest of each element is left
// zero, so only the identity of a block tells equal names apart.
std::vector<std::vector<uint8_t>> make_elements(const Comparison& c, std::size_t n, std::mt19937& rng) {
  std::vector<std::vector<uint8_t>> elements(n, std::vector<uint8_t>(c.element_size, 0));
  for (auto& e : elements) {
    const std::string name = random_name(rng, c.most);
    std::memcpy(e.data() + c.name_offset, name.data(), name.size());
  }
  return elements;
}

TEST(ListSortOrder, SameElementAtEveryPositionAsTheLiteralExchangeSort) {
  const Comparison comparisons[] = {
      // A short name that fills its field has no NUL.
      {"entry_compare", entry_compare, nullptr, sizeof(AddressEntry), offsetof(AddressEntry, short_name),
       ENTRY_SHORT_NAME_WIDTH},
      {"entry_compare with entry_sort_key", entry_compare, entry_sort_key, sizeof(AddressEntry),
       offsetof(AddressEntry, short_name), ENTRY_SHORT_NAME_WIDTH},
      {"chooser_compare_names", chooser_compare_names, nullptr, 16, 0, 15},
  };
  const Shape shapes[] = {Shape::Random, Shape::Sorted, Shape::Reversed, Shape::SortedPlusOne,
                          Shape::SortedThenReversed};
  std::mt19937 rng(18);
  std::uniform_int_distribution<std::size_t> size(0, 400);
  for (const Comparison& c : comparisons) {
    for (int trial = 0; trial < 150; ++trial) {
      for (Shape s : shapes) {
        const std::size_t n = trial < 10 ? static_cast<std::size_t>(trial) : size(rng);
        auto elements = make_elements(c, n, rng);
        std::vector<void*> start;
        for (auto& e : elements) start.push_back(e.data());
        shape(start, s, c.compare, rng);
        std::vector<void*> expected = start;
        literal_exchange_sort(expected, c.compare);

        LinkedList list{};
        list_init(&list, static_cast<int16_t>(c.element_size), LIST_BY_REFERENCE, 0);
        for (void* e : start) ASSERT_EQ(list_append(&list, e), 1);
        std::vector<ListNode*> nodes;
        for (ListNode* node = list.head; node; node = node->next) nodes.push_back(node);

        const int result = c.key ? list_sort_keyed(&list, c.compare, c.key) : list_sort(&list, c.compare);
        SCOPED_TRACE(std::string(c.name) + ", shape " + std::to_string(static_cast<int>(s)) + ", " + std::to_string(n) +
                     " elements");
        if (n == 0) {
          EXPECT_EQ(result, 0);
          EXPECT_EQ(list_error, LIST_BAD_ARGUMENT);
          continue;
        }
        ASSERT_EQ(result, 1);
        std::size_t i = 0;
        for (ListNode* node = list.head; node; node = node->next, ++i) {
          ASSERT_EQ(node, nodes[i]) << "the nodes keep their places";
          ASSERT_EQ(node->data, expected[i]) << "position " << i;
        }
        EXPECT_EQ(i, n);
        list_clear(&list);
      }
    }
  }
}

// Books big enough that every shortcut of the sort is taken (whole runs
// merged, long runs of equal names turned), against the literal passes:
// from all names alike through a handful of names each repeated in several
// spellings to every name its own.
TEST(ListSortOrder, BigBooksWithTiesAsTheLiteralPasses) {
  struct Case {
    std::size_t entries;
    std::size_t names;  // different names, each spelt in either case
  };
  const Case cases[] = {{3000, 1}, {3000, 3}, {3000, 40}, {4000, 700}, {2500, 2500}, {5000, 5000}};
  const Shape shapes[] = {Shape::Random, Shape::Sorted, Shape::Reversed, Shape::SortedPlusOne,
                          Shape::SortedThenReversed};
  std::mt19937 rng(26);
  for (const Case& c : cases) {
    for (Shape s : shapes) {
      for (const ListSortKeyFn key : {ListSortKeyFn{nullptr}, ListSortKeyFn{entry_sort_key}}) {
        SCOPED_TRACE(std::to_string(c.entries) + " entries, " + std::to_string(c.names) + " names, shape " +
                     std::to_string(static_cast<int>(s)) + (key ? ", with entry_sort_key" : ""));
        std::vector<AddressEntry> entries(c.entries);
        std::uniform_int_distribution<std::size_t> pick(0, c.names - 1);
        std::uniform_int_distribution<int> coin(0, 1);
        std::vector<void*> start;
        for (std::size_t i = 0; i < c.entries; ++i) {
          // Distinct names draw without repeats, so "every name its own" holds.
          const std::size_t which = c.names == c.entries ? i : pick(rng);
          char name[16];
          // Every other name shares its first eight bytes with many, so the
          // key leaves the comparison to decide.
          std::snprintf(name, sizeof name, which % 2 ? "%c%c%05zu" : "%c%cEYSAME%04zu", coin(rng) ? 'k' : 'K',
                        coin(rng) ? 'e' : 'E', which);
          std::memcpy(entries[i].short_name.data(), name, std::strlen(name));
          entries[i].flags = static_cast<uint8_t>(i);  // not compared: tells the twins apart in a failure
          start.push_back(&entries[i]);
        }
        std::shuffle(start.begin(), start.end(), rng);
        shape(start, s, entry_compare, rng);
        std::vector<void*> expected = start;
        literal_exchange_sort(expected, entry_compare);

        LinkedList list{};
        list_init(&list, static_cast<int16_t>(sizeof(AddressEntry)), LIST_BY_REFERENCE, 0);
        for (void* e : start) ASSERT_EQ(list_append(&list, e), 1);
        ASSERT_EQ(key ? list_sort_keyed(&list, entry_compare, key) : list_sort(&list, entry_compare), 1);
        std::size_t i = 0;
        for (ListNode* node = list.head; node; node = node->next, ++i) {
          ASSERT_EQ(node->data, expected[i]) << "position " << i;
        }
        list_clear(&list);
      }
    }
  }
}

// A shuffled list of `n` numbers; a stop request is pending during its sort.
class SortDuringStop : public ::testing::Test {
 protected:
  void SetUp() override { list_sort_stop = host_stop_pending; }
  void TearDown() override {
    list_sort_stop = nullptr;
    host_stop_request_reset();
    list_clear(&list);
  }
  static int16_t compare_numbers(const void* a, const void* b) {
    const int32_t x = *static_cast<const int32_t*>(a), y = *static_cast<const int32_t*>(b);
    return static_cast<int16_t>(x > y ? 1 : x < y ? -1 : 0);
  }
  // The numbers 1 to n in an order the sort must merge pass after pass.
  void shuffled(int32_t n) {
    std::vector<int32_t> values(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) values[static_cast<std::size_t>(i)] = i + 1;
    std::mt19937 rng(5);
    std::shuffle(values.begin(), values.end(), rng);
    list_init(&list, sizeof(int32_t), LIST_COPY, 0);
    for (int32_t v : values) ASSERT_EQ(list_append(&list, &v), 1);
  }
  std::vector<int32_t> numbers() const {
    std::vector<int32_t> out;
    for (ListNode* n = list.head; n; n = n->next) out.push_back(*static_cast<int32_t*>(n->data));
    return out;
  }
  LinkedList list{};
};

TEST_F(SortDuringStop, ALongSortIsLeftAsItWasAndAQuickOneFinishes) {
  struct Case {
    int32_t size;
    bool finishes;
  };
  // 3,000,000 shuffled elements take some sixty million comparisons, far
  // more than a stop request may wait for; 1,000 about ten thousand.
  for (const Case c : {Case{3000000, false}, Case{1000, true}}) {
    SCOPED_TRACE(c.size);
    shuffled(c.size);
    const std::vector<int32_t> before = numbers();
    host_note_stop_request(SIGTERM);
    const int result = list_sort(&list, compare_numbers);
    std::vector<int32_t> sorted = before;
    std::sort(sorted.begin(), sorted.end());
    if (c.finishes) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(numbers(), sorted);
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(list_error, LIST_STOPPED);
      EXPECT_EQ(numbers(), before);
    }
    EXPECT_TRUE(host_stop_pending()) << "the sort leaves the request to be served";
    host_stop_request_reset();
    list_clear(&list);
  }
}

}  // namespace
