// key_read: BIOS keystroke words to KeyCodes, the Alt-X exit and the filter.
#include <stdexcept>

#include "tests/support/headless_fixture.h"

namespace {

using KeyReadTest = HeadlessFixture;

// A BIOS word holds the scan code in its high byte and the character in its low byte.
struct Conversion {
  const char* key;
  uint16_t bios_word;
  KeyCode expected;
};

// A nonzero character is returned alone, whatever the scan code: 0x4C35 gives '5'. With character
// 0 the result is the scan code in the high byte and 0x20 in the low one: Shift-Tab 0x0F00 gives
// 0x0F20, while Tab 0x0F09 gives 9.
const Conversion kConversions[] = {
    {"a", 0x1E61, 0x61},
    {"A", 0x1E41, 0x41},
    {"Ctrl-A", 0x1E01, 0x01},
    {"Enter", 0x1C0D, KEY_ENTER},
    {"Ctrl-Enter", 0x1C0A, KEY_CTRL_ENTER},
    {"Esc", 0x011B, KEY_ESC},
    {"Backspace", 0x0E08, KEY_BACKSPACE},
    {"Tab", 0x0F09, KEY_TAB},
    {"Shift-Tab", 0x0F00, 0x0F20},
    {"F1", 0x3B00, KEY_F1},
    {"F10", 0x4400, KEY_F10},
    {"Shift-F5", 0x5800, KEY_SHIFT_F5},
    {"Alt-D", 0x2000, KEY_ALT_D},
    {"Alt-X", 0x2D00, KEY_ALT_X},
    {"Up", 0x4800, KEY_UP},
    {"Ins", 0x5200, KEY_INS},
    {"Del", 0x5300, KEY_DEL},
    {"Ctrl-Left", 0x7300, KEY_CTRL_LEFT},
    {"Ctrl-Home", 0x7700, KEY_CTRL_HOME},
    {"Ctrl-PgUp", 0x8400, 0x8420},
    {"typed a-umlaut, no scan code", 0x0084, 0x84},
    {"typed no-break space", 0x00FF, 0xFF},
    {"keypad 5 with its scan code", 0x4C35, '5'},
};

TEST_F(KeyReadTest, ConvertsBiosWordsToKeyCodes) {
  for (const auto& c : kConversions) {
    SCOPED_TRACE(c.key);
    headless_push_key(c.bios_word);
    EXPECT_EQ(key_read(), c.expected);
    EXPECT_EQ(headless_keys_left(), 0u);
  }
}

// The same word is read twice: first with the flag clear, when it comes back as a key, then with
// it set, when the read ends the program.
TEST_F(KeyReadTest, AltXIsAnOrdinaryKeyUnlessItExits) {
  headless_push_keys({0x2D00, 0x2D00, 0x1E61});
  EXPECT_EQ(key_read(), KEY_ALT_X);

  alt_x_exits = 1;
  // A try block rather than EXPECT_THROW, because the exit status is checked too.
  try {
    key_read();
    FAIL() << "Alt-X did not end the program";
  } catch (const HeadlessExit& exit) {
    EXPECT_EQ(exit.status, 1);
  }
  // The exit consumed its Alt-X and nothing more; the letter behind it is still queued.
  EXPECT_EQ(headless_keys_left(), 1u);
  // Other keys are unaffected by the flag.
  EXPECT_EQ(key_read(), 'a');
}

KeyCode filter_calls = 0;
// Returning 0 swallows the key, and key_read goes on to the next one; any other value takes the
// place of the key.
KeyCode swallow_a_and_map_f1(KeyCode key) {
  ++filter_calls;
  if (key == 'a') return 0;
  if (key == KEY_F1) return KEY_F10;
  return key;
}

TEST_F(KeyReadTest, FilterSwallowsOrReplacesKeys) {
  filter_calls = 0;
  key_filter = swallow_a_and_map_f1;
  headless_push_keys({0x1E61, 0x1E61, 0x3000, 0x3B00});
  // Both a's are swallowed, so the first key returned is Alt-B.
  EXPECT_EQ(key_read(), 0x30 << 8 | 0x20);
  // One key_read made three filter calls: two swallowed letters and the Alt-B it returned.
  EXPECT_EQ(filter_calls, 3);
  EXPECT_EQ(key_read(), KEY_F10);
}

// The exit is decided before the filter is called, so a filter cannot hold Alt-X back or map it to
// something else.
TEST_F(KeyReadTest, AltXExitsBeforeTheFilterSeesIt) {
  filter_calls = 0;
  key_filter = swallow_a_and_map_f1;
  alt_x_exits = 1;
  headless_push_key(0x2D00);
  EXPECT_THROW(key_read(), HeadlessExit);
  EXPECT_EQ(filter_calls, 0);
}

int ticks_seen = 0;
void count_tick() { ++ticks_seen; }

// key_read waits by polling, which is what keeps the tick hook running: the five ticks of the
// pause take the clock from 100 to 105.
TEST_F(KeyReadTest, WaitsThroughAPauseRunningTheTickHook) {
  ticks_seen = 0;
  tick_hook = count_tick;
  headless_set_ticks(100);
  headless_push_pause(5);
  headless_push_key(0x011B);
  EXPECT_EQ(key_read(), KEY_ESC);
  EXPECT_EQ(host_ticks(), 105u);
  // The first poll sees tick 100 (new against 0), then one per tick.
  EXPECT_EQ(ticks_seen, 5);
}

TEST_F(KeyReadTest, AnEmptyScriptFailsInsteadOfHanging) {
  headless_set_idle_limit(50);
  headless_set_ticks(10);
  EXPECT_THROW(key_read(), std::runtime_error);
  // Fifty idle ticks are allowed and the next one throws: 10 + 51 = 61.
  EXPECT_EQ(host_ticks(), 61u);
  // Taking a key straight from the empty script throws as well, instead of waiting.
  EXPECT_THROW(host_key_take(), std::runtime_error);
}

}  // namespace
