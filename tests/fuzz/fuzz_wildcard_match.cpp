// Any pattern against any text of up to 49 bytes: the matcher ends with 0
// or 1, folds both strings as it says, gives the same answer twice, matches
// a pattern without wildcards only against itself; every set it can meet
// is read within its pattern. The compiled pattern, reading the text where
// it lies, answers the same by its shortcut and by its general path, and a
// plain text between asterisks is a folded substring of a non-empty text.
//
// Input: the text's length (modulo 50), the text, then the pattern; each
// string ends early at a NUL, as a C string does.
#include <algorithm>
#include <cstring>
#include <string>

#include "addrbook/entries/wildcard_match.h"
#include "tests/fuzz/fuzz_support.h"
#include "ui/input/keys/key_case.h"

namespace {

constexpr std::size_t kLongestText = 49;

// The matcher folds as the keyboard does, national letters included.
std::string folded(std::string s) {
  for (char& c : s) c = static_cast<char>(key_upcase(static_cast<unsigned char>(c)));
  return s;
}

uint16_t match(const std::string& pattern, const std::string& text) {
  std::string p = pattern, t = text;
  const uint16_t result = match_pattern(p.data(), t.data());
  FUZZ_CHECK(result == 0 || result == 1);
  FUZZ_CHECK(p == folded(pattern));
  FUZZ_CHECK(t == folded(text));
  return result;
}

// The search's way: compiled once, the text not folded in place.
uint16_t match_compiled(const std::string& pattern, const std::string& text) {
  std::string p = pattern;
  CompiledPattern compiled;
  pattern_compile(&compiled, p.data());
  FUZZ_CHECK(p == folded(pattern));
  const uint16_t result = pattern_match(compiled, text.data(), text.size());
  FUZZ_CHECK(pattern_match_general(compiled, text.data(), text.size()) == result);
  return result;
}

void check_sets(const std::string& pattern) {
  const char* const begin = pattern.c_str();
  const char* const end = begin + pattern.size();
  for (const char* open = std::strchr(begin, '['); open; open = std::strchr(open + 1, '[')) {
    const char* position = open + 1;
    CharSet set;
    if (build_set(&set, &position)) {
      FUZZ_CHECK(position < end && *position == ']');
      // Without ranges every member named an odd number of times is in.
      const std::string members(open + 1, position);
      if (members.find('-') == std::string::npos) {
        const bool negated = !members.empty() && members[0] == '^';
        for (unsigned c = 1; c < 256; ++c) {
          std::size_t named = 0;
          for (char m : members) named += static_cast<unsigned char>(m) == c;
          FUZZ_CHECK(in_set(&set, static_cast<uint8_t>(c)) == ((named % 2 == 1) != negated ? 1 : 0));
        }
      }
    } else {
      FUZZ_CHECK(position == open + 1);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::size_t text_length = std::min<std::size_t>(data[0] % (kLongestText + 1), size - 1);
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const std::string text = std::string(bytes, text_length).c_str();
  const std::string pattern = std::string(bytes + text_length, size - 1 - text_length).c_str();

  const uint16_t result = match(pattern, text);
  FUZZ_CHECK(match(pattern, text) == result);
  FUZZ_CHECK(match_compiled(pattern, text) == result);
  FUZZ_CHECK(match("*", text) == 1);
  if (pattern.find_first_of("*?[+") == std::string::npos) {
    FUZZ_CHECK(result == (folded(pattern) == folded(text) ? 1 : 0));
    const bool inside = !text.empty() && folded(text).find(folded(pattern)) != std::string::npos;
    FUZZ_CHECK(match("*" + pattern + "*", text) == (inside ? 1 : 0));
    FUZZ_CHECK(match_compiled("*" + pattern + "*", text) == (inside ? 1 : 0));
  }
  // A leading "*" may skip nothing, so it keeps every match of a non-empty text.
  if (result == 1 && !text.empty() && !pattern.empty()) FUZZ_CHECK(match("*" + pattern, text) == 1);
  check_sets(pattern);
  return 0;
}
