// Terminal bytes to BIOS keystroke words (scan code << 8 | character), as a
// PC keyboard gives them through the BIOS read-key service.
//
// Decodes what the xterm family (tmux, screen, GNOME Terminal, Konsole,
// alacritty, kitty), rxvt and the Linux console send: plain bytes, UTF-8 (as
// its code page 437 byte), CSI and SS3 sequences with their modifier
// parameter, the application keypad, CSI u reports (kitty's keypad keys
// among them) and modifyOtherKeys reports, and Esc as the Alt prefix.
// Keys the BIOS read-key service does not report (F11, F12, Ctrl-Up, Alt with
// a cursor key, ...), characters code page 437 lacks, and unknown or broken
// sequences give no word at all: they are dropped whole.
//
// The decoder is pure: the caller feeds it bytes one at a time. A lone Esc
// may start a sequence, so while key_decoder_incomplete() is true the caller
// waits up to KEY_DECODER_WAIT_MS for more bytes and, when none came, calls
// key_decoder_expire() to settle what is pending (a lone Esc is then Esc).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// How long a caller waits for the rest of a sequence before it gives up.
constexpr int KEY_DECODER_WAIT_MS = 25;
// The longest sequence kept; a longer one is dropped up to its end.
constexpr std::size_t KEY_DECODER_SEQUENCE_MAX = 32;
// The most words one call can give.
constexpr std::size_t KEY_DECODER_WORDS_MAX = 4;

// Where the same bytes mean different keys, the terminal they come from.
enum class KeyFamily : uint8_t {
  // xterm and those that follow it: tmux, screen, VTE, Konsole, kitty,
  // alacritty. CSI 23 ~ and CSI 24 ~ are F11 and F12.
  Xterm,
  // rxvt and urxvt: CSI 23 ~ ... CSI 34 ~ are Shift-F1 ... Shift-F10 (CSI
  // 23 and 24 with Ctrl or Alt, which its F11 and F12 send as well, are
  // dropped); the application keypad's ESC O p ... y and ESC O n are its
  // keypad with NumLock off: Ins, End, Down, ... Del.
  Rxvt,
  // The Linux console: the shifted F-keys depend on the loaded keymap.
  Linux,
};

enum class LinuxKeymap : uint8_t {
  // Debian's console-setup and kbd: Shift-F1 ... Shift-F8 are CSI 25 ~ 26 ~
  // 28 ~ 29 ~ 31 ~ 32 ~ 33 ~ 34 ~, and CSI 23 ~, CSI 24 ~ are F11 and F12.
  Distribution,
  // The kernel's built-in map: as rxvt, CSI 23 ~ ... CSI 34 ~ are
  // Shift-F1 ... Shift-F10.
  Kernel,
};

// A key string from the terminal's terminfo entry, with the word it gives.
constexpr std::size_t KEY_STRING_MAX = 15;
constexpr std::size_t KEY_DECODER_STRINGS_MAX = 192;
struct KeyString {
  std::array<uint8_t, KEY_STRING_MAX> bytes{};
  uint8_t length = 0;
  uint16_t word = 0;
};

struct KeyDecoderConfig {
  KeyFamily family = KeyFamily::Xterm;
  LinuxKeymap keymap = LinuxKeymap::Distribution;  // for KeyFamily::Linux
  // tmux and alacritty send keypad Enter as LF (Ctrl-J): take LF as Enter,
  // not as Ctrl-Enter.
  bool linefeed_is_enter = false;
  // xterm's default (eightBitMeta): Alt sets the eighth bit of the
  // character, so Alt-a arrives as U+00E1. A Latin-1 letter typed as such
  // cannot be told apart from it and becomes the Alt key as well.
  bool meta_sets_eighth_bit = false;
  // A locale whose character set is not UTF-8 (ISO 8859-1, ...): bytes
  // 0x80-0xFF are one character each, the code point given here (0: none).
  bool eight_bit_charset = false;
  std::array<uint32_t, 128> upper_half{};
  // The terminal's own key strings (key_decoder_add_string): they are looked
  // at before the built-in forms.
  std::array<KeyString, KEY_DECODER_STRINGS_MAX> strings{};
  std::size_t string_count = 0;
};

// Adds the string terminfo gives for the key capability `name` (kf1 ...
// kf63, kcuu1, khome, kcbt, kent, ..., and the extended ones such as kUP5 or
// kDC3) as the key it stands for in the configured family: terminfo counts
// F-keys past F12, whose meaning is the family's (xterm: kf13-24 Shift,
// kf25-36 Ctrl, kf49-60 Alt; rxvt and the kernel's console map: kf11-20
// Shift-F1 ... Shift-F10; the distributions' console maps: kf13-20
// Shift-F1 ... Shift-F8). A key the BIOS does not report (F11, Ctrl-Del)
// is taken too, so that its string is dropped whole. Only strings that
// start with Esc are taken, so that no typed character is shadowed. False
// when the string is not taken: a name that is no key, a string too long,
// or no room left.
bool key_decoder_add_string(KeyDecoderConfig* config, const char* name, const char* bytes);

struct KeyDecoder {
  std::array<uint8_t, KEY_DECODER_SEQUENCE_MAX> bytes{};
  std::size_t length = 0;
  // An overlong CSI sequence is being skipped up to its final byte.
  bool skipping = false;
  KeyDecoderConfig config;
};

struct KeyWords {
  std::array<uint16_t, KEY_DECODER_WORDS_MAX> word{};
  std::size_t count = 0;
};

// Forgets any pending bytes; keeps the configuration.
void key_decoder_reset(KeyDecoder* decoder);
// Takes the next byte from the terminal; returns the keys it completes.
KeyWords key_decoder_feed(KeyDecoder* decoder, uint8_t byte);
// True while bytes are held that a following byte could still complete.
[[nodiscard]] bool key_decoder_incomplete(const KeyDecoder* decoder);
// No byte came within the wait: settles what is held (a lone Esc is Esc, Esc
// and one intermediate byte is Alt with that key, anything else is dropped).
KeyWords key_decoder_expire(KeyDecoder* decoder);
