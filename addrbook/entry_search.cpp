// Searching the book: the next entry after the cursor whose short name or
// long name matches a text or pattern, round the list once.
#include <cstdio>
#include <string_view>

#include "addrbook/address_book_editor.h"
#include "addrbook/entries/entry_lookup.h"
#include "addrbook/entries/wildcard_match.h"
#include "ui/input/keys/key_codes.h"
#include "ui/screen/text_output.h"
#include "ui/screen/window.h"

namespace {

constexpr std::size_t kSearchBuffer = 30;

// The names are matched where they lie: the matcher folds as it compares,
// so the entry needs no copy.
bool entry_matches(const CompiledPattern& pattern, const AddressEntry* entry) {
  const std::string_view short_name = field_view(entry->short_name);
  const std::string_view name = field_view(entry->name);
  return pattern_match(pattern, short_name.data(), short_name.size()) ||
         pattern_match(pattern, name.data(), name.size());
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
  // Folded and read once for the whole round, not once for every name.
  CompiledPattern compiled;
  pattern_compile(&compiled, pattern);

  ListNode* candidate = (*cursor)->next;
  for (;;) {
    if (!candidate) candidate = list->head;
    if (candidate == *cursor) return;
    if (entry_matches(compiled, static_cast<const AddressEntry*>(list_element(list, candidate)))) {
      *cursor = candidate;
      return;
    }
    candidate = candidate->next;
    if (candidate == *cursor) return;
  }
}
