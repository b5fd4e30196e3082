// The keyboard: bytes from the terminal through the key decoder into a
// buffer of BIOS keystroke words. Waiting happens in poll(), never in a loop
// that spins, and a lone Esc is settled after the decoder's short wait.
#include <linux/kd.h>
#include <linux/keyboard.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/bios/host_keyboard.h"
#include "platform/bios/host_video.h"
#include "platform/process/host_process.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal.h"

namespace {

constexpr int64_t kNsPerMs = 1000000;
// One BIOS tick, the longest host_key_waiting waits before it says no.
constexpr int64_t kTickNs = 54925500;

// Generous, so that pasted text is not cut; the words beyond are dropped
// as a full BIOS buffer drops keys.
constexpr std::size_t kBufferSize = 256;
std::array<uint16_t, kBufferSize> buffer{};
std::size_t buffer_head = 0;
std::size_t buffer_count = 0;

KeyDecoder decoder;
bool decoder_set_up = false;
int64_t last_byte_ns = 0;
// How long the rest of a sequence is waited for: ESCDELAY in milliseconds,
// as ncurses programs take it (a slow link splits sequences), else the
// decoder's short wait.
int64_t esc_wait_ns = KEY_DECODER_WAIT_MS * kNsPerMs;

int64_t esc_delay_ns(const char* text) {
  constexpr long kLongestMs = 10000;
  if (!text || !*text) return KEY_DECODER_WAIT_MS * kNsPerMs;
  char* end = nullptr;
  const long ms = std::strtol(text, &end, 10);
  if (*end != '\0' || ms < 0) return KEY_DECODER_WAIT_MS * kNsPerMs;
  return std::min(ms, kLongestMs) * kNsPerMs;
}

void store(const KeyWords& words) {
  for (std::size_t i = 0; i < words.count; ++i) {
    if (buffer_count == buffer.size()) return;
    buffer[(buffer_head + buffer_count) % buffer.size()] = words.word[i];
    ++buffer_count;
  }
}

// On a virtual console, which string the loaded keymap gives Shift-F1:
// CSI 23 ~ is the kernel's built-in map, anything else the distributions'
// (which is also the guess where the keymap cannot be read, as over ssh).
LinuxKeymap console_keymap(int fd) {
  constexpr unsigned char kF1Keycode = 59;
  struct kbentry entry = {K_SHIFTTAB, kF1Keycode, 0};
  if (ioctl(fd, KDGKBENT, &entry) != 0 || KTYP(entry.kb_value) != KT_FN) return LinuxKeymap::Distribution;
  struct kbsentry strings;
  std::memset(&strings, 0, sizeof strings);
  strings.kb_func = static_cast<unsigned char>(KVAL(entry.kb_value));
  if (ioctl(fd, KDGKBSENT, &strings) != 0) return LinuxKeymap::Distribution;
  strings.kb_string[sizeof strings.kb_string - 1] = 0;
  return std::strcmp(reinterpret_cast<const char*>(strings.kb_string), "\x1b[23~") == 0 ? LinuxKeymap::Kernel
                                                                                        : LinuxKeymap::Distribution;
}

// The terminal's own key strings from its terminfo entry, where it has one.
void add_terminfo_keys(KeyDecoderConfig* config) {
  if (!terminfo_for_term()) return;
  char name[16];
  for (int n = 1; n <= 63; ++n) {
    std::snprintf(name, sizeof name, "kf%d", n);
    if (const char* s = terminfo_string(name)) key_decoder_add_string(config, name, s);
  }
  static const char* const kNames[] = {"kcuu1", "kcud1", "kcuf1", "kcub1", "khome", "kend", "kich1",
                                       "kdch1", "kpp",   "knp",   "kri",   "kind",  "kcbt", "kent"};
  for (const char* cap : kNames) {
    if (const char* s = terminfo_string(cap)) key_decoder_add_string(config, cap, s);
  }
  static const char* const kModified[] = {"kUP", "kDN", "kRIT", "kLFT", "kHOM", "kEND", "kIC", "kDC", "kPRV", "kNXT"};
  for (const char* base : kModified) {
    for (int mod = 1; mod <= 8; ++mod) {
      if (mod == 1) {
        std::snprintf(name, sizeof name, "%s", base);
      } else {
        std::snprintf(name, sizeof name, "%s%d", base, mod);
      }
      if (const char* s = terminfo_string(name)) key_decoder_add_string(config, name, s);
    }
  }
}

void set_up_decoder() {
  if (decoder_set_up) return;
  decoder_set_up = true;
  const char* term = std::getenv("TERM");
  KeyDecoderConfig& config = decoder.config;
  if (text_starts_with(term, "rxvt")) {
    config.family = KeyFamily::Rxvt;
  } else if (text_starts_with(term, "linux")) {
    config.family = KeyFamily::Linux;
    config.keymap = console_keymap(terminal_fd());
  }
  // alacritty sends keypad Enter as LF. tmux does too, but with the
  // application keypad on (which the face asks for) it sends ESC O M.
  config.linefeed_is_enter = text_starts_with(term, "alacritty");
  add_terminfo_keys(&config);
  if (const TerminalCharset* charset = terminal_charset()) {
    config.eight_bit_charset = true;
    config.upper_half = charset->upper_half;
  }
  esc_wait_ns = esc_delay_ns(std::getenv("ESCDELAY"));
  // What was typed while the face waited for the terminal's replies.
  uint8_t early[256];
  const std::size_t n = terminal_take_typeahead(early, sizeof early);
  for (std::size_t i = 0; i < n; ++i) store(key_decoder_feed(&decoder, early[i]));
  if (n > 0) last_byte_ns = terminal_now_ns();
}

uint16_t take() {
  const uint16_t word = buffer[buffer_head];
  buffer_head = (buffer_head + 1) % buffer.size();
  --buffer_count;
  return word;
}

// The one read of the terminal: what it has waiting, at most `size` bytes;
// 0 when nothing came (end of input notes the terminal gone).
std::size_t read_bytes(uint8_t* bytes, std::size_t size) {
  const ssize_t n = read(terminal_fd(), bytes, size);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
  if (n <= 0) {
    terminal_note_gone();  // end of input or a hang-up: stop as asked to
    return 0;
  }
  return static_cast<std::size_t>(n);
}

void read_terminal() {
  uint8_t bytes[256];
  const std::size_t n = read_bytes(bytes, sizeof bytes);
  if (n == 0) return;
  for (std::size_t i = 0; i < n; ++i) store(key_decoder_feed(&decoder, bytes[i]));
  last_byte_ns = terminal_now_ns();
}

// Waits for input for up to `timeout_ns` (negative: as long as it takes)
// and decodes it. Returns when a key is in the buffer, a stop request is
// noted, or the time is up and no sequence is pending: the wait for the rest
// of a sequence always runs to its end, so a lone Esc is settled here.
void wait_for_keys(int64_t timeout_ns) {
  const int64_t deadline = timeout_ns < 0 ? -1 : terminal_now_ns() + timeout_ns;
  for (;;) {
    if (buffer_count > 0 || terminal_stop_noted()) return;
    const int64_t now = terminal_now_ns();
    int64_t wait_ns = deadline < 0 ? -1 : std::max<int64_t>(0, deadline - now);
    if (key_decoder_incomplete(&decoder)) {
      const int64_t rest = last_byte_ns + esc_wait_ns - now;
      if (rest <= 0) {
        store(key_decoder_expire(&decoder));
        continue;
      }
      // Past the deadline (or with none) the rest of the sequence decides.
      wait_ns = wait_ns <= 0 ? rest : std::min(wait_ns, rest);
    } else if (wait_ns == 0) {
      return;
    }
    // Round up, so that the wait never returns a moment early and spins.
    const int timeout_ms = wait_ns < 0 ? -1 : static_cast<int>((wait_ns + kNsPerMs - 1) / kNsPerMs);
    struct pollfd fds[2] = {{terminal_wake_fd(), POLLIN, 0}, {terminal_gone() ? -1 : terminal_fd(), POLLIN, 0}};
    const int ready = poll(fds, 2, timeout_ms);
    if (ready < 0) continue;  // a signal; its note is looked at below
    if (fds[0].revents) {
      terminal_drain_wake();
      host_flush();  // a resize redraws at once, not at the next key
    }
    if (fds[1].revents) read_terminal();
  }
}

}  // namespace

bool terminal_discard_input() {
  constexpr uint8_t kCtrlC = 0x03;
  uint8_t bytes[256];
  const std::size_t n = read_bytes(bytes, sizeof bytes);
  key_decoder_reset(&decoder);
  return n > 0 && std::memchr(bytes, kCtrlC, n) != nullptr;
}

bool host_key_waiting() {
  terminal_open();
  set_up_decoder();
  if (host_service_stop_request()) return true;  // the stop hook gets Esc at once
  host_flush();
  if (buffer_count == 0) wait_for_keys(kTickNs);
  if (host_service_stop_request()) return true;
  return buffer_count > 0;
}

uint16_t host_key_take() {
  terminal_open();
  set_up_decoder();
  for (;;) {
    if (host_service_stop_request()) return HOST_KEY_ESC;
    if (buffer_count > 0) return take();
    host_flush();
    wait_for_keys(-1);
  }
}
