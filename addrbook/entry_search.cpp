// Searching the book: the next entry after the cursor whose short name or
// long name matches a text or pattern, round the list once.
#include <cstdio>
#include <cstring>

#include "addrbook/address_book_editor.h"
#include "addrbook/entry_lookup.h"
#include "addrbook/wildcard_match.h"
#include "ui/screen/text_output.h"

namespace {

constexpr std::size_t kSearchBuffer = 30;

// The field as a string the matcher may fold in place.
template <std::size_t N>
void field_copy(const std::array<uint8_t, N>& field, char (&out)[N + 1]) {
  const std::size_t n = strnlen(reinterpret_cast<const char*>(field.data()), N);
  std::memcpy(out, field.data(), n);
  out[n] = 0;
}

bool entry_matches(char* pattern, const AddressEntry* entry) {
  char short_name[ENTRY_SHORT_NAME_WIDTH + 1];
  char name[ENTRY_NAME_WIDTH + 1];
  field_copy(entry->short_name, short_name);
  field_copy(entry->name, name);
  return match_pattern(pattern, short_name) || match_pattern(pattern, name);
}

}  // namespace

void entry_search(LinkedList* list, ListNode** cursor) {
  if (list->count < 3) return;
  if (!window_open(search_window)) return;
  window_set_title(text_search_title);
  window_put_text(2, 1, search_window.attr, text_search_for);
  char text[kSearchBuffer] = {};
  const KeyCode key = field_edit(&search_field, text);
  window_close();
  if (key == KEY_ESC) return;

  // A plain text is found anywhere in a name; a pattern must match it whole.
  // Room for the whole buffer between the two asterisks.
  char pattern[kSearchBuffer + 2];
  search_pattern_make(text, pattern, sizeof pattern);

  ListNode* candidate = (*cursor)->next;
  for (;;) {
    if (!candidate) candidate = list->head;
    if (candidate == *cursor) return;
    if (entry_matches(pattern, static_cast<const AddressEntry*>(list_element(list, candidate)))) {
      *cursor = candidate;
      return;
    }
    candidate = candidate->next;
    if (candidate == *cursor) return;
  }
}
