// Any byte stream from the terminal: the decoder never holds more than its
// buffer, every word it gives is one the BIOS read-key service can report,
// and after the wait runs out it is ready for the next key.
//
// Input: a marker byte (each later byte equal to it stands for the wait
// running out instead of being fed), an option byte, then the stream.
#include "platform/terminal/key_decoder.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The highest scan code the read-key service reports (Ctrl-PgUp); F11, F12
// and the other enhanced keys above it are never given.
constexpr uint16_t kHighestScan = 0x84;

void check_words(const KeyWords& words) {
  FUZZ_CHECK(words.count <= KEY_DECODER_WORDS_MAX);
  for (std::size_t i = 0; i < words.count; ++i) {
    const uint16_t word = words.word[i];
    FUZZ_CHECK(word != 0);
    FUZZ_CHECK((word >> 8) <= kHighestScan);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBytes in{data, size};
  const uint8_t marker = in.byte();
  KeyDecoder decoder;
  const uint8_t setup = in.byte();
  decoder.config.family = static_cast<KeyFamily>(setup % 3);
  decoder.config.keymap = (setup & 4) ? LinuxKeymap::Kernel : LinuxKeymap::Distribution;
  decoder.config.linefeed_is_enter = (setup & 8) != 0;
  decoder.config.meta_sets_eighth_bit = (setup & 16) != 0;

  while (in.more()) {
    const uint8_t byte = in.byte();
    if (byte == marker) {
      check_words(key_decoder_expire(&decoder));
      FUZZ_CHECK(!key_decoder_incomplete(&decoder));
    } else {
      check_words(key_decoder_feed(&decoder, byte));
    }
    FUZZ_CHECK(decoder.length <= KEY_DECODER_SEQUENCE_MAX);
  }

  // Whatever the stream left behind, a key typed after the wait is that key.
  check_words(key_decoder_expire(&decoder));
  FUZZ_CHECK(!key_decoder_incomplete(&decoder));
  const KeyWords after = key_decoder_feed(&decoder, 'a');
  FUZZ_CHECK(after.count == 1 && after.word[0] == 0x1E61);
  FUZZ_CHECK(!key_decoder_incomplete(&decoder));
  return 0;
}
