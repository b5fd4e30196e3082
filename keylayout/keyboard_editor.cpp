// The layout editor's start-up, main screen and main list.
#include "keylayout/keyboard_editor.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "keylayout/key_tables.h"
#include "keylayout/key_text.h"
#include "keylayout/netware.h"
#include "platform/host.h"
#include "ui/input/dialogs/forms.h"
#include "ui/input/dialogs/menu.h"
#include "ui/input/keys/keyboard.h"
#include "ui/screen/attr_resolve.h"
#include "ui/screen/screen_shutdown.h"
#include "ui/screen/screen_startup.h"
#include "ui/screen/text_output.h"
#include "ui/screen/video.h"
#include "ui/screen/window.h"
#include "ui/screen/window_colours.h"
#include "ui/screen/window_fill.h"
#include "ui/screen/window_frames.h"

// Runs the layout editor: it prepares the screen and an empty layout, then hands control to
// list_browse until the user leaves. The browser calls definition_line to draw a row and
// editor_key to act on a key, and editor_key opens the entry window, the help or the file menu.
// All of them work on one list whose last node is a record with command 0. That end-of-list record
// must stay at the tail, since insertions are placed by it and the cursor can rest on it when
// there are no bindings.
LinkedList editor_bindings = {};
KeyDefinitionFileHeader editor_header = {};
char editor_read_name[READ_NAME_WIDTH + 1] = {};

namespace {

// A template's flags word holds the window flags in its high byte and the frame attribute in its
// low byte, hence the 0x07 combined with these flags below.
constexpr uint16_t SHADOW_STILL = WIN_SHADOW | WIN_NO_ANIMATION;
constexpr uint8_t SINGLE_LINE = 3;

}  // namespace

WindowTemplate key_entry_window = {.col = 16,
                                   .row = 6,
                                   .width = 50,
                                   .height = 11,
                                   .flags = SHADOW_STILL | 0x07,
                                   .attr = 0x07,
                                   .fill = ' ',
                                   .frame_style = SINGLE_LINE};
WindowTemplate function_window = {.col = 20,
                                  .row = 5,
                                  .width = 40,
                                  .height = 17,
                                  .flags = SHADOW_STILL | 0x07,
                                  .attr = 0x07,
                                  .fill = ' ',
                                  .frame_style = SINGLE_LINE};
WindowTemplate help_window = {.col = 2,
                              .row = 4,
                              .width = 78,
                              .height = 15,
                              .flags = WIN_NO_ANIMATION | 0x07,
                              .attr = 0x07,
                              .fill = ' ',
                              .frame_style = SINGLE_LINE};
WindowTemplate read_window = {.col = 14,
                              .row = 12,
                              .width = 56,
                              .height = 3,
                              .flags = SHADOW_STILL | 0x07,
                              .attr = 0x07,
                              .fill = ' ',
                              .frame_style = SINGLE_LINE};
WindowTemplate write_window = {.col = 15,
                               .row = 11,
                               .width = 50,
                               .height = 8,
                               .flags = SHADOW_STILL | 0x07,
                               .attr = 0x07,
                               .fill = ' ',
                               .frame_style = SINGLE_LINE};
uint16_t help_text_attr = 7;

namespace {

constexpr uint16_t COLOUR_WINDOW_ATTR = 0x17;

// What a colour screen changes; the file dialogs' windows keep their
// monochrome colours.
const WindowColours COLOURS[] = {
    {.window = &key_entry_window, .mono_frame = 0x07, .mono_text = 0x07, .colour_frame = 0x1E, .colour_text = 0x17},
    {.window = &function_window, .mono_frame = 0x07, .mono_text = 0x07, .colour_frame = 0x1E, .colour_text = 0x17},
    {.window = &help_window, .mono_frame = 0x07, .mono_text = 0x07, .colour_frame = 0x2F, .colour_text = 0x27},
};

void set_colours() {
  window_colours_apply(COLOURS);
  // A foreground without a background of its own: the help window's shows.
  help_text_attr = monochrome ? 7 : 1;
  if (monochrome) return;
  std_window_attr = COLOUR_WINDOW_ATTR;
  window_top->attr = COLOUR_WINDOW_ATTR;
}

// The globals are cleared first so that a run without a network connection, which returns early,
// does not keep the identity or profile of a previous run.
void ask_network_identity() {
  netware_connection = 0;
  netware_object_id = 0;
  std::memset(&user_profile, 0, sizeof user_profile);
  netware_connection = netware_connection_number();
  if (netware_connection == 0) return;
  char name[NETWARE_NAME_SIZE];
  uint16_t type = 0;
  uint8_t login_time[NETWARE_LOGIN_TIME_SIZE];
  // A failure leaves the object ID 0, and the home mailbox is never offered.
  netware_connection_info(netware_connection, name, &type, &netware_object_id, login_time);
  read_user_profile();
}

// A run of one character; window_put_text stops short of column 80 on the
// bare screen, so the frame joins go this way.
void put_char(int col, int row, uint8_t ch, uint16_t attr) { window_fill_char(col, row, 1, ch, attr); }

void draw_divider(int row) {
  // The line is drawn across columns 1 to 79 first; the left join then overwrites column 1, and
  // the right join goes into column 80, which the line does not reach.
  window_fill_char(1, row, 79, 0xC4, attr_normal);
  put_char(1, row, 0xC3, attr_normal);
  put_char(80, row, 0xB4, attr_normal);
}

void draw_main_screen() {
  window_frame(1, 1, 79, 24, 7);
  window_put_text(1, 1, static_cast<uint16_t>(attr_bright | ATTR_CENTRE), " Corvane Mail Keyboard Editor ");
  window_put_text(3, 2, attr_normal, "Activating keys                     Function");
  draw_divider(3);
  draw_divider(19);
  window_put_text(5, 21, attr_normal, "<Ins>: add a key definition   <Del>: Delete a definition   <F10>: File");
  window_put_text(5, 22, attr_normal, "You may have multiple keys for a command. Don't forget the basics (the");
  window_put_text(5, 23, attr_normal, "arrow keys for instance). Press <Esc> to exit.");
}

const char* const HELP_LINES[] = {
    "Use CHORDIX to design alternative keyboard layouts for Corvane Mail v2.1c",
    "",
    "Press <Ins> to define a command. Select a command from the list, and",
    "press <Enter> a window will open prompting you for the keystroke(s)",
    "which will activate that command. You can have up to three keystrokes",
    "for any command, and can have multiple definitions for the same command.",
    "",
    "There are no defaults: if you do not include a definition for a command,",
    "that command will \1not\1 be accessible at all!",
    "",
    "Press <F10> for commands to save and load keyboards.",
    nullptr,
};

void show_help() {
  if (!window_open(help_window)) return;
  window_set_title(" Keyboard Editor Help ");
  window_put_lines(3, 2, help_text_attr, HELP_LINES);
  key_read();
  window_close();
}

// Copies of a built-in set go before the end-of-list entry, in table order.
template <std::size_t N>
void add_set(LinkedList* list, const std::array<KeyDefinition, N>& set, ListNode** current) {
  // Inserting before the tail each time keeps the table order and leaves the end-of-list record
  // last. Existing bindings are neither removed nor compared, so adding a set twice lists it
  // twice. If an insert fails, the records already added stay.
  for (const KeyDefinition& definition : set) {
    if (!list_insert(list, list->tail, &definition)) break;
  }
  *current = list->head;
}

void file_menu(LinkedList* list, ListNode** current) {
  MenuItem items[] = {
      {.letter = 'B', .value = 0, .text = "add \1B\1asic definitions"},
      {.letter = 'L', .value = 1, .text = "\1L\1oad default configuration"},
      {.letter = 'R', .value = 2, .text = "\1R\1ead definitions from file"},
      {.letter = 'W', .value = 3, .text = "\1W\1rite definitions to file "},
  };
  // No callbacks, flags 0, the first item current, the default attributes.
  Menu menu{.count = std::size(items)};
  switch (menu_popup(25, 10, attr_normal, &menu, items)) {
    case 'B':
      add_set(list, BASIC_DEFINITIONS, current);
      break;
    case 'L':
      add_set(list, DEFAULT_CONFIGURATION, current);
      break;
    case 'R':
      read_definitions(list);
      break;
    case 'W':
      write_definitions(list);
      break;
    default:
      break;
  }
}

// The frame character is put back when there is nothing more in that direction, which removes an
// arrow left from an earlier scroll position.
void scroll_mark(int row, bool more, uint8_t arrow) {
  if (more) {
    put_char(1, row, arrow, attr_bright);
  } else {
    put_char(1, row, 0xB3, attr_normal);
  }
}

}  // namespace

const char* definition_line(LinkedList* list, ListNode* node, uint16_t flags) {
  static char line[80];
  const auto* definition = static_cast<const KeyDefinition*>(list_element(list, node));
  if (definition->command == 0) {
    std::memset(line, 0xC4, 27);
    std::memcpy(line + 27, "<     End of list     >", 23);
    std::memset(line + 50, 0xC4, 26);
    line[76] = '\0';
  } else {
    // key_sequence_text's buffer is read before command_name is asked.
    std::snprintf(line, sizeof line, "%-35.35s %-40.40s", key_sequence_text(*definition), command_name(*definition));
  }
  // The scroll marks stand on the screen frame beside the first and last row.
  if (flags & LIST_LINE_TOP) scroll_mark(4, node->prev != nullptr, 0x1E);
  if (flags & LIST_LINE_BOTTOM) scroll_mark(window_top->height - 7, node->next != nullptr, 0x1F);
  return line;
}

int16_t editor_key(KeyCode key, int16_t /*row*/, ListBrowser* browser, ListNode** current) {
  LinkedList* list = browser->list;
  switch (key) {
    case KEY_ESC:
      if (list->count > 1 && !confirm_quit()) break;
      // Unsaved bindings are not written.
      screen_shutdown();
      host_exit(0);
    case KEY_ENTER:
      if (*current != list->tail) {
        enter_key_definition(static_cast<KeyDefinition*>(list_element(list, *current)), true);
      }
      break;
    case KEY_F1:
      show_help();
      break;
    case KEY_F10:
    case KEY_ALT_F:  // for terminals that keep F10 for their own menu
      file_menu(list, current);
      break;
    case KEY_INS: {
      KeyDefinition definition{};
      if (enter_key_definition(&definition, false) && list_insert(list, list->head, &definition)) {
        *current = list->head;
      }
      break;
    }
    case KEY_DEL:
      if (*current != list->tail) *current = list_delete(list, *current);
      break;
    default:
      break;
  }
  return 0;
}

int keyboard_editor_main() {
  layout_guard_reset();
  ask_network_identity();
  screen_init(CHORDIX_SCREEN);
  set_colours();
  screen_clear();
  set_frame_style(SINGLE_LINE);
  draw_main_screen();

  // A new run starts with an empty layout.
  list_clear(&editor_bindings);
  list_init(&editor_bindings, static_cast<int16_t>(sizeof(KeyDefinition)), LIST_COPY, 0);
  const KeyDefinition end_of_list{};
  // The end-of-list row, the first node of a fresh run: the editor tells no
  // memory running out, here as nowhere else.
  (void)list_append(&editor_bindings, &end_of_list);
  std::memset(&editor_header, 0, sizeof editor_header);
  editor_read_name[0] = '\0';

  // Ctrl-Enter would end the browse: the editor would quit past the Esc
  // question, or a fresh browse would lose the cursor's place. It goes to
  // editor_key instead, which takes no notice of it.
  ListBrowser browser{.list = &editor_bindings,
                      .format_line = definition_line,
                      .handle_key = editor_key,
                      .col = 3,
                      .row = 4,
                      .width = 76,
                      .rows = 15,
                      .options = LIST_ESC_TO_KEY | LIST_CTRL_ENTER_TO_KEY};
  list_browse(&browser);
  screen_shutdown();
  return 0;
}
