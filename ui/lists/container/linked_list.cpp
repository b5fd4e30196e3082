// The doubly linked list of copied elements behind every list of the library.

#include "ui/lists/container/linked_list.h"

#include "ui/lists/container/exchange_sort.h"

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
namespace {
constexpr uint64_t kStopGrace = uint64_t{1} << 24;
}  // namespace
uint64_t list_sort_stop_grace = kStopGrace;

void list_globals_reset() {
  list_error = LIST_OK;
  list_allocate = std::malloc;
  list_release = std::free;
  list_sort_stop = nullptr;
  list_sort_stop_grace = kStopGrace;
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

void list_init(LinkedList* list, int16_t element_size, int16_t mode, int32_t max_count) {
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

ListNode* list_insert_sized(LinkedList* list, ListNode* node, const void* element, int16_t size) {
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

int list_sort(LinkedList* list, ListCompareFn compare) { return list_sort_keyed(list, compare, nullptr); }

int list_sort_keyed(LinkedList* list, ListCompareFn compare, ListSortKeyFn key) {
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
  switch (exchange_sort_result(elements.get(), i, compare, key, list_sort_stop, list_sort_stop_grace)) {
    case ExchangeSortOutcome::Done:
      break;
    case ExchangeSortOutcome::Stopped:
      list_error = LIST_STOPPED;
      return 0;
    case ExchangeSortOutcome::NoMemory:
      exchange_sort_in_place(list, compare);
      return 1;
  }
  i = 0;
  for (ListNode* n = list->head; n != nullptr && i < count; n = n->next) n->data = elements[i++];
  return 1;
}
