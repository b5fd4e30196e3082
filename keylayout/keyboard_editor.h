// The keyboard layout editor: a list of bindings edited on the main screen,
// the pick list of client commands, key capture, and the file dialogs.
#pragma once

#include <cstdint>

#include "keylayout/key_definition.h"
#include "ui/lists/linked_list.h"
#include "ui/lists/list_browser.h"
#include "ui/screen/window.h"

// Program data, alive for the whole run (and after it, until the next start).
// The binding list always ends with its end-of-list entry (eight zero bytes).
extern LinkedList editor_bindings;
extern KeyDefinitionFileHeader editor_header;
constexpr int READ_NAME_WIDTH = 50;
extern char editor_read_name[READ_NAME_WIDTH + 1];
// Copies of COMMAND_TABLE, built on the first use of the pick list.
extern LinkedList function_pick_list;

// The windows, in their monochrome colours until start-up patches them.
extern WindowTemplate key_entry_window;
extern WindowTemplate function_window;
extern WindowTemplate help_window;
extern WindowTemplate read_window;
extern WindowTemplate write_window;
extern uint16_t help_text_attr;

// A file name with its directory, as the write dialog builds it.
constexpr int EDITOR_PATH_MAX = 64;

int keyboard_editor_main();
const char* definition_line(LinkedList* list, ListNode* node, uint16_t flags);
int16_t editor_key(KeyCode key, int16_t row, ListBrowser* browser, ListNode** current);
bool select_function(KeyDefinition* definition);
const char* function_line(LinkedList* list, ListNode* node, uint16_t flags);
int16_t function_type_ahead(KeyCode key, int16_t row, ListBrowser* browser, ListNode** current);
bool enter_key_definition(KeyDefinition* definition, bool existing);
void read_definitions(LinkedList* list);
void write_definitions(LinkedList* list);

// The steps of the write dialog that decide the file's name. The home
// mailbox join gives false when the result would not fit EDITOR_PATH_MAX.
bool home_mailbox_path(const char* home, uint32_t object_id, const char* name,
                       char* out, std::size_t out_size);
// Everything from the last "." of the file name (after the last "\\", "/"
// or ":") on becomes ".QLY"; a name without one is kept. False when that
// would not fit out_size (out unchanged).
bool layout_extension(char* path, std::size_t out_size);
