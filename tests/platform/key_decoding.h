// For the key decoder's tests: the words a whole byte sequence gives.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/terminal/key_decoder.h"

using Words = std::vector<uint16_t>;

// Bytes as a failure message shows them: "1b 5b 41 ".
inline std::string hex(const std::string& bytes) {
  std::string text;
  char buf[4];
  for (const char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02x ", static_cast<unsigned char>(c));
    text += buf;
  }
  return text;
}

inline Words collect(const KeyWords& words) {
  return Words(words.word.begin(), words.word.begin() + static_cast<std::ptrdiff_t>(words.count));
}

// Feeds every byte, then tells the decoder that nothing more came.
inline Words decode(const std::string& bytes, const KeyDecoderConfig& config = {}) {
  KeyDecoder decoder;
  decoder.config = config;
  Words out;
  for (const char c : bytes) {
    const Words got = collect(key_decoder_feed(&decoder, static_cast<uint8_t>(c)));
    out.insert(out.end(), got.begin(), got.end());
  }
  const Words rest = collect(key_decoder_expire(&decoder));
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}
