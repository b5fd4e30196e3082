// One row of the book list, and the scroll markers beside the rows.
#include <cstdio>
#include <string_view>

#include "addrbook/address_book_editor.h"
#include "ui/screen/window_fill.h"

namespace {

constexpr uint8_t kUpArrow = 0x1E;
constexpr uint8_t kLineTop = 0xC2;
constexpr uint8_t kDownArrow = 0x1F;
constexpr uint8_t kLineBottom = 0xC1;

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
  // The first 9 bytes of the index and 30 of the name, each padded to its column.
  const std::string_view short_name = field_view(entry->short_name).substr(0, 9);
  const std::string_view name = field_view(entry->name).substr(0, 30);
  std::snprintf(row, sizeof row, "%c%-9.*s %-30.*s", (entry->flags & ENTRY_FLAG_MARKED) ? '*' : ' ',
                static_cast<int>(short_name.size()), short_name.data(), static_cast<int>(name.size()), name.data());
  return row;
}
