// Message boxes: the lines collected in a list, shown in one shared box
// template centred on the screen.
#include "ui/input/dialogs/message_box.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "ui/input/dialogs/forms.h"
#include "ui/input/keys/keyboard.h"
#include "ui/screen/attr_resolve.h"
#include "ui/screen/text_output.h"
#include "ui/screen/video.h"
#include "ui/screen/window.h"

namespace {

struct BoxStyle {
  uint16_t frame;
  uint8_t text;
};

BoxStyle box_style(uint16_t style) {
  switch (style) {
    case MSGBOX_STYLE_RED:
      return {0x204E, 0x47};
    case MSGBOX_STYLE_MAGENTA:
      return {0x205E, 0x57};
    default:
      return {0x201E, 0x17};
  }
}

constexpr uint16_t MONO_FRAME = 0x0007;
constexpr uint8_t MONO_TEXT = 0x07;

void add_record(MessageBox* menu, const char* text, uint16_t attribute) {
  MessageLine line{text, attribute};
  // A box is a handful of lines: a line that finds no memory is left out
  // rather than told, as the box is how this program tells anything.
  (void)list_append(menu, &line);
}

void free_owned(MessageLine* line) {
  if (!(line->attribute & MSGBOX_CALLER_TEXT)) {
    list_release(const_cast<char*>(line->text));
    line->text = nullptr;
  }
}

}  // namespace

const char msgbox_prompt[] = "(press any key to continue)";

// Placed and sized by msgbox_run for each box.
WindowTemplate msgbox_template = {.col = 1,
                                  .row = 1,
                                  .width = 10,
                                  .height = 5,
                                  .flags = MONO_FRAME,
                                  .attr = MONO_TEXT,
                                  .fill = ' ',
                                  .frame_style = 1};

void msgbox_init(MessageBox* menu) { list_init(menu, static_cast<int16_t>(sizeof(MessageLine)), LIST_COPY, 0); }

void msgbox_add_line(MessageBox* menu, uint16_t attribute, const char* text) {
  const std::size_t n = std::strlen(text);
  // The copy comes from the list's allocator, as the line records do, so a
  // box's memory is accounted for in one place.
  char* copy = static_cast<char*>(list_allocate(n + 1));
  if (!copy) return;
  std::memcpy(copy, text, n + 1);
  const int32_t before = menu->count;
  add_record(menu, copy, static_cast<uint16_t>(attribute & ~MSGBOX_CALLER_TEXT));
  if (menu->count == before) list_release(copy);
}

void msgbox_add_printf(MessageBox* menu, uint16_t attribute, const char* format, ...) {
  char buffer[80];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  msgbox_add_line(menu, attribute, buffer);
}

void msgbox_add_lines(MessageBox* menu, uint16_t attribute, const char* const* texts) {
  for (; *texts; ++texts) add_record(menu, *texts, attribute | MSGBOX_CALLER_TEXT);
}

int msgbox_run(MessageBox* menu, const char* title, uint16_t mode, int margin) {
  if (menu->count == 0) return 0;
  const int n = menu->count;
  int longest = 0;
  for (ListNode* node = menu->head; node; node = node->next) {
    const auto* line = static_cast<const MessageLine*>(node->data);
    const int len = static_cast<int>(std::strlen(line->text));
    if (len > longest) longest = len;
  }
  int height = n + 4;
  if (mode & MSGBOX_PROMPT) {
    height = n + 6;
    const int prompt_len = static_cast<int>(std::strlen(msgbox_prompt));
    if (prompt_len > longest) longest = prompt_len;
  }
  int width = longest + 2 * margin;
  if (monochrome == 0) {
    const BoxStyle style = box_style(mode & MSGBOX_STYLE_MASK);
    msgbox_template.flags = style.frame;
    msgbox_template.attr = style.text;
  } else {
    msgbox_template.flags = MONO_FRAME;
    msgbox_template.attr = MONO_TEXT;
  }
  // Capped before it is kept in the template's byte, so a very long line
  // still gives the widest box.
  if (width > screen_cols - 4) width = screen_cols - 4;
  msgbox_template.width = static_cast<uint8_t>(width);
  msgbox_template.height = static_cast<uint8_t>(height);
  msgbox_template.col = static_cast<uint8_t>((screen_cols - width - 1) / 2);
  msgbox_template.row = static_cast<uint8_t>((screen_rows - height - 1) / 2);

  const bool opened = window_open(msgbox_template) != nullptr;
  if (opened && title) window_set_title(title);
  int i = 0;
  for (ListNode* node = menu->head; node; node = node->next, ++i) {
    auto* line = static_cast<MessageLine*>(node->data);
    if (opened) {
      window_put_text(margin, 2 + i, static_cast<uint16_t>(line->attribute & ~MSGBOX_CALLER_TEXT), line->text);
    }
    free_owned(line);
  }
  list_clear(menu);
  if (!opened) return 0;

  switch (mode & MSGBOX_BEHAVIOUR_MASK) {
    case MSGBOX_QUESTION: {
      const int answer = ask_yes_no(yes_letter);
      window_close();
      return answer;
    }
    case MSGBOX_KEEP_OPEN:
      return 0;
    default:
      window_put_text(1, height - 3, attr_normal | ATTR_CENTRE, msgbox_prompt);
      key_read();
      window_close();
      return 0;
  }
}

int msgbox_show_lines(const char* const* texts, const char* title, uint16_t mode) {
  MessageBox box;
  msgbox_init(&box);
  msgbox_add_lines(&box, attr_bright | ATTR_CENTRE, texts);
  return msgbox_run(&box, title, mode, MSGBOX_DEFAULT_MARGIN);
}
