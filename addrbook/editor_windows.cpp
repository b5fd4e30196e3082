// sysbook's windows, fields and list browser, and the colours a colour
// display gives the windows.
#include "addrbook/address_book_editor.h"
#include "ui/screen/window.h"
#include "ui/screen/window_colours.h"

namespace {

// Describes the editor's screen as data: where each window lies, which fields are typed into, and
// how the list is browsed. The editing code opens the templates and places text and fields by
// positions inside them, so a changed size has to be matched there. The browser ties the list on
// screen to address_book, with entry_line for its rows and book_key for its keys. Colours are kept
// apart from the templates, in one table that colour_setup hands over.
constexpr uint16_t kShadowZoom = WIN_SHADOW | WIN_ZOOM;
constexpr uint8_t kDoubleFrame = 1;
constexpr uint8_t kSingleFrame = 3;
// The entry form's fields stand out from the form: white on grey while
// edited, black on grey otherwise.
constexpr uint8_t kFormFieldActive = 0x7F;
constexpr uint8_t kFormFieldInactive = 0x70;

// Each attribute holds the background in its high digit and the foreground in the low one: 0x17 is
// light grey on blue, 0x2F bright white on green. The mono values repeat the templates' own 0x07.
const WindowColours kColours[] = {
    {.window = &book_list_window, .mono_frame = 0x07, .mono_text = 0x07, .colour_frame = 0x07, .colour_text = 0x17},
    {.window = &entry_form_window, .mono_frame = 0x07, .mono_text = 0x07, .colour_frame = 0x0F, .colour_text = 0x21},
    {.window = &search_window, .mono_frame = 0x07, .mono_text = 0x07, .colour_frame = 0x2A, .colour_text = 0x2F},
    {.window = &long_name_window, .mono_frame = 0x07, .mono_text = 0x07, .colour_frame = 0x2A, .colour_text = 0x2F},
    {.window = &book_help_window, .mono_frame = 0x07, .mono_text = 0x07, .colour_frame = 0x2F, .colour_text = 0x27},
    {.window = &sort_wait_window, .mono_frame = 0x07, .mono_text = 0x07, .colour_frame = 0x07, .colour_text = 0x17},
};

}  // namespace

// The height is shared out in edit_book: the 13 list rows take rows 2 to 14, and the two hints go
// to height - 2 and height - 1, here 17 and 18. A lower window would push the hints into the list.
WindowTemplate book_list_window = {.col = 30,
                                   .row = 3,
                                   .width = 48,
                                   .height = 19,
                                   .flags = kShadowZoom | 0x07,
                                   .attr = 0x07,
                                   .fill = ' ',
                                   .frame_style = kSingleFrame};
WindowTemplate entry_form_window = {.col = 3,
                                    .row = 6,
                                    .width = 76,
                                    .height = 7,
                                    .flags = kShadowZoom | 0x07,
                                    .attr = 0x07,
                                    .fill = ' ',
                                    .frame_style = kDoubleFrame};
// Covers screen rows 18 to 20, inside the list window's rows 3 to 21, so the upper part of the
// list stays in view.
WindowTemplate search_window = {.col = 19,
                                .row = 18,
                                .width = 42,
                                .height = 3,
                                .flags = 0x07,
                                .attr = 0x07,
                                .fill = ' ',
                                .frame_style = kSingleFrame};
WindowTemplate long_name_window = {.col = 12,
                                   .row = 12,
                                   .width = 55,
                                   .height = 3,
                                   .flags = 0x07,
                                   .attr = 0x07,
                                   .fill = ' ',
                                   .frame_style = kSingleFrame};

// Over the middle of the book list, just wide enough for its text.
WindowTemplate sort_wait_window = {.col = 46,
                                   .row = 11,
                                   .width = 15,
                                   .height = 3,
                                   .flags = 0x07,
                                   .attr = 0x07,
                                   .fill = ' ',
                                   .frame_style = kSingleFrame};

// edit_long_name copies and clears width + 1 bytes, here 49, so width + 1 must never exceed
// HEADER_LONG_NAME_WIDTH, the size of its buffer.
FieldDescriptor long_name_field = {.col = 3, .row = 1, .width = 48, .type = FIELD_TEXT};
// All three start in column 12, one below the other. The widest ends in column 69, within the
// form's 76 columns; FIELD_UPPER is set for the first alone.
FieldDescriptor entry_form_fields[3] = {
    {.col = 12,
     .row = 2,
     .width = 11,
     .type = FIELD_TEXT | FIELD_UPPER,
     .attr_active = kFormFieldActive,
     .attr_inactive = kFormFieldInactive},
    {.col = 12,
     .row = 3,
     .width = 48,
     .type = FIELD_TEXT,
     .attr_active = kFormFieldActive,
     .attr_inactive = kFormFieldInactive},
    {.col = 12,
     .row = 4,
     .width = 58,
     .type = FIELD_TEXT,
     .attr_active = kFormFieldActive,
     .attr_inactive = kFormFieldInactive},
};
FieldDescriptor search_field = {.col = 16, .row = 1, .width = 22, .type = FIELD_TEXT | FIELD_UPPER};

// No idle limit, Esc ends the browse, the library's attributes.
ListBrowser book_browser = {.list = &address_book,
                            .format_line = entry_line,
                            .handle_key = book_key,
                            .col = 4,
                            .row = 2,
                            .width = 41,
                            .rows = 13};

// Passes the whole table at once: a further window needs only its own row in kColours.
void colour_setup() { window_colours_apply(kColours); }
