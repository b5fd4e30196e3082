// The order of a merged book: the editor's own sort after an add.
#include <cstring>

#include "addrbook/entries/entry_lookup.h"
#include "ui/lists/container/linked_list.h"

bool entry_merge_sort(std::vector<AddressEntry>* entries) {
  if (entries->size() < 2) return true;
  LinkedList list;
  list_init(&list, static_cast<int16_t>(BOOK_ENTRY_SIZE), LIST_COPY, 0);
  for (const AddressEntry& entry : *entries) {
    if (!list_append(&list, &entry)) {
      list_clear(&list);
      return false;
    }
  }
  // The indexes ABCDEFGH1 and ABCDEFGH2 give the same key, which holds eight bytes, so only
  // entry_compare tells them apart.
  const bool sorted = list_sort_keyed(&list, entry_compare, entry_sort_key) != 0;
  if (sorted) {
    // The vector is written only once the sort has succeeded, so false leaves its entries as they
    // were. One append for each entry keeps i within it.
    std::size_t i = 0;
    for (ListNode* node = list.head; node; node = node->next) {
      std::memcpy(&(*entries)[i++], list_element(&list, node), BOOK_ENTRY_SIZE);
    }
  }
  list_clear(&list);
  return sorted;
}
