// SHA-1 over a whole message in memory: the texts hashed here are short.
#include "addrbook/records/sha1.h"

namespace {

// Hashes a whole message in one call: sha1 hands each full 64-byte block to process_block straight
// from the caller's bytes, then a padded copy of what remains. The five words of h carry the state
// from block to block, so the blocks must go through in message order.
uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void process_block(const uint8_t* block, uint32_t h[5]) {
  uint32_t w[80];
  for (int t = 0; t < 16; ++t) {
    w[t] = (uint32_t{block[4 * t]} << 24) | (uint32_t{block[4 * t + 1]} << 16) | (uint32_t{block[4 * t + 2]} << 8) |
           uint32_t{block[4 * t + 3]};
  }
  for (int t = 16; t < 80; ++t) w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
  uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
  for (int t = 0; t < 80; ++t) {
    uint32_t f, k;
    if (t < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (t < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (t < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    const uint32_t temp = rotl(a, 5) + f + e + w[t] + k;
    e = d;
    d = c;
    c = rotl(b, 30);
    b = a;
    a = temp;
  }
  // Adding to the old state, not replacing it, chains this block to those before it.
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
  h[4] += e;
}

}  // namespace

Sha1Digest sha1(std::string_view bytes) {
  uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  std::size_t at = 0;
  for (; at + 64 <= bytes.size(); at += 64) process_block(reinterpret_cast<const uint8_t*>(bytes.data() + at), h);
  // The tail, a 1 bit, zeros and the length in bits: one or two blocks.
  uint8_t tail[128] = {};
  const std::size_t rest = bytes.size() - at;
  for (std::size_t i = 0; i < rest; ++i) tail[i] = static_cast<uint8_t>(bytes[at + i]);
  tail[rest] = 0x80;
  // The 0x80 byte and the 8-byte length take 9 bytes: a rest of 55 just fits one block (55 + 9 =
  // 64), a rest of 56 needs two.
  const std::size_t length = rest + 9 <= 64 ? 64 : 128;
  const uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
  // Big-endian: i = 0 puts the count's lowest byte last.
  for (int i = 0; i < 8; ++i) tail[length - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
  process_block(tail, h);
  if (length == 128) process_block(tail + 64, h);
  Sha1Digest digest;
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(h[i] >> (24 - 8 * j));
  }
  return digest;
}
