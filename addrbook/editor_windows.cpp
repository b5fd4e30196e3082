// sysbook's windows, fields and list browser, and the colours a colour
// display gives the windows.
#include "addrbook/address_book_editor.h"
#include "ui/screen/video.h"
#include "ui/screen/window.h"

namespace {

constexpr uint16_t kShadowZoom = WIN_SHADOW | WIN_ZOOM;
constexpr uint8_t kDoubleFrame = 1;
constexpr uint8_t kSingleFrame = 3;

// Frame attribute (low byte of the flags word) and text attribute of one
// window, for a monochrome and for a colour display.
struct WindowColours {
  WindowTemplate* window;
  uint8_t mono_frame, mono_text, colour_frame, colour_text;
};

const WindowColours kColours[] = {
    {&book_list_window, 0x07, 0x07, 0x07, 0x17},
    {&entry_form_window, 0x07, 0x07, 0x0F, 0x21},
    {&search_window, 0x07, 0x07, 0x2A, 0x2F},
    {&long_name_window, 0x07, 0x07, 0x2A, 0x2F},
};

}  // namespace

WindowTemplate book_list_window = {30, 3, 48, 19, kShadowZoom | 0x07, 0x07, ' ', kSingleFrame};
WindowTemplate entry_form_window = {3, 6, 76, 7, kShadowZoom | 0x07, 0x07, ' ', kDoubleFrame};
WindowTemplate search_window = {19, 18, 42, 3, 0x07, 0x07, ' ', kSingleFrame};
WindowTemplate long_name_window = {12, 12, 55, 3, 0x07, 0x07, ' ', kSingleFrame};

FieldDescriptor long_name_field = {3, 1, 48, FIELD_TEXT, nullptr, 0, 0, 0, 0};
FieldDescriptor entry_form_fields[3] = {
    {12, 2, 11, FIELD_TEXT | FIELD_UPPER, nullptr, 0x7F, 0x70, 0, 0},
    {12, 3, 48, FIELD_TEXT, nullptr, 0x7F, 0x70, 0, 0},
    {12, 4, 58, FIELD_TEXT, nullptr, 0x7F, 0x70, 0, 0},
};
FieldDescriptor search_field = {16, 1, 22, FIELD_TEXT | FIELD_UPPER, nullptr, 0, 0, 0, 0};

ListBrowser book_browser = {
    &address_book, entry_line, book_key, 4, 2, 41, 13, 0, nullptr, 0, 0, 0, 0, 0,
};

void colour_setup() {
  for (const WindowColours& c : kColours) {
    const uint8_t frame = monochrome ? c.mono_frame : c.colour_frame;
    c.window->flags = static_cast<uint16_t>((c.window->flags & 0xFF00) | frame);
    c.window->attr = monochrome ? c.mono_text : c.colour_text;
  }
}
