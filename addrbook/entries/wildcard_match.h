// The wildcard matcher of the address book search: "?" one character, "*" any
// run, "[...]" a set (with "^" and ranges, members toggled), "+" repeats the
// last literal or set. The whole text must match.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// 256 membership bits: bit (c % 8) of byte (c / 8) stands for byte value c.
using CharSet = std::array<uint8_t, 32>;

// 1 when `text` matches `pattern`, else 0. Both strings are folded to upper
// case in place (a to z and the national letters, as key_upcase folds), so
// pass copies of strings that must stay as they are.
uint16_t match_pattern(char* pattern, char* text);

// A pattern folded and read once, for matching it against many texts: the
// search tries one pattern on two names of every entry of the book.
struct CompiledPattern {
  // What a "[" at `offset` in the pattern reads: its members, and where the
  // pattern goes on (on the closing "]", or right after the "[" when the set
  // is malformed). `accepts` answers for a text byte as it stands (1 when its
  // capital is a member), one look-up for the scan after a "*".
  struct SetElement {
    std::size_t offset;
    std::size_t resume;
    CharSet members;
    std::array<uint8_t, 256> accepts;
  };
  const char* pattern = nullptr;  // folded, NUL-terminated; the caller's buffer
  std::size_t length = 0;
  std::vector<SetElement> sets;
  // "*" literal "*" (no wildcard in the literal): found anywhere in a
  // non-empty text. The literal is the pattern from offset 1; `shift` says,
  // for the text byte under the literal's last character, how far the
  // literal may move on (at most 255) without passing over a match.
  bool substring = false;
  std::array<uint8_t, 256> shift;
};

// Folds `pattern` in place as match_pattern does and reads it into
// `compiled`, which points into the buffer: it must outlive the compiled form.
void pattern_compile(CompiledPattern* compiled, char* pattern);

// match_pattern's answer for the compiled pattern and the first `length`
// bytes of `text`, which may hold any bytes but NUL and is read, not folded
// in place (each byte is folded as it is compared).
uint16_t pattern_match(const CompiledPattern& compiled, const char* text, std::size_t length);

// The same answer by the general backtracking path alone, which
// pattern_match shortcuts for a substring pattern: the tests hold the two
// against each other.
uint16_t pattern_match_general(const CompiledPattern& compiled, const char* text, std::size_t length);

// Reads the members of a set from *position (the character after "[") up to
// the closing "]" and leaves *position on that "]"; 1 on success. A malformed
// set (no closing "]", a "-" with nothing before it or at the end of the
// pattern) gives 0 and leaves *position where it was, with the members read
// so far in `set`.
int build_set(CharSet* set, const char** position);

// Non-zero when byte value `c` is a member of `set`.
int in_set(const CharSet* set, uint8_t c);
