// The wildcard matcher of the address book search: "?" one character, "*" any
// run, "[...]" a set (with "^" and ranges, members toggled), "+" repeats the
// last literal or set. The whole text must match.
#pragma once

#include <array>
#include <cstdint>

// 256 membership bits: bit (c % 8) of byte (c / 8) stands for byte value c.
using CharSet = std::array<uint8_t, 32>;

// 1 when `text` matches `pattern`, else 0. Both strings are folded to upper
// case in place (a to z and the national letters, as key_upcase folds), so
// pass copies of strings that must stay as they are.
uint16_t match_pattern(char* pattern, char* text);

// Reads the members of a set from *position (the character after "[") up to
// the closing "]" and leaves *position on that "]"; 1 on success. A malformed
// set (no closing "]", a "-" with nothing before it or at the end of the
// pattern) gives 0 and leaves *position where it was, with the members read
// so far in `set`.
int build_set(CharSet* set, const char** position);

// Non-zero when byte value `c` is a member of `set`.
int in_set(const CharSet* set, uint8_t c);
