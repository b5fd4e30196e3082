// The doubly linked list of copied elements behind every list of the library.

#include "ui/lists/linked_list.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

int16_t list_error = LIST_OK;

void* (*list_allocate)(std::size_t bytes) = std::malloc;
void (*list_release)(void* block) = std::free;
int (*list_sort_stop)() = nullptr;

void list_globals_reset() {
  list_error = LIST_OK;
  list_allocate = std::malloc;
  list_release = std::free;
  list_sort_stop = nullptr;
}

namespace {

// A mode 2 node carries the element's bytes where the data pointer would
// stand; it is never smaller than a whole node so every field stays readable.
std::size_t node_bytes(int16_t mode, int16_t size) {
  if (mode != LIST_IN_NODE) return sizeof(ListNode);
  std::size_t bytes = offsetof(ListNode, data) + static_cast<std::size_t>(size);
  return bytes < sizeof(ListNode) ? sizeof(ListNode) : bytes;
}

void free_node(const LinkedList* list, ListNode* node) {
  if (list->mode == LIST_COPY && node->data != nullptr) list_release(node->data);
  list_release(node);
}

}  // namespace

void list_reset(LinkedList* list) {
  list->head = nullptr;
  list->tail = nullptr;
  list->count = 0;
  list->max_count = 0;
  list->mode = 0;
  list_error = LIST_OK;
}

void list_init(LinkedList* list, int16_t element_size, int16_t mode,
               int32_t max_count) {
  list_reset(list);
  list->element_size = element_size;
  list->mode = mode;
  list->max_count = max_count;
}

void list_clear(LinkedList* list) {
  ListNode* node = list->head;
  while (node != nullptr) {
    ListNode* next = node->next;
    free_node(list, node);
    node = next;
  }
  list_init(list, list->element_size, list->mode, list->max_count);
}

ListNode* list_new_node(LinkedList* list, const void* element, int16_t size) {
  if (list == nullptr) {
    list_error = LIST_BAD_ARGUMENT;
    return nullptr;
  }
  // Stays 1 for every allocation failure below.
  list_error = LIST_NO_MEMORY;
  if (list->max_count != 0 && list->count >= list->max_count) {
    list_error = LIST_FULL;
    return nullptr;
  }
  auto* node = static_cast<ListNode*>(list_allocate(node_bytes(list->mode, size)));
  if (node == nullptr) return nullptr;
  node->next = nullptr;
  node->prev = nullptr;
  node->data = nullptr;
  if (list->mode == LIST_IN_NODE) {
    if (size > 0) std::memcpy(&node->data, element, static_cast<std::size_t>(size));
  } else if (list->mode == LIST_COPY) {
    // At least one byte, so an empty element still gets a block of its own.
    std::size_t bytes = size > 0 ? static_cast<std::size_t>(size) : 1;
    void* block = list_allocate(bytes);
    if (block == nullptr) {
      list_release(node);
      return nullptr;
    }
    if (size > 0) std::memcpy(block, element, static_cast<std::size_t>(size));
    node->data = block;
  } else {
    // The list refers to the caller's element and never writes through it
    // on its own; the caller decides what the pointer may be used for.
    node->data = const_cast<void*>(element);
  }
  return node;
}

int list_append_sized(LinkedList* list, const void* element, int16_t size) {
  ListNode* node = list_new_node(list, element, size);
  if (node == nullptr) return 0;
  node->next = nullptr;
  if (list->tail == nullptr) {
    node->prev = nullptr;
    list->head = node;
  } else {
    node->prev = list->tail;
    list->tail->next = node;
  }
  list->tail = node;
  ++list->count;
  list_error = LIST_OK;
  return 1;
}

int list_append(LinkedList* list, const void* element) {
  if (list == nullptr) {
    list_error = LIST_BAD_ARGUMENT;
    return 0;
  }
  return list_append_sized(list, element, list->element_size);
}

ListNode* list_insert_sized(LinkedList* list, ListNode* node,
                            const void* element, int16_t size) {
  if (list == nullptr || node == nullptr) {
    list_error = LIST_BAD_ARGUMENT;
    return nullptr;
  }
  ListNode* added = list_new_node(list, element, size);
  if (added == nullptr) return nullptr;
  added->next = node;
  added->prev = node->prev;
  node->prev = added;
  if (added->prev == nullptr) {
    list->head = added;
  } else {
    added->prev->next = added;
  }
  ++list->count;
  return added;
}

ListNode* list_insert(LinkedList* list, ListNode* node, const void* element) {
  if (list == nullptr) {
    list_error = LIST_BAD_ARGUMENT;
    return nullptr;
  }
  return list_insert_sized(list, node, element, list->element_size);
}

ListNode* list_delete(LinkedList* list, ListNode* node) {
  if (list == nullptr || list->head == nullptr || node == nullptr) {
    list_error = LIST_BAD_ARGUMENT;
    return nullptr;
  }
  if (node->prev == nullptr) {
    list->head = node->next;
  } else {
    node->prev->next = node->next;
  }
  if (node->next == nullptr) {
    list->tail = node->prev;
  } else {
    node->next->prev = node->prev;
  }
  ListNode* result = node->next != nullptr ? node->next : node->prev;
  free_node(list, node);
  --list->count;
  return result;
}

namespace {

// The exchange sort's passes, reached faster. Pass P holds P's element and
// walks Q over the later positions; each Q whose element the held one must
// come after (compare(held, Q's) > 0) takes the held element and hands its
// own over. So one pass only visits the chain of successive strictly
// smaller elements, and a tree of minima over the positions finds the next
// link of that chain in logarithmic time. The comparisons made are always
// (earlier position, later position) and only their "> 0" is used, so the
// tree answers exactly the literal test: a subtree holds an element that the
// held one must come after exactly when its minimum is one, which holds for
// any comparison that orders consistently (both the book's and the file
// chooser's compare folded bytes lexicographically).
//
// Where exchanges dominate (a reversed book), the tree costs more than the
// literal scan; the sort then goes on with literal passes from where it is,
// which reach the same state.
class ExchangeSort {
 public:
  ExchangeSort(void** elements, std::size_t count, ListCompareFn compare)
      : elements_(elements), count_(count), compare_(compare) {}

  // False when memory for the tree could not be had (nothing was changed).
  // `stopped` tells a sort left for a stop request.
  bool run(bool* stopped);

 private:
  // The element that must come first of the two (the earlier on a tie).
  void* lesser(void* earlier, void* later) {
    if (earlier == nullptr) return later;
    if (later == nullptr) return earlier;
    return call(earlier, later) > 0 ? later : earlier;
  }
  int16_t call(const void* earlier, const void* later) {
    ++calls_;
    return compare_(earlier, later);
  }
  bool build();
  // The first position from `from` on whose element `held` must come after;
  // count_ when there is none.
  std::size_t next_smaller(std::size_t from, const void* held);
  void replace(std::size_t position, void* element);
  // Polled now and then: true when a stop request is to be taken now.
  bool stop_now();

  // How often the sort looks for a stop request, in comparisons.
  static constexpr uint64_t kCheckEvery = 1u << 16;
  // A stop request waits for the sort this many more comparisons (well under
  // a second); a sort that needs more is left as it was.
  static constexpr uint64_t kQuickRest = 1u << 24;

  void** elements_;
  std::size_t count_;
  ListCompareFn compare_;
  std::unique_ptr<void*[]> tree_;  // tree_[1] the root; the leaves from leaves_ on
  std::size_t leaves_ = 1;
  uint64_t calls_ = 0;
  uint64_t next_check_ = kCheckEvery;
  uint64_t stop_deadline_ = 0;  // 0 until a stop request is seen
};

bool ExchangeSort::build() {
  while (leaves_ < count_) leaves_ *= 2;
  tree_.reset(new (std::nothrow) void*[2 * leaves_]);
  if (!tree_) return false;
  for (std::size_t i = 0; i < leaves_; ++i) tree_[leaves_ + i] = i < count_ ? elements_[i] : nullptr;
  for (std::size_t node = leaves_ - 1; node >= 1; --node) {
    tree_[node] = lesser(tree_[2 * node], tree_[2 * node + 1]);
  }
  return true;
}

std::size_t ExchangeSort::next_smaller(std::size_t from, const void* held) {
  if (from >= count_) return count_;
  auto found = [&](std::size_t node) { return tree_[node] != nullptr && call(held, tree_[node]) > 0; };
  std::size_t node = leaves_ + from;
  // Climb over the subtrees that cover the positions from `from` on, left to
  // right, until one holds such an element ...
  while (!found(node)) {
    while (node & 1) node >>= 1;  // a right child: its parent ends where it does
    if (node == 0) return count_;
    ++node;
  }
  // ... then go down to the leftmost one in it.
  while (node < leaves_) {
    node *= 2;
    if (!found(node)) ++node;
  }
  return node - leaves_;
}

void ExchangeSort::replace(std::size_t position, void* element) {
  elements_[position] = element;
  std::size_t node = leaves_ + position;
  tree_[node] = element;
  for (node >>= 1; node >= 1; node >>= 1) {
    void* least = lesser(tree_[2 * node], tree_[2 * node + 1]);
    if (least == tree_[node]) break;  // nothing above can change either
    tree_[node] = least;
  }
}

bool ExchangeSort::stop_now() {
  if (calls_ < next_check_) return false;
  next_check_ = calls_ + kCheckEvery;
  if (stop_deadline_ == 0) {
    if (list_sort_stop == nullptr || list_sort_stop() == 0) return false;
    stop_deadline_ = calls_ + kQuickRest;
  }
  return calls_ >= stop_deadline_;
}

bool ExchangeSort::run(bool* stopped) {
  *stopped = false;
  if (!build()) return false;
  // The literal scan of a pass costs one comparison a position; the tree is
  // used while what it has cost stays within that, plus a margin for
  // building it.
  const uint64_t margin = 2 * static_cast<uint64_t>(count_);
  uint64_t literal_cost = 0;
  bool literal = false;
  for (std::size_t p = 0; p + 1 < count_; ++p) {
    void* held = elements_[p];
    std::size_t q = p + 1;
    while (!literal) {
      const std::size_t found = next_smaller(q, held);
      if (found == count_) {
        literal_cost += count_ - q;
        break;
      }
      literal_cost += found + 1 - q;
      void* smaller = elements_[found];
      replace(found, held);
      held = smaller;
      q = found + 1;
      if (calls_ > literal_cost + margin) literal = true;
      if (stop_now()) {
        *stopped = true;
        return true;
      }
    }
    if (literal) {
      // The literal scan, at the speed of the plain exchange sort.
      const ListCompareFn compare = compare_;
      void** const elements = elements_;
      calls_ += count_ - q;
      for (; q < count_; ++q) {
        if (compare(held, elements[q]) > 0) std::swap(held, elements[q]);
      }
    }
    // Position p is never looked at again, so the tree need not learn it.
    elements_[p] = held;
    if (stop_now()) {
      *stopped = true;
      return true;
    }
  }
  return true;
}

// The literal passes on the chain itself, for when no memory for the
// positions can be had.
void exchange_sort_in_place(LinkedList* list, ListCompareFn compare) {
  for (ListNode* p = list->head; p != nullptr; p = p->next) {
    for (ListNode* q = p->next; q != nullptr; q = q->next) {
      if (compare(p->data, q->data) > 0) std::swap(p->data, q->data);
    }
  }
}

}  // namespace

int list_sort(LinkedList* list, ListCompareFn compare) {
  list_error = LIST_OK;
  if (list == nullptr) {
    list_error = LIST_BAD_ARGUMENT;
    return 0;
  }
  if (list->mode == LIST_IN_NODE) {
    list_error = LIST_NOT_IN_NODE_MODE;
    return 0;
  }
  if (list->head == nullptr) {
    list_error = LIST_BAD_ARGUMENT;
    return 0;
  }
  if (list->head == list->tail) return 1;
  // Elements change places, nodes stay: a saved node pointer stays valid.
  // The sort works on a copy of the element pointers and puts them back only
  // when it has finished, so a sort left for a stop request changes nothing.
  const std::size_t count = static_cast<std::size_t>(list->count);
  std::unique_ptr<void*[]> elements(new (std::nothrow) void*[count]);
  if (!elements) {
    exchange_sort_in_place(list, compare);
    return 1;
  }
  std::size_t i = 0;
  for (ListNode* n = list->head; n != nullptr && i < count; n = n->next) elements[i++] = n->data;
  ExchangeSort sort(elements.get(), i, compare);
  bool stopped = false;
  if (!sort.run(&stopped)) {
    exchange_sort_in_place(list, compare);
    return 1;
  }
  if (stopped) {
    list_error = LIST_STOPPED;
    return 0;
  }
  i = 0;
  for (ListNode* n = list->head; n != nullptr && i < count; n = n->next) n->data = elements[i++];
  return 1;
}
