// The library's one container: a doubly linked list of fixed-size elements,
// stored by copy (mode 1), by reference (mode 0) or inside the node (mode 2).
// The list has no cursor; callers walk the links and read each node's element.
#pragma once

#include <cstddef>
#include <cstdint>

struct ListNode {
  ListNode* next;  // null at the tail
  ListNode* prev;  // null at the head
  // Modes 0 and 1: the element. Mode 2: the element's bytes start here, so
  // the field is aligned for any element type.
  alignas(std::max_align_t) void* data;
};

struct LinkedList {
  ListNode* head;        // null when empty
  ListNode* tail;        // null when empty
  int32_t count;         // number of nodes; wide enough for very large books
  int16_t element_size;  // bytes copied by list_append and list_insert
  int32_t max_count;     // 0 = unlimited; else adding fails once count >= max_count
  int16_t mode;          // LIST_BY_REFERENCE, LIST_COPY or LIST_IN_NODE
};

// Ownership modes.
constexpr int16_t LIST_BY_REFERENCE = 0;  // node holds the caller's pointer
constexpr int16_t LIST_COPY = 1;          // node points to its own copy
constexpr int16_t LIST_IN_NODE = 2;       // copy lives inside the node

// Values of list_error.
constexpr int16_t LIST_OK = 0;
constexpr int16_t LIST_NO_MEMORY = 1;
constexpr int16_t LIST_FULL = 2;
constexpr int16_t LIST_BAD_ARGUMENT = 3;
constexpr int16_t LIST_NOT_IN_NODE_MODE = 4;
// list_sort left a long sort for a stop request (list_sort_stop); the list
// is as it was before the sort.
constexpr int16_t LIST_STOPPED = 5;

// Why the latest list operation failed; consult it only after a failure.
extern int16_t list_error;

// Greater than zero exactly when `first` (the earlier node's element) must
// come after `second`.
using ListCompareFn = int16_t (*)(const void* first, const void* second);

// Where the list gets and returns its memory (nodes and element copies).
// They default to malloc and free. Tests replace them to make an allocation
// fail or to count what is still allocated; memory from list_allocate must be
// aligned like malloc's. Swap them only while no list holds nodes.
extern void* (*list_allocate)(std::size_t bytes);
extern void (*list_release)(void* block);

void list_reset(LinkedList* list);
void list_init(LinkedList* list, int16_t element_size, int16_t mode, int32_t max_count);
void list_clear(LinkedList* list);
ListNode* list_new_node(LinkedList* list, const void* element, int16_t size);
[[nodiscard]] int list_append_sized(LinkedList* list, const void* element, int16_t size);
[[nodiscard]] int list_append(LinkedList* list, const void* element);
[[nodiscard]] ListNode* list_insert_sized(LinkedList* list, ListNode* node, const void* element, int16_t size);
[[nodiscard]] ListNode* list_insert(LinkedList* list, ListNode* node, const void* element);
ListNode* list_delete(LinkedList* list, ListNode* node);
// The exchange sort's result: for each position P from the head, for each
// later position Q, P's and Q's elements change places when
// compare(P's element, Q's element) > 0. The comparison must order
// consistently (a before b and b before c: a before c), as a comparison of
// keys does. When a stop request (list_sort_stop) comes during a sort that is not about to
// finish, the sort returns 0 with list_error LIST_STOPPED and leaves the
// list as it was.
int list_sort(LinkedList* list, ListCompareFn compare);
// An element's first bytes as the comparison orders them, for a sort that
// compares numbers where it can: key(a) < key(b) must mean that b comes
// after a (compare(b, a) > 0); equal keys say nothing, and the comparison
// decides.
using ListSortKeyFn = uint64_t (*)(const void* element);
// list_sort with such a key (null: as list_sort); the same result, sooner.
int list_sort_keyed(LinkedList* list, ListCompareFn compare, ListSortKeyFn key);
// Asked now and then during a sort: non-zero when a stop request waits to
// be served (sysbook sets it to host_stop_pending). Null: every sort runs to
// its end.
extern int (*list_sort_stop)();
// How many more comparisons a sort may make once list_sort_stop has
// answered before it is left: 2^24, well under a second. A sort that would
// need more is left as it was.
extern uint64_t list_sort_stop_grace;

// Puts list_error, list_allocate, list_release, list_sort_stop and
// list_sort_stop_grace back to
// their start values (for tests; swap the allocator only while no list
// holds nodes).
void list_globals_reset();

// The element a node holds, whatever the list's mode (in mode 2 that is the
// address of the node's data field, not its contents).
inline void* list_element(const LinkedList* list, ListNode* node) {
  return list->mode == LIST_IN_NODE ? static_cast<void*>(&node->data) : node->data;
}
