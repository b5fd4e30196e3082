// The linked list: links and counts after every operation, the three
// ownership modes, delete results, the sort, failure codes, and
// allocation failures that must leave the list and the heap as they were.

#include "ui/lists/container/linked_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks head, tail, count and both directions of the links.
::testing::AssertionResult links_hold(const LinkedList& list) {
  if ((list.head == nullptr) != (list.tail == nullptr))
    return ::testing::AssertionFailure() << "head and tail disagree on emptiness";
  if (list.head == nullptr) {
    if (list.count != 0) return ::testing::AssertionFailure() << "empty list with count " << list.count;
    return ::testing::AssertionSuccess();
  }
  if (list.head->prev != nullptr) return ::testing::AssertionFailure() << "head has a prev";
  if (list.tail->next != nullptr) return ::testing::AssertionFailure() << "tail has a next";
  int32_t seen = 1;
  const ListNode* node = list.head;
  while (node->next != nullptr) {
    if (node->next->prev != node) return ::testing::AssertionFailure() << "broken back link after node " << seen;
    node = node->next;
    ++seen;
    if (seen > list.count) return ::testing::AssertionFailure() << "more nodes than count " << list.count;
  }
  if (node != list.tail) return ::testing::AssertionFailure() << "walk from head does not end at tail";
  if (seen != list.count)
    return ::testing::AssertionFailure() << "walked " << seen << " nodes, count says " << list.count;
  return ::testing::AssertionSuccess();
}

// The elements as text, one char per node (elements are chars in these tests).
std::string letters(LinkedList& list) {
  std::string out;
  for (ListNode* n = list.head; n != nullptr; n = n->next) out += *static_cast<const char*>(list_element(&list, n));
  return out;
}

// There is no range check. An index equal to the count gives null, and a larger one would follow a
// null pointer, so callers keep within the list.
ListNode* nth(const LinkedList& list, int index) {
  ListNode* n = list.head;
  while (index-- > 0) n = n->next;
  return n;
}

// Counting allocator: knows every live block, can fail the Nth allocation.
struct HeapWatch {
  // The members are static because the list calls its allocator through plain function pointers,
  // which carry no object. SetUp has to empty them, as they last from one test to the next.
  static inline std::set<void*> live;
  // The size of each request in order, including one that is made to fail.
  static inline std::vector<std::size_t> sizes;
  // Addresses already given back. They may be compared but not followed.
  static inline std::vector<void*> released;
  static inline int allocations = 0;
  // Allocation numbers start at 0, so -1 matches none and nothing fails.
  static inline int fail_at = -1;  // 0-based index of the allocation to fail

  static void* allocate(std::size_t bytes) {
    // A request that is made to fail takes a number too, so the numbering stays in step with the
    // calls.
    int index = allocations++;
    sizes.push_back(bytes);
    if (index == fail_at) return nullptr;
    void* block = std::malloc(bytes);
    live.insert(block);
    return block;
  }
  static void release(void* block) {
    released.push_back(block);
    // erase returns 0 for a block that is not live, which catches a second release, a pointer that
    // belongs to the caller and a null pointer.
    EXPECT_EQ(live.erase(block), 1u) << "release of a block the list did not allocate";
    std::free(block);
  }
};

// Declared ahead because the failure table uses it before its definition, which stands with the
// record of its calls.
int16_t compare_letters(const void* a, const void* b);

// Routes the list's memory through HeapWatch and ends each test with a leak check, so a test can
// leave its last list filled and still have it verified.
class LinkedListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first: it puts the plain allocator back, and would undo the two hooks if it
    // came after them.
    list_globals_reset();
    HeapWatch::live.clear();
    HeapWatch::sizes.clear();
    HeapWatch::released.clear();
    HeapWatch::allocations = 0;
    HeapWatch::fail_at = -1;
    list_allocate = HeapWatch::allocate;
    list_release = HeapWatch::release;
  }
  void TearDown() override {
    // The order matters: the list is cleared while the watch is still installed, then the live set
    // must be empty, and only then does the plain allocator return. Blocks therefore go back to
    // the allocator that gave them.
    list_clear(&list);
    EXPECT_TRUE(HeapWatch::live.empty()) << HeapWatch::live.size() << " blocks leaked";
    list_globals_reset();
  }
  // Fails the allocation that comes `ahead` allocations from now.
  void fail_allocation(int ahead) { HeapWatch::fail_at = HeapWatch::allocations + ahead; }

  // Adds one element per character, without the terminator. A failed ASSERT here leaves this
  // helper only, and the calling test goes on.
  void fill(const char* text) {
    for (const char* c = text; *c != 0; ++c) {
      ASSERT_EQ(list_append(&list, c), 1);
      ASSERT_TRUE(links_hold(list));
    }
  }

  // Zeroed, so the list_clear in TearDown finds an empty list even if a test stops before
  // list_init.
  LinkedList list{};
};

TEST_F(LinkedListTest, InitAndResetSetTheFieldsAndKeepElementSize) {
  // An old error code is planted before each call to show that success sets it back to 0.
  list_error = 7;
  list_init(&list, 123, LIST_COPY, 40);
  EXPECT_EQ(list_error, 0);
  EXPECT_EQ(list.element_size, 123);
  EXPECT_EQ(list.mode, LIST_COPY);
  EXPECT_EQ(list.max_count, 40);
  EXPECT_TRUE(links_hold(list));
  list_error = 7;
  // Reset clears the mode and the maximum but not the element size, so the list needs list_init
  // before it is used in a mode other than 0.
  list_reset(&list);
  EXPECT_EQ(list_error, 0);
  EXPECT_EQ(list.element_size, 123);
  EXPECT_EQ(list.mode, 0);
  EXPECT_EQ(list.max_count, 0);
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.tail, nullptr);
  EXPECT_EQ(list.count, 0);
}

// Append, insert and delete in every mode; links checked after each step.
TEST_F(LinkedListTest, AddAndDeleteKeepTheLinksInEveryMode) {
  // Static, because in mode 0 the nodes keep pointers into this array instead of copies.
  static const char pool[] = "abcdefgh";
  for (int16_t mode : {LIST_BY_REFERENCE, LIST_COPY, LIST_IN_NODE}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    list_init(&list, 1, mode, 0);
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(list_append(&list, &pool[i]), 1);
      EXPECT_EQ(list_error, 0);
      ASSERT_TRUE(links_hold(list));
    }
    EXPECT_EQ(letters(list), "abc");
    // Insertion goes before the given node, so inserting at the head makes a new head: abc becomes
    // dabc.
    ListNode* d = list_insert(&list, list.head, &pool[3]);  // new head
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(list.head, d);
    ASSERT_TRUE(links_hold(list));
    // Inserting at the tail also goes before it, giving dabec. The tail itself stays; only an
    // append can replace it.
    ListNode* e = list_insert(&list, list.tail, &pool[4]);  // before the tail
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->next, list.tail);
    ASSERT_TRUE(links_hold(list));
    // Index 2 of dabec is b, so f goes between a and b and the result is dafbec.
    ListNode* f = list_insert(&list, nth(list, 2), &pool[5]);  // in the middle
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(links_hold(list));
    EXPECT_EQ(letters(list), "dafbec");

    if (mode == LIST_BY_REFERENCE) {
      EXPECT_EQ(list.head->data, &pool[3]) << "mode 0 stores the caller's pointer";
    } else {
      EXPECT_NE(list_element(&list, list.head), &pool[3]) << "modes 1 and 2 copy";
    }

    // The successor is taken before the delete, because f is freed by it and cannot be read
    // afterwards.
    ListNode* b = f->next;
    EXPECT_EQ(list_delete(&list, f), b);
    ASSERT_TRUE(links_hold(list));
    EXPECT_EQ(letters(list), "dabec");
    // Removing d and then c from dabec tests both ends, where the list's own head and tail must
    // move: first abec, then abe.
    list_delete(&list, list.head);
    ASSERT_TRUE(links_hold(list));
    list_delete(&list, list.tail);
    ASSERT_TRUE(links_hold(list));
    EXPECT_EQ(letters(list), "abe");
    // Emptied before the next pass initialises the same variable again, so that a leak is reported
    // under the mode that caused it.
    list_clear(&list);
    ASSERT_TRUE(links_hold(list));
    EXPECT_TRUE(HeapWatch::live.empty());
  }
}

// The buffer is overwritten after each add. If the list kept the caller's pointer, both elements
// would now read "gone".
TEST_F(LinkedListTest, CopiesAreTakenAtAddTime) {
  for (int16_t mode : {LIST_COPY, LIST_IN_NODE}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    list_init(&list, 8, mode, 0);
    char buffer[8] = "first";
    ASSERT_EQ(list_append(&list, buffer), 1);
    std::strcpy(buffer, "second");
    ASSERT_NE(list_insert(&list, list.head, buffer), nullptr);
    std::strcpy(buffer, "gone");
    EXPECT_STREQ(static_cast<char*>(list_element(&list, list.head)), "second");
    EXPECT_STREQ(static_cast<char*>(list_element(&list, list.tail)), "first");
    list_clear(&list);
  }
}

// The given size replaces the list's element size of 2 for that one add, so elements of different
// lengths can share a list.
TEST_F(LinkedListTest, SizedAddsCopyTheGivenSize) {
  list_init(&list, 2, LIST_COPY, 0);
  const char text[] = "longer than two";
  ASSERT_EQ(list_append_sized(&list, text, sizeof text), 1);
  EXPECT_STREQ(static_cast<char*>(list.head->data), text);
  // In mode 1 the node is allocated first and the copy second, so the last recorded size is the
  // copy's: 16 bytes for 15 characters and the terminator.
  EXPECT_EQ(HeapWatch::sizes.back(), sizeof text);
  ASSERT_NE(list_insert_sized(&list, list.head, "xyz", 4), nullptr);
  EXPECT_STREQ(static_cast<char*>(list.head->data), "xyz");
  EXPECT_TRUE(links_hold(list));
}

struct DeleteCase {
  const char* name;
  const char* start;
  int index;         // node to delete
  int result_index;  // index in the list after deletion; -1 for null
  const char* remaining;
};

TEST_F(LinkedListTest, DeleteReturnsSuccessorOrNewTail) {
  const DeleteCase cases[] = {
      {"only node", "a", 0, -1, ""},    {"head", "abc", 0, 0, "bc"},
      {"middle", "abc", 1, 1, "ac"},    {"tail returns new tail", "abc", 2, 1, "ab"},
      {"tail of two", "ab", 1, 0, "a"}, {"head of two", "ab", 0, 0, "b"},
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(c.name);
    list_init(&list, 1, LIST_COPY, 0);
    fill(c.start);
    ListNode* result = list_delete(&list, nth(list, c.index));
    ASSERT_TRUE(links_hold(list));
    EXPECT_EQ(letters(list), c.remaining);
    if (c.result_index < 0) {
      EXPECT_EQ(result, nullptr);
      EXPECT_EQ(list.head, nullptr);
      EXPECT_EQ(list.tail, nullptr);
      EXPECT_EQ(list.count, 0);
    } else {
      EXPECT_EQ(result, nth(list, c.result_index));
    }
    list_clear(&list);
    EXPECT_TRUE(HeapWatch::live.empty());
  }
}

// Unlike list_reset, clearing leaves the list ready for use. The count starts again at zero, so
// three more elements fit before the maximum refuses the fourth.
TEST_F(LinkedListTest, ClearKeepsSizeModeAndMaximumAndAllowsReuse) {
  list_init(&list, 1, LIST_IN_NODE, 3);
  fill("abc");
  list_clear(&list);
  EXPECT_TRUE(links_hold(list));
  EXPECT_EQ(list.element_size, 1);
  EXPECT_EQ(list.mode, LIST_IN_NODE);
  EXPECT_EQ(list.max_count, 3);
  EXPECT_TRUE(HeapWatch::live.empty());
  fill("xyz");
  EXPECT_EQ(letters(list), "xyz");
  EXPECT_EQ(list_append(&list, "w"), 0);
  EXPECT_EQ(list_error, LIST_FULL);
}

TEST_F(LinkedListTest, ReferenceModeNeverFreesTheCallersElements) {
  static char elements[] = "pqrs";
  list_init(&list, 1, LIST_BY_REFERENCE, 0);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(list_append(&list, &elements[i]), 1);
  EXPECT_EQ(HeapWatch::live.size(), 4u) << "one block per node, nothing else";
  list_delete(&list, list.head->next);
  list_clear(&list);
  for (void* block : HeapWatch::released) EXPECT_FALSE(block >= elements && block < elements + sizeof elements);
  EXPECT_STREQ(elements, "pqrs");
}

TEST_F(LinkedListTest, CopyModeNodeWithNullDataIsFreedAlone) {
  list_init(&list, 1, LIST_COPY, 0);
  fill("ab");
  // Released through the hook, so the watch knows that the block is gone.
  list_release(list.head->data);  // a caller took the element away
  // The null marks the element as taken. With the old pointer left in place, the delete would
  // release the same block twice, and passing the null on to the hook would also be reported.
  list.head->data = nullptr;
  EXPECT_NE(list_delete(&list, list.head), nullptr);
  EXPECT_TRUE(links_hold(list));
}

// Mode 2 keeps the element behind the links: aligned for any type, and the
// allocation holds the whole element and never less than a node.
TEST_F(LinkedListTest, InNodeElementIsAlignedAndFullySized) {
  // The long double asks for strict alignment, and the tag makes the element larger than the
  // pointer-sized field it starts in.
  struct Wide {
    long double value;
    char tag[40];
  };
  list_init(&list, sizeof(Wide), LIST_IN_NODE, 0);
  Wide w{};
  w.value = 1.5L;
  std::strcpy(w.tag, "aligned");
  ASSERT_EQ(list_append(&list, &w), 1);
  // One byte is less than the data field it is stored in, so the size formula alone would ask for
  // less than a whole node.
  ASSERT_EQ(list_append_sized(&list, "z", 1), 1);
  ASSERT_EQ(HeapWatch::sizes.size(), 2u) << "mode 2 allocates one block per node";
  // The element starts at the data field and may run past the end of ListNode, so the block is
  // measured from that field's offset and not from the size of the node.
  EXPECT_EQ(HeapWatch::sizes[0], offsetof(ListNode, data) + sizeof(Wide));
  EXPECT_EQ(HeapWatch::sizes[1], sizeof(ListNode));
  void* element = list_element(&list, list.head);
  // The block comes from malloc, suitably aligned for ordinary types, so this holds when the
  // offset of data keeps that alignment.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(element) % alignof(std::max_align_t), 0u);
  EXPECT_EQ(static_cast<char*>(element) - reinterpret_cast<char*>(list.head),
            static_cast<std::ptrdiff_t>(offsetof(ListNode, data)));
  const Wide* stored = static_cast<const Wide*>(element);
  EXPECT_EQ(stored->value, 1.5L);
  EXPECT_STREQ(stored->tag, "aligned");
}

// Failure codes of bad arguments and full lists; the list must not change.
TEST_F(LinkedListTest, FailuresReportTheirCodeAndLeaveTheListAlone) {
  list_init(&list, 1, LIST_COPY, 2);
  list_error = 0;
  EXPECT_EQ(list_delete(&list, list.head), nullptr);
  EXPECT_EQ(list_error, LIST_BAD_ARGUMENT) << "delete on an empty list";
  EXPECT_EQ(list_sort(&list, [](const void*, const void*) -> int16_t { return 0; }), 0);
  EXPECT_EQ(list_error, LIST_BAD_ARGUMENT) << "sort of an empty list";

  fill("ab");
  struct Case {
    const char* name;
    std::function<bool()> fails;  // true when the call reports failure
    int16_t code;
  };
  const Case cases[] = {
      {"third append with max 2", [&] { return list_append(&list, "c") == 0; }, LIST_FULL},
      {"sized append with max 2", [&] { return list_append_sized(&list, "cd", 2) == 0; }, LIST_FULL},
      {"insert into a full list", [&] { return list_insert(&list, list.head, "c") == nullptr; }, LIST_FULL},
      {"delete without a node", [&] { return list_delete(&list, nullptr) == nullptr; }, LIST_BAD_ARGUMENT},
      {"insert without a node", [&] { return list_insert_sized(&list, nullptr, "c", 1) == nullptr; },
       LIST_BAD_ARGUMENT},
      {"insert without a list", [&] { return list_insert_sized(nullptr, list.head, "c", 1) == nullptr; },
       LIST_BAD_ARGUMENT},
      {"delete without a list", [&] { return list_delete(nullptr, list.head) == nullptr; }, LIST_BAD_ARGUMENT},
      {"sort without a list", [&] { return list_sort(nullptr, compare_letters) == 0; }, LIST_BAD_ARGUMENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list_error = 0;
    EXPECT_TRUE(c.fails());
    EXPECT_EQ(list_error, c.code);
  }
  EXPECT_TRUE(links_hold(list));
  EXPECT_EQ(letters(list), "ab");
  EXPECT_EQ(HeapWatch::live.size(), 4u) << "two nodes and two copies, nothing more";
}

TEST_F(LinkedListTest, SortInNodeModeFailsWithFourAndChangesNothing) {
  list_init(&list, 1, LIST_IN_NODE, 0);
  fill("cba");
  int calls = 0;
  static int* counter;
  counter = &calls;
  EXPECT_EQ(list_sort(&list,
                      [](const void*, const void*) -> int16_t {
                        ++*counter;
                        return 1;
                      }),
            0);
  EXPECT_EQ(list_error, LIST_NOT_IN_NODE_MODE);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(letters(list), "cba");
  counter = nullptr;  // not left pointing at this test's frame
}

// Memory exhaustion at each allocation of an add: result 0 or null, error 1,
// the list as before, and no block left behind.
TEST_F(LinkedListTest, AllocationFailureLeavesListAndHeapUnchanged) {
  struct Case {
    const char* name;
    int16_t mode;
    int failing;  // which allocation of the add fails: 0 node, 1 element copy
    bool insert;
  };
  const Case cases[] = {
      {"append, mode 1, node", LIST_COPY, 0, false},         {"append, mode 1, element", LIST_COPY, 1, false},
      {"insert, mode 1, node", LIST_COPY, 0, true},          {"insert, mode 1, element", LIST_COPY, 1, true},
      {"append, mode 2, node", LIST_IN_NODE, 0, false},      {"insert, mode 2, node", LIST_IN_NODE, 0, true},
      {"append, mode 0, node", LIST_BY_REFERENCE, 0, false}, {"insert, mode 0, node", LIST_BY_REFERENCE, 0, true},
  };
  static const char extra = 'z';
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list_init(&list, 1, c.mode, 0);
    fill("abc");
    const std::set<void*> before = HeapWatch::live;
    ListNode* const head = list.head;
    ListNode* const tail = list.tail;
    fail_allocation(c.failing);
    list_error = 0;
    if (c.insert) {
      EXPECT_EQ(list_insert(&list, list.head->next, &extra), nullptr);
    } else {
      EXPECT_EQ(list_append(&list, &extra), 0);
    }
    EXPECT_EQ(list_error, LIST_NO_MEMORY);
    EXPECT_TRUE(links_hold(list));
    EXPECT_EQ(list.head, head);
    EXPECT_EQ(list.tail, tail);
    EXPECT_EQ(letters(list), "abc");
    EXPECT_EQ(HeapWatch::live, before) << "a block of the failed add stayed allocated";
    HeapWatch::fail_at = -1;
    ASSERT_EQ(list_append(&list, &extra), 1) << "the list works after the failure";
    EXPECT_EQ(letters(list), "abcz");
    list_clear(&list);
  }
}

// Sort: elements change places, nodes stay, and equal elements end up in the
// exchange sort's own order (list_sort_order_test.cpp holds it against the
// literal passes). One node needs no comparison at all.
struct SortCall {
  char first;
  char second;
};
// At namespace scope because compare_letters is a plain function and has nowhere else to leave its
// record. A test that reads it clears it first.
std::vector<SortCall> sort_calls;

// Negative, zero or positive as the first letter sorts before, with or after the second. The
// difference of two chars fits in 16 bits, so the cast loses nothing.
int16_t compare_letters(const void* a, const void* b) {
  char x = *static_cast<const char*>(a);
  char y = *static_cast<const char*>(b);
  sort_calls.push_back({x, y});
  return static_cast<int16_t>(x - y);
}

TEST_F(LinkedListTest, SortOrdersByExchangingElementsNotNodes) {
  struct Case {
    const char* start;
    const char* sorted;
  };
  const Case cases[] = {
      {"a", "a"}, {"ba", "ab"}, {"zyx", "xyz"}, {"abc", "abc"}, {"dcab", "abcd"}, {"banana", "aaabnn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    list_init(&list, 1, LIST_COPY, 0);
    fill(c.start);
    std::vector<ListNode*> nodes;
    for (ListNode* n = list.head; n != nullptr; n = n->next) nodes.push_back(n);
    sort_calls.clear();
    list_error = 9;
    EXPECT_EQ(list_sort(&list, compare_letters), 1);
    EXPECT_EQ(list_error, 0);
    EXPECT_EQ(letters(list), c.sorted);
    if (list.count == 1) {
      EXPECT_TRUE(sort_calls.empty());
    }
    std::vector<ListNode*> after;
    for (ListNode* n = list.head; n != nullptr; n = n->next) after.push_back(n);
    EXPECT_EQ(after, nodes) << "nodes keep their places in the chain";
    EXPECT_TRUE(links_hold(list));
    list_clear(&list);
  }
}

TEST_F(LinkedListTest, SortIsNotStable) {
  struct Keyed {
    char key;
    char tag;
  };
  list_init(&list, sizeof(Keyed), LIST_COPY, 0);
  const Keyed start[] = {{'2', 'a'}, {'1', 'b'}, {'2', 'c'}, {'1', 'd'}};
  for (const Keyed& k : start) ASSERT_EQ(list_append(&list, &k), 1);
  ASSERT_EQ(list_sort(&list,
                      [](const void* a, const void* b) -> int16_t {
                        return static_cast<int16_t>(static_cast<const Keyed*>(a)->key -
                                                    static_cast<const Keyed*>(b)->key);
                      }),
            1);
  std::string tags;
  for (ListNode* n = list.head; n != nullptr; n = n->next) tags += static_cast<const Keyed*>(n->data)->tag;
  // A stable sort would give "bdac"; the exchange moves a behind c.
  EXPECT_EQ(tags, "bdca");
}

TEST_F(LinkedListTest, HundredThousandElements) {
  list_globals_reset();  // the plain allocator: the watch's bookkeeping is not what is tested here
  constexpr int32_t total = 100000;
  list_init(&list, sizeof(int32_t), LIST_COPY, 0);
  for (int32_t i = 0; i < total; ++i) ASSERT_EQ(list_append(&list, &i), 1);
  EXPECT_EQ(list.count, total);
  ASSERT_TRUE(links_hold(list));
  int32_t expect = 0;
  for (ListNode* n = list.head; n != nullptr; n = n->next, ++expect) ASSERT_EQ(*static_cast<int32_t*>(n->data), expect);
  ListNode* middle = nth(list, total / 2);
  int32_t marker = -1;
  ASSERT_NE(list_insert(&list, middle, &marker), nullptr);
  EXPECT_EQ(list.count, total + 1);
  ListNode* n = list.head;
  while (n != nullptr) n = list_delete(&list, n);
  EXPECT_EQ(list.count, 0);
  EXPECT_TRUE(links_hold(list));

  list_init(&list, sizeof(int32_t), LIST_COPY, total);
  for (int32_t i = 0; i < total; ++i) ASSERT_EQ(list_append(&list, &i), 1);
  EXPECT_EQ(list_append(&list, &marker), 0) << "maximum compared at full width";
  EXPECT_EQ(list_error, LIST_FULL);
  list_clear(&list);
}

}  // namespace
