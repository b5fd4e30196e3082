// Letter case in code page 437.
#pragma once

#include <cstdint>

// ---- Letter case in code page 437 -----------------------------------------
// The national case table: the byte at position i of national_lower folds to
// the byte at position i of national_upper (25 letters, then a NUL).
extern const unsigned char national_lower[26];
extern const unsigned char national_upper[26];
// a to z and the national letters to upper case; every other byte unchanged.
uint8_t host_char_upcase(uint8_t c);
