// The file chooser behind Tab in a file-name field: lists the directory
// entries that match the field text as a path and pattern, lets the user pick
// one and writes the path with the chosen name back into the text.
#pragma once

#include <cstdint>

#include "ui/input/keys/key_codes.h"
#include "ui/lists/browser/list_browser.h"

// A listed name: a whole host name, a separator for a directory, the NUL.
constexpr int CHOOSER_NAME_SIZE = 258;
// The path and pattern being searched: room for the widest field text with
// "*.*" appended, and for the longest name put in place of its last part.
constexpr int CHOOSER_PATH_SIZE = 512;
// What a width of 0 stands for.
constexpr int CHOOSER_DEFAULT_WIDTH = 65;

// 1 when a name was chosen and `text` holds the new path (at most `width`
// characters, always NUL-terminated, so text needs width + 1 bytes); 0 when
// nothing was chosen, text unchanged. A width of 0 means 65.
int file_choose(char* text, int width);

// The order of the listed names (for list_sort): a to z count as A to Z,
// other bytes compare by their unsigned values.
int16_t chooser_compare_names(const void* first, const void* second);

// The list browser's callbacks.
const char* chooser_item_text(LinkedList* list, ListNode* node, uint16_t flags);
int16_t chooser_type_ahead(KeyCode key, int16_t row, ListBrowser* browser, ListNode** cursor);

// Puts name in place of what follows the last '\', '/' or ':' of path.
// path must have room for the result.
void path_replace_name(const char* name, char* path);
