// Message boxes: lines of text shown in a framed box centred on the screen,
// as a notice waiting for a key, a yes/no question, or a box left open while
// the caller works.
#pragma once

#include <cstdint>

#include "ui/lists/container/linked_list.h"
#include "ui/screen/window.h"

// The lines of a box, one MessageLine copied into each node.
using MessageBox = LinkedList;

struct MessageLine {
  const char* text;
  uint16_t attribute;  // attribute word; MSGBOX_CALLER_TEXT is ownership
};

// Set: the text is the caller's and stays. Clear: the line owns a heap copy
// that msgbox_run frees.
constexpr uint16_t MSGBOX_CALLER_TEXT = 0x4000;

// Mode: low four bits the colour style, high four the behaviour.
constexpr uint16_t MSGBOX_STYLE_MASK = 0x0F;
constexpr uint16_t MSGBOX_STYLE_RED = 1;
constexpr uint16_t MSGBOX_STYLE_MAGENTA = 2;
constexpr uint16_t MSGBOX_STYLE_BLUE = 0;
constexpr uint16_t MSGBOX_BEHAVIOUR_MASK = 0xF0;
constexpr uint16_t MSGBOX_QUESTION = 0x10;
constexpr uint16_t MSGBOX_PROMPT = 0x20;     // room for the prompt under the lines
constexpr uint16_t MSGBOX_KEEP_OPEN = 0x40;  // caller closes it with window_close

constexpr int MSGBOX_DEFAULT_MARGIN = 6;
extern const char msgbox_prompt[];  // "(press any key to continue)"

// The one template every box is opened from; msgbox_run rewrites it.
extern WindowTemplate msgbox_template;

void msgbox_init(MessageBox* menu);
// A line that owns a copy of text.
void msgbox_add_line(MessageBox* menu, uint16_t attribute, const char* text);
// A line formatted into 80 bytes (79 characters; longer is cut).
void msgbox_add_printf(MessageBox* menu, uint16_t attribute, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// One line for each text of a null-terminated array, referring to the text.
void msgbox_add_lines(MessageBox* menu, uint16_t attribute, const char* const* texts);
// Shows the box and empties it; 1 or 0 for a question, 0 otherwise.
int msgbox_run(MessageBox* menu, const char* title, uint16_t mode, int margin);
// The texts centred in attr_bright, margin 6.
int msgbox_show_lines(const char* const* texts, const char* title, uint16_t mode);
