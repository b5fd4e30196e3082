// The file dialogs: reading bindings from a layout file and writing the
// list, optionally into the user's home mailbox on the file server.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "keylayout/key_definition.h"
#include "keylayout/keyboard_editor.h"
#include "keylayout/netware.h"
#include "ui/input/dialogs/field_editor.h"
#include "ui/input/dialogs/forms.h"
#include "ui/input/dialogs/message_box.h"
#include "ui/input/keys/key_codes.h"
#include "ui/screen/attr_resolve.h"
#include "ui/screen/text_output.h"
#include "ui/screen/video.h"
#include "ui/screen/window.h"

namespace {

// Runs the dialogs that load bindings into the editor's list and save the list to a file. Both
// work on the shared editor_header, so what is typed in the write form changes the header at once.
// Saving goes from the form to a path, which may be moved into the home mailbox, then gets its
// extension fixed, and is written last. A path that does not fit stops the save with a notice
// before anything is written.
constexpr int WRITE_NAME_WIDTH = 30;
constexpr int WRITE_FIELDS = 4;
constexpr int NOTICE_MARGIN = 5;
constexpr uint16_t NOTICE_MODE = MSGBOX_STYLE_RED | MSGBOX_PROMPT;
constexpr uint16_t QUESTION_MODE = MSGBOX_STYLE_MAGENTA | MSGBOX_QUESTION;

const char* const HOME_MAILBOX_QUESTION[] = {
    "Would you like CHORDIX to place this",
    "keyboard definition in your home",
    "mailbox, so you can select it from",
    "within Corvane Mail (Y/N)? ",
    nullptr,
};

// The first two lines are bright and the third, if given, is in the normal attribute; a null third
// leaves it out.
void notice(const char* first, const char* second, const char* third = nullptr) {
  MessageBox box;
  msgbox_init(&box);
  msgbox_add_line(&box, static_cast<uint16_t>(attr_bright | ATTR_CENTRE), first);
  msgbox_add_line(&box, static_cast<uint16_t>(attr_bright | ATTR_CENTRE), second);
  if (third) msgbox_add_line(&box, static_cast<uint16_t>(attr_normal | ATTR_CENTRE), third);
  msgbox_run(&box, nullptr, NOTICE_MODE, NOTICE_MARGIN);
}

void path_too_long() {
  notice("The path in your home mailbox would be too long:", "the definitions were not written.");
}

}  // namespace

// Uses home as the directory when it is not empty, otherwise a mail directory named by the object
// id in hex: id 0x1A and name KEYS give SYS:MAIL/1A/KEYS. On false, out is left untouched.
bool home_mailbox_path(const char* home, uint32_t object_id, const char* name, char* out, std::size_t out_size) {
  char joined[EDITOR_PATH_MAX * 2 + 32];
  int length;
  if (home[0] != '\0') {
    length = std::snprintf(joined, sizeof joined, "%s/%s", home, name);
  } else {
    length = std::snprintf(joined, sizeof joined, "SYS:MAIL/%lX/%s", static_cast<unsigned long>(object_id), name);
  }
  // snprintf returns the length the full text needs, so a cut-off result shows up here as too
  // long. Using >= for the two buffers keeps room for the closing zero.
  if (length < 0 || length > EDITOR_PATH_MAX || static_cast<std::size_t>(length) >= out_size ||
      static_cast<std::size_t>(length) >= sizeof joined) {
    return false;
  }
  std::memcpy(out, joined, static_cast<std::size_t>(length) + 1);
  return true;
}

// Replaces whatever follows the file name's last dot with QLY; a name without a dot is left as it
// is. KEYS.TXT becomes KEYS.QLY, and A.B.C becomes A.B.QLY.
bool layout_extension(char* path, std::size_t out_size) {
  // Only the file name's own dot counts: one in a directory (A.DIR\KEYS, a
  // home mailbox SYS:HOME.DIR/ALICE) would move the file elsewhere.
  char* name = path;
  for (char* p = path; *p; ++p) {
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  }
  char* dot = std::strrchr(name, '.');
  if (!dot) return true;
  const std::size_t keep = static_cast<std::size_t>(dot - path);
  // Five bytes are the new extension and its closing zero. The check matters when the old
  // extension is shorter, since KEYS.Q grows from 6 to 8 characters.
  if (keep + 5 > out_size) return false;
  std::memcpy(dot, ".QLY", 5);
  return true;
}

void read_definitions(LinkedList* list) {
  if (!window_open(read_window)) return;
  window_set_title(" Read which definition file? ");
  // The name is edited in the shared editor_read_name, so Esc has to return before the file is
  // read.
  FieldDescriptor name_field{.col = 2, .row = 1, .width = READ_NAME_WIDTH, .type = FIELD_FILE_NAME | FIELD_UPPER};
  if (field_edit(&name_field, editor_read_name) == KEY_ESC) {
    window_close();
    return;
  }
  // A file that does not open is passed over; the list stays as it was.
  layout_read_noted(editor_read_name, &editor_header, list, list->tail);
  window_close();
}

void write_definitions(LinkedList* list) {
  // A list of one entry or none opens no form and writes nothing.
  if (list->count <= 1) return;
  if (!window_open(write_window)) return;
  window_put_text(2, 2, attr_normal, "File name:");
  window_put_text(2, 3, attr_normal, "Long name:");
  window_put_text(2, 4, attr_normal, "System (R/O) file?");
  window_put_text(2, 5, attr_normal, "Allow 2nd char as ctrl?");

  char name[WRITE_NAME_WIDTH + 1] = {};
  FieldDescriptor fields[WRITE_FIELDS] = {
      {.col = 16, .row = 2, .width = WRITE_NAME_WIDTH, .type = FIELD_FILE_NAME},
      {.col = 16, .row = 3, .width = WRITE_NAME_WIDTH, .type = FIELD_TEXT},
      {.col = 35, .row = 4, .width = 1, .type = FIELD_YES_NO},
      {.col = 35, .row = 5, .width = 1, .type = FIELD_YES_NO},
  };
  // The long name is edited in the header itself: bytes 0-29, byte 30 kept.
  void* storage[WRITE_FIELDS] = {name, editor_header.long_name, &editor_header.system_file,
                                 &editor_header.second_char_as_ctrl};
  for (int i = 0; i < WRITE_FIELDS; ++i) field_format(&fields[i], storage[i]);

  constexpr int count = WRITE_FIELDS + 1;
  int current = 1;
  // Positions 1 to 4 are the fields and 5 is the end of the form. Reaching 5 asks for
  // confirmation, and a refusal goes back to field 1. A position above 5 leaves the loop without
  // the question and counts as cancelled.
  while (current < count) {
    const KeyCode key = field_edit(&fields[current - 1], storage[current - 1]);
    form_step(key, &current, count);
    if (current == count && !confirm_accept(20, 4, 'Y')) current = 1;
  }
  window_close();
  if (current > count) return;  // cancelled; edits to the header stay

  char path[EDITOR_PATH_MAX + 1];
  std::snprintf(path, sizeof path, "%s", name);
  // A name that holds a separator or a colon already says where the file goes, so the mailbox is
  // offered just for bare names, and when there is an object id.
  if (netware_object_id != 0 && !std::strpbrk(name, "\\/:") &&
      msgbox_show_lines(HOME_MAILBOX_QUESTION, nullptr, QUESTION_MODE)) {
    char home[EDITOR_PATH_MAX + 1];
    // The order matters: home must be filled before it is joined with the name. On success path is
    // replaced by the mailbox path, while answering no keeps the typed name.
    if (!user_profile_home_mailbox(user_profile, home, sizeof home) ||
        !home_mailbox_path(home, netware_object_id, name, path, sizeof path)) {
      path_too_long();
      return;
    }
  }
  if (!layout_extension(path, sizeof path)) {
    path_too_long();
    return;
  }
  int error = 0;
  if (!layout_write_checked(path, editor_header, list, list->tail, &error)) {
    // The system's reason below the name: a full disk, no permission, ...
    const bool held = error == EBUSY && *layout_lock_holder();
    // The lock holder's text is shown only for EBUSY and when it is not empty. An error of 0 is
    // reported as EIO, so that a failed write is not explained with the text for success.
    notice("Error writing keyboard definition file", path,
           held ? layout_lock_holder() : std::strerror(error ? error : EIO));
  }
}
