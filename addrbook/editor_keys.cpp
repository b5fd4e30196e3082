// The keys of the book list: new, edit, delete, marks, search, long name.
#include <cstring>

#include "addrbook/address_book_editor.h"
#include "ui/input/dialogs/message_box.h"
#include "ui/input/keys/key_case.h"
#include "ui/input/keys/key_codes.h"
#include "ui/screen/attr_resolve.h"
#include "ui/screen/text_output.h"
#include "ui/screen/video.h"
#include "ui/screen/window.h"

namespace {

constexpr int kBoxMargin = 5;

AddressEntry* entry_of(LinkedList* list, ListNode* node) {
  return static_cast<AddressEntry*>(list_element(list, node));
}

bool is_add_new_row(const AddressEntry* entry) { return entry->short_name[0] == 0; }

// An add-new row has no mark column, so a mark there could not be seen and
// Del would still take the entry: such an entry is never marked.
void edit_entry(AddressEntry* entry) {
  entry_form(entry);
  if (is_add_new_row(entry)) entry->flags &= static_cast<uint8_t>(~ENTRY_FLAG_MARKED);
}

void new_entry(LinkedList* list, ListNode** cursor) {
  AddressEntry entry{};
  entry_form(&entry);
  if (entry.short_name[0] == 0) return;
  if (!list_append(list, &entry)) {
    book_incomplete = 1;
    book_not_held_box(text_no_memory_add);
    return;
  }
  // A sort left for a stop request keeps the entry appended unsorted; the
  // stop hook saves the book so at the next wait for a key.
  book_sort(list);
  *cursor = list->head;
}

void delete_entries(LinkedList* list, ListNode** cursor) {
  bool marked = false;
  for (ListNode* n = list->head->next; n && !marked; n = n->next) {
    marked = (entry_of(list, n)->flags & ENTRY_FLAG_MARKED) != 0;
  }
  MessageBox box;
  msgbox_init(&box);
  const uint16_t attr = static_cast<uint16_t>(attr_normal | ATTR_CENTRE);
  msgbox_add_line(&box, attr, marked ? text_delete_marked : text_delete_one);
  msgbox_add_line(&box, attr, text_press_y_or_n);
  if (!msgbox_run(&box, nullptr, MSGBOX_QUESTION | MSGBOX_STYLE_MAGENTA, kBoxMargin)) return;
  if (book_change_refused()) return;

  if (marked) {
    for (ListNode* n = list->head->next; n;) {
      ListNode* next = n->next;
      if (entry_of(list, n)->flags & ENTRY_FLAG_MARKED) list_delete(list, n);
      n = next;
    }
    *cursor = list->head;
  } else if (*cursor != list->head) {
    *cursor = list_delete(list, *cursor);
  }
}

void edit_long_name() {
  if (!window_open(long_name_window)) return;
  // One byte more than the field takes: the field never writes it, so it
  // cannot carry a 49th character back.
  char buffer[HEADER_LONG_NAME_WIDTH] = {};
  const std::size_t width = long_name_field.width;
  const std::size_t kept = strnlen(reinterpret_cast<const char*>(book_header.long_name.data()), width + 1);
  std::memcpy(buffer, book_header.long_name.data(), kept);
  window_set_title(text_long_name_title);
  if (field_edit(&long_name_field, buffer) != KEY_ESC && !book_change_refused()) {
    book_changed = true;
    // The text, then NULs up to the field's end; the header's last byte
    // keeps what was read.
    const std::size_t length = strnlen(buffer, width);
    std::memset(book_header.long_name.data(), 0, width + 1);
    std::memcpy(book_header.long_name.data(), buffer, length);
  }
  window_close();
}

}  // namespace

int16_t book_key(KeyCode key, int16_t, ListBrowser* browser, ListNode** cursor) {
  LinkedList* list = browser->list;
  AddressEntry* entry = entry_of(list, *cursor);
  switch (key_upcase(key)) {
    case KEY_ENTER:
      if (is_add_new_row(entry)) {
        new_entry(list, cursor);
      } else {
        edit_entry(entry);
      }
      break;
    case KEY_CTRL_E:
      if (!is_add_new_row(entry)) edit_entry(entry);
      break;
    case KEY_INS:
      new_entry(list, cursor);
      break;
    case KEY_DEL:
      delete_entries(list, cursor);
      break;
    case KEY_SPACE:
    case KEY_F5:
      if (!is_add_new_row(entry)) entry->flags ^= ENTRY_FLAG_MARKED;
      break;
    case KEY_SHIFT_F5:
      for (ListNode* n = list->head->next; n; n = n->next) {
        AddressEntry* each = entry_of(list, n);
        if (!is_add_new_row(each)) each->flags ^= ENTRY_FLAG_MARKED;
      }
      break;
    case KEY_CTRL_S:
      entry_search(list, cursor);
      break;
    case KEY_F3:
      edit_long_name();
      break;
    case KEY_F1:
      book_help();
      break;
    case KEY_ALT_X:
      // Leaving without saving: the browser ends as on Esc.
      if (book_leave_asked()) return KEY_ESC;
      break;
    default:
      break;
  }
  return 0;
}
