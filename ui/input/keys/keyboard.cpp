// Reading keys: BIOS keystrokes turned into KeyCodes, the idle hooks and the
// seconds counter run while polling, and the yes/no wait.
#include "ui/input/keys/keyboard.h"

#include "platform/host.h"
#include "ui/input/keys/key_case.h"

namespace {

// What a program finds before it sets its own: Y and N answer, Alt-X is an
// ordinary key, no second counted yet. The initializers and keyboard_reset
// both take these; the hooks and the filter start unset.
struct KeyboardSettings {
  uint16_t yes_letter, no_letter, alt_x_exits;
  uint32_t seconds_count;
};
constexpr KeyboardSettings kStart = {.yes_letter = 'Y', .no_letter = 'N', .alt_x_exits = 0, .seconds_count = 0};

}  // namespace

uint16_t yes_letter = kStart.yes_letter;
uint16_t no_letter = kStart.no_letter;
uint16_t alt_x_exits = kStart.alt_x_exits;
uint32_t seconds_count = kStart.seconds_count;
void (*tick_hook)() = nullptr;
void (*second_hook)() = nullptr;
KeyCode (*key_filter)(KeyCode) = nullptr;

namespace {

constexpr uint32_t kTicksPerSecond = 18;

uint32_t last_ticks = 0;
bool second_counted = false;

// Only the hooks need key_poll's clock while nothing is typed. Without them
// the host's own wait for a keystroke blocks until input or a signal comes,
// so an idle program does not wake up at every tick.
bool clock_needed() { return tick_hook != nullptr || second_hook != nullptr; }

}  // namespace

void key_poll_reset() {
  last_ticks = 0;
  second_counted = false;
}

void keyboard_reset() {
  yes_letter = kStart.yes_letter;
  no_letter = kStart.no_letter;
  alt_x_exits = kStart.alt_x_exits;
  seconds_count = kStart.seconds_count;
  tick_hook = nullptr;
  second_hook = nullptr;
  key_filter = nullptr;
  key_poll_reset();
}

int key_poll() {
  const uint32_t ticks = host_ticks();
  // Any change counts as a new tick, so the hook keeps running after the
  // count wraps to 0 at midnight instead of falling silent for a day.
  if (ticks != last_ticks) {
    last_ticks = ticks;
    if (tick_hook) tick_hook();
  }
  if (ticks % kTicksPerSecond != 0) {
    second_counted = false;
  } else if (!second_counted) {
    if (second_hook) second_hook();
    ++seconds_count;
    second_counted = true;
  }
  return host_key_waiting() ? 1 : 0;
}

KeyCode key_read() {
  for (;;) {
    if (clock_needed()) {
      while (!key_poll()) {
      }
    }
    const uint16_t word = host_key_take();
    const KeyCode code = (word & 0xFF) != 0 ? static_cast<KeyCode>(word & 0xFF) : static_cast<KeyCode>(word | 0x20);
    if (alt_x_exits && code == KEY_ALT_X) host_exit(1);
    if (!key_filter) return code;
    const KeyCode filtered = key_filter(code);
    if (filtered != 0) return filtered;
  }
}

int key_yes_no() {
  for (;;) {
    const int key = key_upcase(key_read());
    if (key == yes_letter) return 1;
    if (key == no_letter) return 0;
  }
}
