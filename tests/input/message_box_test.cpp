// Message boxes: size and place of the box, its colours, where the lines
// and the prompt go, the three behaviours, and who frees the texts.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/input/dialog_test_support.h"
#include "ui/input/dialogs/message_box.h"
#include "ui/screen/text_output.h"
#include "ui/screen/window_fill.h"

namespace {

using MessageBoxTest = DialogFixture;

// The closing nullptr marks the end, as no count is passed along with the array.
const char* const kHomeMailboxQuestion[] = {"Would you like CHORDIX to place this", "keyboard definition in your home",
                                            "mailbox, so you can select it from", "within Corvane Mail (Y/N)? ",
                                            nullptr};

struct GeometryCase {
  const char* name;
  std::vector<std::string> lines;
  uint16_t mode;
  int margin;
  int col, row, width, height;
};

// The width is the longest visible line plus the margin on both sides, up to 76: 34 + 2 * 6 = 46.
// The height is the number of lines plus 4, and 2 more with the prompt. The columns match (79 -
// width) / 2 rounded down, so 46 gives 16.
TEST_F(MessageBoxTest, SizeAndPlaceOfTheBox) {
  // The 250 character row needs 262 columns before the cap. Cut to a byte first, that would be 6
  // and the cap would never apply.
  const GeometryCase cases[] = {
      {"four lines of at most 34 characters, question", {std::string(34, 'a'), "b", "c", "d"}, 0x12, 6, 16, 8, 46, 8},
      {"delete question", {"Delete this address entry?", "Please press \1Y\1 or \1N\1"}, 0x12, 5, 21, 9, 36, 6},
      {"write error with the prompt", {"Error writing user address file!"}, 0x21, 5, 18, 8, 42, 7},
      {"the prompt widens a short box", {"Hi"}, 0x21, 5, 21, 8, 37, 7},
      {"capped at 76 columns", {std::string(70, 'x')}, 0x00, 6, 1, 9, 76, 5},
      {"capped before it is kept in a byte", {std::string(250, 'x')}, 0x00, 6, 1, 9, 76, 5},
      {"a line longer than the screen", {std::string(300, 'x')}, 0x21, 6, 1, 8, 76, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    key_pictures().clear();
    MessageBox box;
    msgbox_init(&box);
    for (const auto& line : c.lines) msgbox_add_line(&box, attr_normal, line.c_str());
    // One 'y' serves all the modes: it answers the question in mode 0x12 and is simply a key press
    // in the others.
    push_codes({'y'});
    msgbox_run(&box, nullptr, c.mode, c.margin);
    ASSERT_EQ(key_pictures().size(), 1u);
    const KeyPicture& p = picture(0);
    EXPECT_EQ(p.col, c.col);
    EXPECT_EQ(p.row, c.row);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    // The shared template keeps the last box's geometry after the window is closed.
    EXPECT_EQ(msgbox_template.col, c.col);
    EXPECT_EQ(msgbox_template.width, c.width);
    EXPECT_EQ(window_top->below, nullptr);
  }
}

// The marker starts at yes, so Enter alone gives 1 and a Space before it gives 0. Esc is read and
// ignored, which leaves the y to answer.
TEST_F(MessageBoxTest, TheHomeMailboxQuestion) {
  struct Case {
    std::vector<KeyCode> keys;
    int expected;
  } cases[] = {{{KEY_ENTER}, 1}, {{' ', KEY_ENTER}, 0}, {{'n'}, 0}, {{KEY_ESC, 'y'}, 1}};
  for (const auto& c : cases) {
    key_pictures().clear();
    push_codes(c.keys);
    EXPECT_EQ(msgbox_show_lines(kHomeMailboxQuestion, nullptr, 0x12), c.expected);
    EXPECT_EQ(headless_keys_left(), 0u);
  }
  // The log was cleared for each row, so this is the last row's picture, taken before its Esc was
  // read. The width is the longest line's 36 plus 2 * 6.
  const KeyPicture& p = picture(0);
  EXPECT_EQ(p.col, 15);
  EXPECT_EQ(p.row, 8);
  EXPECT_EQ(p.width, 48);
  EXPECT_EQ(p.height, 8);
  // Lines centred on window rows 2 to 5 (0-based screen rows 9 to 12),
  // the answer asked right after the last one.
  const int top = p.row - 1;
  EXPECT_EQ(p.text(15 + (48 - 36) / 2 - 1, top + 2, 36), "Would you like CHORDIX to place this");
  EXPECT_EQ(p.text(15 + (48 - 32) / 2 - 1, top + 3, 32), "keyboard definition in your home");
  // The line is 27 cells long with its closing blank and starts at 15 + 10 - 1 = 24, so the marker
  // begins right behind it at column 51.
  const int last = 15 + (48 - 27) / 2 - 1;
  EXPECT_EQ(p.text(last, top + 5, 30), "within Corvane Mail (Y/N)? [Y]");
  EXPECT_EQ(p.attr(last, top + 5), 0x5F);  // attr_bright on the magenta box
}

// The low digit of the mode picks the colours: 1 is red, 2 magenta, and the other styles tried
// here, 0 and 5, are blue. The low byte of the frame word is the frame's attribute, and its 0x2000
// bit is present just in the rows that expect a shadow.
TEST_F(MessageBoxTest, ColoursByStyleAndMonochrome) {
  struct Case {
    const char* name;
    uint16_t mono;
    uint16_t mode;
    uint16_t frame_word;
    uint8_t text_attr;
  } cases[] = {
      {"style 1 red", 0, 0x21, 0x204E, 0x47},    {"style 2 magenta", 0, 0x12, 0x205E, 0x57},
      {"style 0 blue", 0, 0x20, 0x201E, 0x17},   {"style 5 blue", 0, 0x25, 0x201E, 0x17},
      {"monochrome red", 1, 0x21, 0x0007, 0x07}, {"monochrome magenta", 1, 0x12, 0x0007, 0x07},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    key_pictures().clear();
    monochrome = c.mono;
    // The fill differs from a shadow cell in both character and colour, so an untouched cell
    // cannot pass for a shadow.
    window_fill_char(1, 1, 80 * 25, '#', 0x1F);
    MessageBox box;
    msgbox_init(&box);
    msgbox_add_line(&box, attr_normal, "Some text");
    push_codes({'y'});
    msgbox_run(&box, nullptr, c.mode, 5);
    const KeyPicture& p = picture(0);
    EXPECT_EQ(p.flags, c.frame_word);
    EXPECT_EQ(p.window_attr, c.text_attr);
    const int left = p.col - 1, top = p.row - 1;
    EXPECT_EQ(p.rows[top][left], '\xC9');  // double-line frame
    EXPECT_EQ(p.attr(left, top), c.frame_word & 0xFF);
    EXPECT_EQ(p.attr(left + 1, top + 1), c.text_attr);
    // The shadow falls to the lower left, in colour only.
    const bool shadow = p.rows[top + 1][left - 1] == ' ' && p.attr(left - 1, top + 1) == 0x07;
    EXPECT_EQ(shadow, c.mono == 0);
    if (c.mono) {
      EXPECT_EQ(p.rows[top + 1][left - 1], '#');
    }
  }
}

// A line without a placement flag starts at the margin, ATTR_CENTRE centres it, and ATTR_RIGHT
// sets it against the right frame, ignoring the margin.
TEST_F(MessageBoxTest, LinesPromptAndTitle) {
  window_fill_char(1, 1, 80 * 25, '.', 0x07);
  const ScreenCapture before = screen_capture();
  MessageBox box;
  msgbox_init(&box);
  msgbox_add_line(&box, attr_normal, "Left line");
  msgbox_add_line(&box, attr_normal | ATTR_CENTRE, "Centred");
  msgbox_add_printf(&box, attr_normal | ATTR_RIGHT, "%d right", 42);
  push_codes({KEY_F3});
  EXPECT_EQ(msgbox_run(&box, " Title ", 0x21, 4), 0);
  EXPECT_EQ(headless_keys_left(), 0u);
  const KeyPicture& p = picture(0);
  // Longest is the prompt, 27: width 35, height 9, at column 22, row 8.
  ASSERT_EQ(p.width, 35);
  ASSERT_EQ(p.height, 9);
  const int left = p.col - 1, top = p.row - 1;  // 0-based frame position
  EXPECT_EQ(p.text(left + 4, top + 2, 9), "Left line");
  EXPECT_EQ(p.text(left + 1 + (35 - 7) / 2 - 1, top + 3, 7), "Centred");
  // The frame is in column left + 34, so 8 characters start at left + 26; the ninth cell read is
  // the frame itself.
  EXPECT_EQ(p.text(left + 35 - 1 - 8, top + 4, 9), "42 right\xBA");  // ends at the right frame
  // The three lines take rows top + 2 to top + 4, and one row is left free before the prompt.
  EXPECT_EQ(p.text(left + 1 + (35 - 27) / 2 - 1, top + 6, 27), "(press any key to continue)");
  EXPECT_EQ(p.text(left + 1 + (35 - 7) / 2 - 1, top, 7), " Title ");
  // The box is gone, the screen as it was.
  EXPECT_EQ(window_top->below, nullptr);
  const ScreenCapture after = screen_capture();
  for (int r = 0; r < 25; ++r) EXPECT_EQ(after.rows[r], before.rows[r]) << "row " << r;
}

// With no lines the call returns 0 before opening a window or reading a key, so no key is queued
// here.
TEST_F(MessageBoxTest, AnEmptyBoxShowsNothing) {
  MessageBox box;
  msgbox_init(&box);
  EXPECT_EQ(msgbox_run(&box, "x", 0x12, 6), 0);
  EXPECT_EQ(window_top->below, nullptr);
  EXPECT_TRUE(key_pictures().empty());
}

// In mode 0x41 the call returns with the window open, and the caller must close it. The lines are
// already gone by then, so the box can no longer be used to redraw the text.
TEST_F(MessageBoxTest, KeepOpenLeavesTheBoxForTheCaller) {
  MessageBox box;
  msgbox_init(&box);
  msgbox_add_line(&box, attr_normal, "Working...");
  EXPECT_EQ(msgbox_run(&box, nullptr, 0x41, 6), 0);
  ASSERT_NE(window_top->below, nullptr);
  EXPECT_EQ(window_top->width, 22);
  EXPECT_EQ(box.count, 0);
  window_close();
  EXPECT_EQ(window_top->below, nullptr);
}

// Counts the blocks the list allocator hands out and gets back, and fails
// the allocation numbered fail_at (from 1).
struct Allocations {
  static inline int outstanding = 0;
  static inline int calls = 0;
  static inline int fail_at = 0;
  // calls is raised before it is compared, so the first allocation is number 1 and a fail_at of 0
  // never matches. A refused block is not counted as outstanding.
  static void* allocate(std::size_t bytes) {
    if (++calls == fail_at) return nullptr;
    ++outstanding;
    return std::malloc(bytes);
  }
  // Releasing a null pointer is allowed, as with free, and must not lower the count.
  static void release(void* block) {
    if (block) --outstanding;
    std::free(block);
  }
};

class MessageBoxMemoryTest : public MessageBoxTest {
 protected:
  void SetUp() override {
    MessageBoxTest::SetUp();
    // The counters start from zero before the two hooks are installed, so blocks handed out in an
    // earlier test do not count.
    Allocations::outstanding = Allocations::calls = Allocations::fail_at = 0;
    list_allocate = Allocations::allocate;
    list_release = Allocations::release;
  }
  void TearDown() override {
    list_globals_reset();
    MessageBoxTest::TearDown();
  }
};

// Copied and caller-owned texts are mixed in one list to check that only the copies are freed. If
// a caller's text were released too, the count would end below 0.
TEST_F(MessageBoxMemoryTest, RunningFreesTheCopiesAndLeavesTheCallersTexts) {
  char caller_one[] = "caller one";
  char caller_two[] = "caller two";
  const char* const callers[] = {caller_one, caller_two, nullptr};
  char source[] = "copied text";
  MessageBox box;
  msgbox_init(&box);
  msgbox_add_line(&box, attr_normal, source);
  std::strcpy(source, "CHANGED!!!!");  // the line holds its own copy
  msgbox_add_printf(&box, attr_normal, "number %d", 7);
  msgbox_add_lines(&box, attr_normal, callers);
  // One copied line, one formatted line and the two texts before the nullptr make 4.
  ASSERT_EQ(box.count, 4);
  push_codes({KEY_ENTER});
  msgbox_run(&box, nullptr, 0x21, 6);
  // Running the box also empties it, so the head must be null and not point at a freed node.
  EXPECT_EQ(box.count, 0);
  EXPECT_EQ(box.head, nullptr);
  EXPECT_EQ(Allocations::outstanding, 0);
  EXPECT_STREQ(caller_one, "caller one");
  EXPECT_STREQ(caller_two, "caller two");
  const KeyPicture& p = picture(0);
  const int left = p.col - 1, top = p.row - 1;
  EXPECT_EQ(p.text(left + 6, top + 2, 11), "copied text");
  EXPECT_EQ(p.text(left + 6, top + 3, 8), "number 7");
  EXPECT_EQ(p.text(left + 6, top + 5, 10), "caller two");

  // The box may be filled and run again.
  msgbox_add_line(&box, attr_normal, "again");
  push_codes({KEY_ENTER});
  msgbox_run(&box, nullptr, 0x21, 6);
  EXPECT_EQ(Allocations::outstanding, 0);
}

// Whichever of the three blocks is refused, those already taken for that line must be given back:
// with fail_at 3, its text and its node. The 3 still outstanding belong to the line that was kept.
TEST_F(MessageBoxMemoryTest, ALineThatCannotBeAllocatedIsLeftOut) {
  // A line costs three blocks: its text, the node, the node's record.
  for (int fail_at = 1; fail_at <= 3; ++fail_at) {
    SCOPED_TRACE(fail_at);
    MessageBox box;
    msgbox_init(&box);
    msgbox_add_line(&box, attr_normal, "kept");
    // Counting starts again after the kept line, so fail_at numbers the blocks of the second line
    // only.
    Allocations::calls = 0;
    Allocations::fail_at = fail_at;
    msgbox_add_line(&box, attr_normal, "lost");
    Allocations::fail_at = 0;
    EXPECT_EQ(box.count, 1);
    EXPECT_EQ(Allocations::outstanding, 3);
    push_codes({KEY_ENTER});
    msgbox_run(&box, nullptr, 0x21, 6);
    EXPECT_EQ(Allocations::outstanding, 0);
  }
}

// The formatted text would be 101 characters long; the cut drops the last 21 z's and the
// exclamation mark.
TEST_F(MessageBoxTest, FormattedLinesAreCutTo79Characters) {
  const std::string long_text(100, 'z');
  MessageBox box;
  msgbox_init(&box);
  msgbox_add_printf(&box, attr_normal, "%s!", long_text.c_str());
  ASSERT_EQ(box.count, 1);
  // The line has to be looked at before msgbox_run, which frees it together with its node.
  const auto* line = static_cast<const MessageLine*>(box.head->data);
  EXPECT_EQ(std::string(line->text), std::string(79, 'z'));
  // Without this flag the text belongs to the box, which must free it when it is run.
  EXPECT_EQ(line->attribute & MSGBOX_CALLER_TEXT, 0);
  push_codes({KEY_ENTER});
  msgbox_run(&box, nullptr, 0x21, 6);
}

}  // namespace
