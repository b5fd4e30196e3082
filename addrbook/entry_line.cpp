// One row of the book list, and the scroll markers beside the rows.
#include <cstdio>
#include <cstring>

#include "addrbook/address_book_editor.h"
#include "ui/screen/window_fill.h"

namespace {

constexpr uint8_t kUpArrow = 0x1E;
constexpr uint8_t kLineTop = 0xC2;
constexpr uint8_t kDownArrow = 0x1F;
constexpr uint8_t kLineBottom = 0xC1;

// A field's text, stopped at its NUL or at the field's end.
template <std::size_t N>
void field_string(const std::array<uint8_t, N>& field, char (&out)[N + 1]) {
  const std::size_t n = strnlen(reinterpret_cast<const char*>(field.data()), N);
  std::memcpy(out, field.data(), n);
  out[n] = 0;
}

}  // namespace

const char* entry_line(LinkedList* list, ListNode* node, uint16_t flags) {
  static char row[42];
  const auto* entry = static_cast<const AddressEntry*>(list_element(list, node));
  const uint16_t marker_attr = book_list_window.attr;
  if (flags & LIST_LINE_TOP) {
    window_fill_char(2, 2, 1, node->prev ? kUpArrow : kLineTop, marker_attr);
  }
  if (flags & LIST_LINE_BOTTOM) {
    window_fill_char(2, 15, 1, node->next ? kDownArrow : kLineBottom, marker_attr);
  }
  if (entry->short_name[0] == 0) {
    std::snprintf(row, sizeof row, "%s", text_add_new_row);
    return row;
  }
  char short_name[ENTRY_SHORT_NAME_WIDTH + 1];
  char name[ENTRY_NAME_WIDTH + 1];
  field_string(entry->short_name, short_name);
  field_string(entry->name, name);
  std::snprintf(row, sizeof row, "%c%-9.9s %-30.30s", (entry->flags & ENTRY_FLAG_MARKED) ? '*' : ' ',
                short_name, name);
  return row;
}
