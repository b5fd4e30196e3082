// sysbook's help window (F1 in the list): the keys of the list and of the
// entry form, which the two hint lines under the list cannot all name.
#include "addrbook/address_book_editor.h"
#include "ui/input/keys/keyboard.h"
#include "ui/screen/text_output.h"
#include "ui/screen/window.h"

namespace {

constexpr uint16_t kShadowZoom = WIN_SHADOW | WIN_ZOOM;
constexpr uint8_t kDoubleFrame = 1;

// Key names in the bright half of the window's attribute (\1 toggles it).
const char* const kHelpLines[] = {
    "\1The list\1",
    "  \1Up\1 \1Down\1 \1PgUp\1 \1PgDn\1    move through the list",
    "  \1Enter\1                edit the entry; on \"Add New Entry\": a new entry",
    "  \1Ins\1                  a new entry (the book is then sorted by index)",
    "  \1Ctrl-E\1               edit the entry under the cursor",
    "  \1Del\1                  delete the marked entries (none marked: this one)",
    "  \1Space\1, \1F5\1            mark or unmark the entry under the cursor",
    "  \1Shift-F5\1             invert the marks of all entries",
    "  \1Ctrl-S\1               search indexes and names for a text or a pattern",
    "  \1F3\1                   change the book's long name",
    "  \1Esc\1                  leave; a changed book is saved",
    "  \1Alt-X\1                leave without saving (asked first after a change)",
    "  \1F1\1                   this help",
    "",
    "\1The entry form\1",
    "  \1Enter\1, \1Down\1 / \1Up\1     the next field / the previous field",
    "  \1PgUp\1 / \1PgDn\1          the first field / the last field",
    "  \1Ctrl-Enter\1           accept the entry now (as Enter in the last field)",
    "  \1Esc\1                  cancel; the entry stays as it was",
    "  \1Home\1 \1End\1 \1Left\1 \1Right\1  \1Ins\1 \1Del\1 \1Backspace\1  \1Ctrl-Home\1 \1Ctrl-End\1: edit",
    "  \1Ctrl-V\1, \1Alt-D\1        join the two letters before the cursor: a\" is \x84",
    nullptr,
};

const char kHelpTitle[] = " Address Book Help ";
const char kHelpClose[] = " Any key returns to the list ";

}  // namespace

// Rows 1 to 23 with its shadow on row 24: sysbook leaves row 25 alone.
WindowTemplate book_help_window = {.col = 3,
                                   .row = 1,
                                   .width = 76,
                                   .height = 23,
                                   .flags = kShadowZoom | 0x07,
                                   .attr = 0x07,
                                   .fill = ' ',
                                   .frame_style = kDoubleFrame};

void book_help() {
  if (!window_open(book_help_window)) return;
  window_set_title(kHelpTitle);
  const uint16_t attr = book_help_window.attr;
  window_put_lines(2, 1, attr, kHelpLines);
  window_put_text(1, book_help_window.height - 1, static_cast<uint16_t>(attr | ATTR_CENTRE), kHelpClose);
  key_read();
  window_close();
}
