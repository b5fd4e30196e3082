// The "Select a function" pick list with its letter type-ahead.
#include "keylayout/key_tables.h"
#include "keylayout/keyboard_editor.h"
#include "ui/input/keys/key_case.h"
#include "ui/input/keys/key_codes.h"
#include "ui/screen/text_output.h"
#include "ui/screen/video.h"
#include "ui/screen/window.h"
#include "ui/screen/window_fill.h"

// Lets the user choose a command from a scrolling list and stores its code in a key definition.
// The list is shared by the functions here and kept between calls, so it is built from
// COMMAND_TABLE once. While list_browse runs, it calls back for the text of each line and for the
// handling of keys; the choice comes back in the browser record.
LinkedList function_pick_list = {};

namespace {

// A full count means the list is ready. If an append failed earlier, the count is short, and the
// next call clears the list and starts again.
void fill_pick_list() {
  if (function_pick_list.count == COMMAND_COUNT) return;
  list_clear(&function_pick_list);
  list_init(&function_pick_list, static_cast<int16_t>(sizeof(CommandEntry)), LIST_COPY, 0);
  for (const CommandEntry& entry : COMMAND_TABLE) {
    if (!list_append(&function_pick_list, &entry)) break;
  }
}

const CommandEntry* entry_of(ListNode* node) {
  return static_cast<const CommandEntry*>(list_element(&function_pick_list, node));
}

// The marks sit on the window's left frame beside the first and last row.
void scroll_mark(int row, bool more, uint8_t arrow) {
  if (more) {
    window_fill_char(0, row, 1, arrow, attr_bright);
  } else {
    // With nothing more to scroll to, the frame character is put back over an old arrow.
    window_fill_char(0, row, 1, 0xB3, static_cast<uint16_t>(function_window.flags & 0xFF));
  }
}

}  // namespace

const char* function_line(LinkedList* /*list*/, ListNode* node, uint16_t flags) {
  if (flags & LIST_LINE_TOP) scroll_mark(1, node->prev != nullptr, 0x1E);
  // Ten or more rows make no difference here: the mark goes on the last row inside the frame. The
  // list covers rows 1 to 15, so that is row 15 when the window is 17 high.
  if (flags & LIST_LINE_BOTTOM) scroll_mark(window_top->height - 2, node->next != nullptr, 0x1F);
  return entry_of(node)->name;
}

int16_t function_type_ahead(KeyCode key, int16_t /*row*/, ListBrowser* browser, ListNode** current) {
  // Ctrl-Enter makes the browser hand back the current entry.
  if (key == KEY_ENTER) return KEY_CTRL_ENTER;
  LinkedList* list = browser->list;
  if (list->count < 2) return static_cast<int16_t>(key);
  const int letter = key_upcase(key);
  if (letter < 'A' || letter > 'Z') return 0;
  // The search starts after the current entry and wraps at the end, so repeating a letter steps
  // through its entries: C goes from "Cancel" to "Centre line on screen". Back at the start, the
  // current entry stays.
  ListNode* node = (*current)->next ? (*current)->next : list->head;
  for (; node != *current; node = node->next ? node->next : list->head) {
    // Only the first character counts, so O does not find "\"Outdent\" block", which begins with a
    // quote mark.
    const auto first = static_cast<unsigned char>(entry_of(node)->name[0]);
    if (key_upcase(first) == letter) {
      *current = node;
      break;
    }
  }
  return 0;
}

bool select_function(KeyDefinition* definition) {
  fill_pick_list();
  if (function_pick_list.count == 0 || !window_open(function_window)) return false;
  window_set_title(" Select a function ");
  ListBrowser browser{.list = &function_pick_list,
                      .format_line = function_line,
                      .handle_key = function_type_ahead,
                      .col = 2,
                      .row = 1,
                      .width = 30,
                      .rows = 15};
  list_browse(&browser);
  window_close();
  // Any other way out leaves the definition unchanged; a choice replaces the command and keeps the
  // keys.
  if (browser.result != LIST_RESULT_ENTER || !browser.result_ptr) return false;
  definition->command = static_cast<const CommandEntry*>(browser.result_ptr)->command;
  return true;
}
