// The keyboard layout editor: a list of bindings edited on the main screen,
// the pick list of client commands, key capture, and the file dialogs.
#pragma once

#include <cstdint>

#include "keylayout/key_definition.h"
#include "ui/input/keys/key_codes.h"
#include "ui/lists/browser/list_browser.h"
#include "ui/lists/container/linked_list.h"
#include "ui/screen/screen_startup.h"
#include "ui/screen/window.h"

// Program data, alive for the whole run (and after it, until the next start).
// The binding list always ends with its end-of-list entry (eight zero bytes).
extern LinkedList editor_bindings;
extern KeyDefinitionFileHeader editor_header;
constexpr int READ_NAME_WIDTH = 50;
extern char editor_read_name[READ_NAME_WIDTH + 1];
// Copies of COMMAND_TABLE, built on the first use of the pick list.
extern LinkedList function_pick_list;

// Chordix's start-up also asks the video mode (black and white counts as
// monochrome) and takes the BIOS's column count.
constexpr ScreenOptions CHORDIX_SCREEN = {.black_and_white_mode = true, .bios_columns = true};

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
bool home_mailbox_path(const char* home, uint32_t object_id, const char* name, char* out, std::size_t out_size);
// Everything from the last "." of the file name (after the last "\\", "/"
// or ":") on becomes ".QLY"; a name without one is kept. False when that
// would not fit out_size (out unchanged).
bool layout_extension(char* path, std::size_t out_size);

// Layout files shared with other programs. layout_read, noting what the file
// was, with a notice when the file held more than LAYOUT_MAX_BINDINGS.
long layout_read_noted(const char* dos_name, KeyDefinitionFileHeader* header, LinkedList* list, ListNode* before);
// layout_write, but never onto a FIFO or a device (ENOTSUP), and for a
// layout noted in this run that another program changed since, only after
// asking whether to replace the other version (no: written under a numbered
// name beside it). While it writes it holds the layout's lock file, so that
// no other program on any client of the file's server writes it at once; a
// layout whose lock another program holds is not written (EBUSY, and
// layout_lock_holder says who). The reason of a failure goes to `*error`
// when given.
bool layout_write_checked(const char* dos_name, const KeyDefinitionFileHeader& header, const LinkedList* list,
                          const ListNode* stop, int* error = nullptr);
// Who held the lock of the latest layout refused with EBUSY, for the box.
const char* layout_lock_holder();
// Forgets the layouts noted (a new run).
void layout_guard_reset();
