// Wildcard matching for the address book search.
#include "addrbook/entries/wildcard_match.h"

#include "platform/names/host_letter_case.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

// What the latest literal or set matched, for "+".
enum class Last { Nothing, Byte, Set };

using CaseTable = std::array<uint8_t, 256>;

// The search field folds what is typed with the national case table, so
// the names must fold the same way: "müller" typed finds "Müller". The
// search folds every byte of two names of each entry, so each byte's
// capital is looked up once for the run.
const CaseTable& capitals() {
  static const CaseTable table = [] {
    CaseTable t{};
    for (unsigned c = 0; c < t.size(); ++c) t[c] = host_char_upcase(static_cast<uint8_t>(c));
    return t;
  }();
  return table;
}

void fold_in_place(char* s) {
  const CaseTable& capital = capitals();
  for (; *s; ++s) *s = static_cast<char>(capital[static_cast<uint8_t>(*s)]);
}

void toggle(CharSet* set, uint8_t c) { (*set)[c / 8] ^= static_cast<uint8_t>(1u << (c % 8)); }

// The tries at "*" that failed, by pattern and text position: bit
// (pattern offset) x (the text's length + 1) + (text offset). A try starts
// afresh (no last element, and any set it reads is its own), so its answer
// depends on the two positions alone; without this record a pattern of many
// asterisks over a long name takes time exponential in their number
// (seconds for each name at eight asterisks). Strings of the sizes the search
// uses fit the record kept inline; longer ones get one from the heap.
constexpr std::size_t kInlineBits = (64 + 1) * (256 + 1);

struct FailedTries {
  std::size_t row;  // bits per pattern position
  uint64_t* bits;
  uint64_t inline_bits[(kInlineBits + 63) / 64];
  std::vector<uint64_t> heap_bits;

  FailedTries(std::size_t pattern_length, std::size_t text_length) : row(text_length + 1) {
    const std::size_t words = ((pattern_length + 1) * row + 63) / 64;
    if (words <= std::size(inline_bits)) {
      // Only the part these strings use is cleared: the search asks for a
      // record for two names of every entry.
      bits = inline_bits;
      std::memset(bits, 0, words * sizeof bits[0]);
    } else {
      heap_bits.assign(words, 0);
      bits = heap_bits.data();
    }
  }
};

// One match of a compiled pattern against one text, read in place and
// folded byte by byte.
struct Match {
  const CompiledPattern& compiled;
  const uint8_t* pattern;
  const uint8_t* text;
  const uint8_t* end;
  const CaseTable& capital;
  FailedTries tries;

  const CompiledPattern::SetElement& set_at(const uint8_t* p) const {
    const std::size_t offset = static_cast<std::size_t>(p - pattern);
    for (const CompiledPattern::SetElement& s : compiled.sets) {
      if (s.offset == offset) return s;
    }
    return compiled.sets.front();  // every "[" has its element
  }

  uint16_t here(const uint8_t* p, const uint8_t* t);
  uint16_t after_star(const uint8_t* p, const uint8_t* t);

  template <class FirstAccepts>
  uint16_t try_from_each(const uint8_t* p, const uint8_t* t, FirstAccepts first_accepts) {
    uint64_t* const failed = tries.bits;
    std::size_t bit = static_cast<std::size_t>(p - pattern) * tries.row + static_cast<std::size_t>(t - text);
    for (const uint8_t* from = t; from != end; ++from, ++bit) {
      if (!first_accepts(*from)) continue;
      if ((failed[bit / 64] >> (bit % 64)) & 1) continue;
      if (here(p, from)) return 1;
      failed[bit / 64] |= uint64_t{1} << (bit % 64);
    }
    return 0;
  }
};

uint16_t Match::here(const uint8_t* p, const uint8_t* t) {
  Last last = Last::Nothing;
  uint8_t last_byte = 0;
  const uint8_t* last_set = nullptr;  // the set's `accepts`
  while (*p) {
    if (t == end) {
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
        return after_star(p + 1, t);
      case '?':
        break;
      case '[': {
        // A malformed set resumes right after the "[": its first character
        // was taken by the set, the rest are read as ordinary pattern. (A "["
        // that ends the pattern has an empty set, so p never steps past the
        // end.)
        const CompiledPattern::SetElement& set = set_at(p);
        p = pattern + set.resume;
        if (!set.accepts[*t]) return 0;
        last = Last::Set;
        last_set = set.accepts.data();
        break;
      }
      case '+': {
        if (last == Last::Nothing) return 0;
        while (t != end && (last == Last::Set ? last_set[*t] : capital[*t] == last_byte)) {
          ++t;
        }
        --t;  // the common step below lands on the first character left over
        last = Last::Nothing;
        break;
      }
      default:
        if (*p != capital[*t]) return 0;
        last = Last::Byte;
        last_byte = *p;
        break;
    }
    ++p;
    ++t;
  }
  return t == end ? 1 : 0;
}

// The rest of the pattern from p, tried from every position of the text
// from t on (not its empty end). A position whose character the first
// element refuses is passed over without a try: the try would fail on it.
uint16_t Match::after_star(const uint8_t* p, const uint8_t* t) {
  if (!*p) return 1;
  switch (*p) {
    case '+':
      return 0;  // a "+" right after "*" has nothing to repeat
    case '*':
    case '?':
      return try_from_each(p, t, [](uint8_t) { return true; });
    case '[': {
      const uint8_t* accepts = set_at(p).accepts.data();
      return try_from_each(p, t, [accepts](uint8_t b) { return accepts[b] != 0; });
    }
    default: {
      const uint8_t literal = *p;
      return try_from_each(p, t, [this, literal](uint8_t b) { return capital[b] == literal; });
    }
  }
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

void pattern_compile(CompiledPattern* compiled, char* pattern) {
  fold_in_place(pattern);
  compiled->pattern = pattern;
  compiled->length = std::strlen(pattern);
  compiled->sets.clear();
  // Every "[" the matcher can reach, also one inside another set: a
  // malformed set goes on with the characters after its "[".
  for (const char* open = std::strchr(pattern, '['); open; open = std::strchr(open + 1, '[')) {
    CompiledPattern::SetElement set{};
    set.offset = static_cast<std::size_t>(open - pattern);
    const char* p = open + 1;
    build_set(&set.members, &p);
    set.resume = static_cast<std::size_t>(p - pattern);
    const CaseTable& capital = capitals();
    for (unsigned c = 0; c < set.accepts.size(); ++c) {
      set.accepts[c] = static_cast<uint8_t>(in_set(&set.members, capital[c]));
    }
    compiled->sets.push_back(set);
  }
  const std::size_t n = compiled->length;
  compiled->substring = n >= 2 && pattern[0] == '*' && pattern[n - 1] == '*' &&
                        std::strcspn(pattern + 1, "*?[+") == n - 2;
  if (compiled->substring && n > 2) {
    // The literal slides along the text by the last character it covers
    // (Horspool): by the distance from that character's last place in the
    // literal before its end, or by the whole literal.
    const auto* literal = reinterpret_cast<const uint8_t*>(pattern) + 1;
    const std::size_t m = n - 2;
    const CaseTable& capital = capitals();
    std::array<std::size_t, 256> by_capital;
    by_capital.fill(m);
    for (std::size_t k = 0; k + 1 < m; ++k) by_capital[literal[k]] = m - 1 - k;
    for (unsigned b = 0; b < compiled->shift.size(); ++b) {
      compiled->shift[b] = static_cast<uint8_t>(std::min<std::size_t>(by_capital[capital[b]], 255));
    }
  }
}

uint16_t pattern_match_general(const CompiledPattern& compiled, const char* text, std::size_t length) {
  const auto* p = reinterpret_cast<const uint8_t*>(compiled.pattern);
  const auto* t = reinterpret_cast<const uint8_t*>(text);
  Match match{compiled, p, t, t + length, capitals(), FailedTries(compiled.length, length)};
  return match.here(p, t);
}

uint16_t pattern_match(const CompiledPattern& compiled, const char* text, std::size_t length) {
  if (!compiled.substring) return pattern_match_general(compiled, text, length);
  // "*" tries every position but the empty end, so even an empty literal
  // needs a character; a literal ending at the end meets the last "*" there.
  if (length == 0) return 0;
  const auto* literal = reinterpret_cast<const uint8_t*>(compiled.pattern) + 1;
  const std::size_t n = compiled.length - 2;
  if (n > length) return 0;
  if (n == 0) return 1;
  const auto* t = reinterpret_cast<const uint8_t*>(text);
  const CaseTable& capital = capitals();
  for (std::size_t from = 0; from + n <= length; from += compiled.shift[t[from + n - 1]]) {
    std::size_t i = n;
    while (capital[t[from + i - 1]] == literal[i - 1]) {
      if (--i == 0) return 1;
    }
  }
  return 0;
}

uint16_t match_pattern(char* pattern, char* text) {
  CompiledPattern compiled;
  pattern_compile(&compiled, pattern);
  fold_in_place(text);
  return pattern_match(compiled, text, std::strlen(text));
}
