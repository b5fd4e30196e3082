// Upper case of code page 437 bytes: a to z and the national letters.
// Kept in the host layer so that everything that folds a name or a text
// (keys, the address book search, file names) folds it the same way.
#include "platform/names/host_letter_case.h"

// Letters that have a capital keep their accent; the others lose it.
// clang-format off
const unsigned char national_lower[26] = {
    0x84, 0x82, 0x94, 0x81, 0x8A, 0xA4, 0x87, 0x8C, 0x86, 0x85, 0xA0, 0x91, 0x88,
    0x83, 0x89, 0x8B, 0x8D, 0x93, 0x95, 0x96, 0x97, 0x98, 0xA1, 0xA2, 0xA3, 0x00};
const unsigned char national_upper[26] = {
    0x8E, 0x90, 0x99, 0x9A, 0x45, 0xA5, 0x80, 0x49, 0x8F, 0x41, 0x41, 0x92, 0x45,
    0x41, 0x45, 0x49, 0x49, 0x4F, 0x4F, 0x55, 0x55, 0x59, 0x49, 0x4F, 0x55, 0x00};
// clang-format on

namespace {
constexpr int kNationalLetters = 25;
}

uint8_t host_char_upcase(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - ('a' - 'A'));
  if (c < 0x80) return c;
  // Only the 25 letters are searched: the terminating 0 is no letter.
  for (int i = 0; i < kNationalLetters; ++i) {
    if (national_lower[i] == c) return national_upper[i];
  }
  return c;
}
