// The exchange sort's literal passes over a book: every pair of positions
// compared, for the rows that set list_sort beside them.
#pragma once

#include <utility>

#include "addrbook/address_book_editor.h"

inline void literal_exchange_sort(LinkedList* list) {
  for (ListNode* p = list->head; p != nullptr; p = p->next) {
    for (ListNode* q = p->next; q != nullptr; q = q->next) {
      if (entry_compare(p->data, q->data) > 0) std::swap(p->data, q->data);
    }
  }
}

// One row's sort: the literal passes, or list_sort as sysbook calls it.
inline void sort_book(LinkedList* list, bool literal) {
  if (literal) {
    literal_exchange_sort(list);
  } else {
    list_sort(list, entry_compare);
  }
}
