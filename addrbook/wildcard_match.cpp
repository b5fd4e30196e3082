// Wildcard matching for the address book search.
#include "addrbook/wildcard_match.h"

#include "platform/host.h"

#include <array>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

// The one set of the module: every "[" rebuilds it, and only that element
// and a "+" right after it read it. A fresh call at "*" may rebuild it, but
// the caller returns that call's answer without matching further itself.
CharSet match_set;

// What the latest literal or set matched, for "+".
enum class Last { Nothing, Byte, Set };

// The search field folds what is typed with the national case table, so
// the names must fold the same way: "müller" typed finds "Müller". The
// search folds two strings for every entry, so each byte's capital is
// looked up once for the run.
void fold_in_place(char* s) {
  static const std::array<uint8_t, 256> capital = [] {
    std::array<uint8_t, 256> table{};
    for (unsigned c = 0; c < table.size(); ++c) table[c] = host_char_upcase(static_cast<uint8_t>(c));
    return table;
  }();
  for (; *s; ++s) *s = static_cast<char>(capital[static_cast<uint8_t>(*s)]);
}

void toggle(CharSet* set, uint8_t c) { (*set)[c / 8] ^= static_cast<uint8_t>(1u << (c % 8)); }

// The tries at "*" that failed, by pattern and text position. A try starts
// afresh (no last element, and any set it reads it builds itself), so its
// answer depends on the two positions alone; without this record a pattern
// of many asterisks over a long name takes time exponential in their number
// (seconds for each name at eight asterisks). Strings of the sizes the search
// uses fit the record kept inline; longer ones get one from the heap.
constexpr std::size_t kInlineBits = (64 + 1) * (256 + 1);

struct FailedTries {
  const char* pattern;
  const char* text;
  std::size_t row;  // bits per pattern position: the text's length + 1
  uint64_t* bits;
  uint64_t inline_bits[(kInlineBits + 63) / 64];
  std::vector<uint64_t> heap_bits;

  FailedTries(const char* p, const char* t) : pattern(p), text(t) {
    const std::size_t plen = std::strlen(p);
    row = std::strlen(t) + 1;
    const std::size_t words = ((plen + 1) * row + 63) / 64;
    if (words <= std::size(inline_bits)) {
      // Only the part these strings use is cleared: the search calls this
      // twice for every entry of the book.
      bits = inline_bits;
      std::memset(bits, 0, words * sizeof bits[0]);
    } else {
      heap_bits.assign(words, 0);
      bits = heap_bits.data();
    }
  }
  std::size_t index(const char* p, const char* t) const {
    return static_cast<std::size_t>(p - pattern) * row + static_cast<std::size_t>(t - text);
  }
  bool failed(const char* p, const char* t) const {
    const std::size_t i = index(p, t);
    return (bits[i / 64] >> (i % 64)) & 1;
  }
  void note_failure(const char* p, const char* t) {
    const std::size_t i = index(p, t);
    bits[i / 64] |= uint64_t{1} << (i % 64);
  }
};

uint16_t match_here(const char* p, const char* t, FailedTries* tries) {
  Last last = Last::Nothing;
  uint8_t last_byte = 0;
  while (*p) {
    if (!*t) {
      // A repeat needs no further character: the element before it has
      // already matched one, so "A+" takes "A".
      if (*p == '+' && last != Last::Nothing) {
        last = Last::Nothing;
        ++p;
        continue;
      }
      return (p[0] == '*' && p[1] == 0) ? 1 : 0;
    }
    switch (*p) {
      case '*':
        ++p;
        if (!*p) return 1;
        for (const char* from = t; *from; ++from) {
          if (tries->failed(p, from)) continue;
          if (match_here(p, from, tries)) return 1;
          tries->note_failure(p, from);
        }
        return 0;
      case '?':
        break;
      case '[': {
        ++p;
        // A malformed set leaves p right after the "[": its first character
        // was taken by the set, the rest are read as ordinary pattern. (A "["
        // that ends the pattern builds an empty set, so p never steps past
        // the end.)
        build_set(&match_set, &p);
        if (!in_set(&match_set, static_cast<uint8_t>(*t))) return 0;
        last = Last::Set;
        break;
      }
      case '+': {
        if (last == Last::Nothing) return 0;
        while (*t && (last == Last::Set ? in_set(&match_set, static_cast<uint8_t>(*t))
                                        : static_cast<uint8_t>(*t) == last_byte)) {
          ++t;
        }
        --t;  // the common step below lands on the first character left over
        last = Last::Nothing;
        break;
      }
      default:
        if (*p != *t) return 0;
        last = Last::Byte;
        last_byte = static_cast<uint8_t>(*p);
        break;
    }
    ++p;
    ++t;
  }
  return *t ? 0 : 1;
}

}  // namespace

int in_set(const CharSet* set, uint8_t c) { return ((*set)[c / 8] >> (c % 8)) & 1; }

int build_set(CharSet* set, const char** position) {
  const char* p = *position;
  const uint8_t start = *p == '^' ? 0xFF : 0x00;
  set->fill(start);
  // The "^" is not skipped: read as a member it toggles itself out again.
  bool have_previous = false;
  uint8_t previous = 0;
  while (*p != ']') {
    if (!*p) return 0;
    if (*p == '-') {
      if (!have_previous) return 0;
      ++p;
      if (!*p) return 0;
      const uint8_t end = static_cast<uint8_t>(*p);
      for (unsigned c = previous + 1u; c <= end; ++c) toggle(set, static_cast<uint8_t>(c));
      have_previous = false;
    } else {
      previous = static_cast<uint8_t>(*p);
      toggle(set, previous);
      have_previous = true;
    }
    ++p;
  }
  *position = p;
  return 1;
}

uint16_t match_pattern(char* pattern, char* text) {
  fold_in_place(pattern);
  fold_in_place(text);
  FailedTries tries(pattern, text);
  return match_here(pattern, text, &tries);
}
