// Terminal bytes to BIOS keystroke words (scan code << 8 | character), as a
// PC keyboard gives them through the BIOS read-key service.
//
// Decodes what the xterm family (tmux, screen, GNOME Terminal, Konsole,
// alacritty, kitty), rxvt and the Linux console send: plain bytes, UTF-8 (as
// its code page 437 byte), CSI and SS3 sequences with their modifier
// parameter, CSI u and modifyOtherKeys reports, and Esc as the Alt prefix.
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

struct KeyDecoder {
  std::array<uint8_t, KEY_DECODER_SEQUENCE_MAX> bytes{};
  std::size_t length = 0;
  // An overlong CSI sequence is being skipped up to its final byte.
  bool skipping = false;
  // rxvt and the Linux console send Shift-F1 and Shift-F2 as CSI 23 ~ and
  // CSI 24 ~, which the xterm family uses for F11 and F12.
  bool csi_23_24_are_shift_f1_f2 = false;
};

struct KeyWords {
  std::array<uint16_t, KEY_DECODER_WORDS_MAX> word{};
  std::size_t count = 0;
};

// Forgets any pending bytes; keeps the option.
void key_decoder_reset(KeyDecoder* decoder);
// Takes the next byte from the terminal; returns the keys it completes.
KeyWords key_decoder_feed(KeyDecoder* decoder, uint8_t byte);
// True while bytes are held that a following byte could still complete.
bool key_decoder_incomplete(const KeyDecoder* decoder);
// No byte came within the wait: settles what is held (a lone Esc is Esc, Esc
// and one intermediate byte is Alt with that key, anything else is dropped).
KeyWords key_decoder_expire(KeyDecoder* decoder);
