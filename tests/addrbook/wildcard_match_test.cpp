// The search's wildcard matcher over a table of patterns and texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addrbook/entries/wildcard_match.h"
#include "tests/support/param_names.h"

namespace {

struct MatchCase {
  const char* pattern;
  const char* text;
  uint16_t expected;
};

uint16_t run_match(const char* pattern, const char* text) {
  std::string p = pattern;
  std::string t = text;
  return match_pattern(p.data(), t.data());
}

class MatchTable : public ::testing::TestWithParam<MatchCase> {};

// Each case named by its pattern and text, spelt out.
const auto kMatchName = [](const ::testing::TestParamInfo<MatchCase>& tested) {
  return param_fit(param_spelling(tested.param.pattern) + "_on_" + param_spelling(tested.param.text), tested.index);
};

TEST_P(MatchTable, GivesTheExpectedAnswer) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(run_match(c.pattern, c.text), c.expected) << "pattern \"" << c.pattern << "\" text \"" << c.text << "\"";
}

// The search's way: the pattern compiled once, the text read where it lies
// and not folded in place; the substring shortcut and the general path
// agree with match_pattern.
TEST_P(MatchTable, CompiledPatternGivesTheSameAnswer) {
  const MatchCase& c = GetParam();
  std::string p = c.pattern;
  CompiledPattern compiled;
  pattern_compile(&compiled, p.data());
  const std::string t = c.text;
  EXPECT_EQ(pattern_match(compiled, t.data(), t.size()), c.expected)
      << "pattern \"" << c.pattern << "\" text \"" << c.text << "\"";
  EXPECT_EQ(pattern_match_general(compiled, t.data(), t.size()), c.expected)
      << "pattern \"" << c.pattern << "\" text \"" << c.text << "\"";
  EXPECT_EQ(t, c.text);
}

const MatchCase kEmptyAndStars[] = {
    {"", "", 1},     {"", "A", 0},     {"*", "", 1},          {"*", "ANYTHING", 1},  {"**", "", 0},
    {"**", "X", 1},  {"**", "XYZ", 1}, {"A*", "A", 1},        {"A**", "A", 0},       {"A*", "AB", 1},
    {"A*", "BA", 0}, {"*A", "BA", 1},  {"*A", "AB", 0},       {"*A*", "XAY", 1},     {"*A*", "XYZ", 0},
    {"*?", "", 0},   {"*?", "A", 1},   {"A*B*C", "AXBYC", 1}, {"A*B*C", "AXCYB", 0}, {"*AB", "AAB", 1},
};
INSTANTIATE_TEST_SUITE_P(EmptyAndStars, MatchTable, ::testing::ValuesIn(kEmptyAndStars), kMatchName);

// Many asterisks over a long text: every split is tried, and the answer
// must come at once (each failed try is remembered, not repeated).
const std::string kFortyNineAs(49, 'A');
const std::string kFortyEightAsAndB = std::string(48, 'A') + "B";
const MatchCase kManyStars[] = {
    {"*A*A*A*A*A*A*A*A*A*A*A*B", kFortyNineAs.c_str(), 0},
    {"*A*A*A*A*A*A*A*A*A*A*A*B", kFortyEightAsAndB.c_str(), 1},
    {"*A*A*A*A*A*A*A*A*A*A*A*A", kFortyNineAs.c_str(), 1},
    {"*[AB]*A+*?*A*A*A*A*A*A*C", kFortyEightAsAndB.c_str(), 0},
};
INSTANTIATE_TEST_SUITE_P(ManyStars, MatchTable, ::testing::ValuesIn(kManyStars), kMatchName);

const MatchCase kQuestionMarks[] = {
    {"?", "", 0}, {"?", "A", 1}, {"?", "AB", 0}, {"??", "A", 0}, {"A?C", "ABC", 1}, {"A?C", "AC", 0},
};
INSTANTIATE_TEST_SUITE_P(QuestionMarks, MatchTable, ::testing::ValuesIn(kQuestionMarks), kMatchName);

const MatchCase kRepeats[] = {
    // The element and its "+" take one or more characters, also when the
    // text ends right after the element.
    {"A+", "A", 1},
    {"A+", "AA", 1},
    {"A+", "AAA", 1},
    {"A+", "AB", 0},
    {"A+", "B", 0},
    {"A+", "", 0},
    {"[AB]+", "B", 1},
    {"[AB]+", "ABBA", 1},
    {"[AB]+", "ABC", 0},
    {"A+B", "AAAB", 1},
    {"A+B", "A", 0},
    {"A+*", "A", 1},
    {"*A+", "BA", 1},
    // "+" without a last element: at the start, after "*", after "+".
    {"+", "A", 0},
    {"+", "", 0},
    {"?+", "AA", 0},
    {"*+", "A", 0},
    {"A*+", "AA", 0},
    {"A++", "AA", 0},
    {"A++", "A", 0},
    // No characters are given back.
    {"A+A", "A", 0},
    {"A+A", "AA", 0},
    {"A+A", "AAA", 0},
    // "?" leaves the last element alone: the "+" repeats the A.
    {"A?+", "ABAA", 1},
    {"A?+", "ABB", 0},
    {"A?+", "AB", 1},
};
INSTANTIATE_TEST_SUITE_P(Repeats, MatchTable, ::testing::ValuesIn(kRepeats), kMatchName);

const MatchCase kSets[] = {
    {"[AB]", "A", 1},      {"[AB]", "B", 1},      {"[AB]", "C", 0},   {"[AB]", "", 0},      {"[AB]", "AB", 0},
    {"[]", "A", 0},        {"[^A]", "B", 1},      {"[^A]", "A", 0},   {"[^A]", "^", 0},     {"[^A]", "", 0},
    {"[^A]+", "BCD", 1},   {"[^A]+", "BCA", 0},   {"[^]", "A", 1},    {"[^]", "^", 0},      {"[AA]", "A", 0},
    {"[AA]", "B", 0},      {"[A-D]", "A", 1},     {"[A-D]", "D", 1},  {"[A-D]", "E", 0},    {"[A-DB]", "A", 1},
    {"[A-DB]", "B", 0},    {"[A-DB]", "C", 1},    {"[A-DB]", "D", 1}, {"[A-DB]", "E", 0},   {"[CA-D]", "C", 0},
    {"[CA-D]", "B", 1},    {"[D-A]", "D", 1},     {"[D-A]", "B", 0},  {"[A-CX-Z]", "Y", 1}, {"[A-CX-Z]", "M", 0},
    {"X[0-9]Y", "X5Y", 1}, {"X[0-9]Y", "XAY", 0},
};
INSTANTIATE_TEST_SUITE_P(Sets, MatchTable, ::testing::ValuesIn(kSets), kMatchName);

// A malformed set tests the character against the members read so far; the
// pattern then goes on after the set's first character.
const MatchCase kMalformedSets[] = {
    {"[AB", "AB", 1}, {"[AB", "BB", 1}, {"[AB", "A", 0}, {"[AB", "CB", 0}, {"[-A]", "A", 0}, {"[-A]", "-", 0},
    {"[A-", "A", 0},  {"[A-", "A-", 1}, {"[", "A", 0},   {"[", "", 0},     {"[^", "X", 1},   {"[^", "^", 0},
};
INSTANTIATE_TEST_SUITE_P(MalformedSets, MatchTable, ::testing::ValuesIn(kMalformedSets), kMatchName);

const MatchCase kCase[] = {
    {"abc", "ABC", 1},
    {"ABC", "abc", 1},
    {"[a-z]", "q", 1},
    {"*smith*", "J. SMITHSON", 1},
};
INSTANTIATE_TEST_SUITE_P(Case, MatchTable, ::testing::ValuesIn(kCase), kMatchName);

// The national letters fold as key_upcase folds them, on both sides: the
// search field hands over MÜLLER for a typed müller.
const MatchCase kNationalCase[] = {
    {"*m\x81ller*", "Hans M\x81ller", 1},  // müller typed as it stands
    {"*M\x9ALLER*", "Hans M\x81ller", 1},  // as the search field folds it
    {"*M\x81LLER*", "HANS M\x9ALLER", 1},
    {"\x84", "\x8E", 1},          // ä and Ä
    {"\xA4", "\xA5", 1},          // ñ and Ñ
    {"cr\x8Ame", "CREME", 1},     // è folds to a plain E
    {"CR\x8AME", "cr\x88me", 1},  // so do è and ê alike
    {"*\x81*", "MULLER", 0},      // ü keeps its accent: no U
    {"\x84", "A", 0},
    {"[\x81\x84]", "\x9A", 1},  // set members fold too
    {"[^\x81]", "\x9A", 0},
    {"\x8E+", "\x84\x8E\x84", 1},  // a repeat compares folded bytes
    {"\xE1", "\xE1", 1},           // a byte outside the table is itself
    {"\xE1", "S", 0},
};
INSTANTIATE_TEST_SUITE_P(NationalCase, MatchTable, ::testing::ValuesIn(kNationalCase), kMatchName);

// A plain search text between asterisks: a folded substring of a non-empty
// text; the bytes that look like set syntax outside a set are plain.
const MatchCase kPlainText[] = {
    {"*smith*", "SMITH", 1},
    {"*smith*", "J. Smith", 1},
    {"*smith*", "Smithers", 1},
    {"*smith*", "SMIT", 0},
    {"*smith*", "", 0},
    {"*AAB*", "AAAB", 1},
    {"*AAB*", "ABAB", 0},
    {"**", "", 0},
    {"**", "X", 1},
    {"*]^-*", "A]^-B", 1},
    {"*]^-*", "]^", 0},
    {"*\x81*", "M\x9Aller", 1},
    {"*nobody here*", "Person number 1 of the book", 0},
};
INSTANTIATE_TEST_SUITE_P(PlainText, MatchTable, ::testing::ValuesIn(kPlainText), kMatchName);

TEST(CompiledPattern, OnlyAPlainTextBetweenAsterisksTakesTheSubstringScan) {
  const struct {
    const char* pattern;
    bool substring;
  } cases[] = {
      {"*NOBODY HERE*", true}, {"**", true},     {"*]*", true}, {"*A+B*", false}, {"*A?*", false},
      {"*[A]*", false},        {"*A*B*", false}, {"*A", false}, {"A*", false},    {"*", false},
  };
  for (const auto& c : cases) {
    std::string p = c.pattern;
    CompiledPattern compiled;
    pattern_compile(&compiled, p.data());
    EXPECT_EQ(compiled.substring, c.substring) << c.pattern;
  }
}

TEST(CompiledPattern, ReadsNoFurtherThanTheLengthGiven) {
  // An entry's field is matched where it lies: what follows the length is
  // not the text's.
  const struct {
    const char* pattern;
    std::size_t length;
    uint16_t expected;
  } cases[] = {
      {"*C*", 2, 0}, {"*B*", 2, 1}, {"AB", 2, 1}, {"AB*", 2, 1}, {"A[B-C]+", 2, 1}, {"*B?", 2, 0}, {"??", 2, 1},
  };
  const char text[] = "ABCD";
  for (const auto& c : cases) {
    std::string p = c.pattern;
    CompiledPattern compiled;
    pattern_compile(&compiled, p.data());
    EXPECT_EQ(pattern_match(compiled, text, c.length), c.expected) << c.pattern;
    EXPECT_EQ(pattern_match_general(compiled, text, c.length), c.expected) << c.pattern;
  }
}

TEST(MatchPattern, FoldsBothStringsInPlace) {
  char pattern[] = "*smi[a-z]h*";
  char text[] = "j. Smith, \x84rger \x8a";
  EXPECT_EQ(match_pattern(pattern, text), 1);
  EXPECT_STREQ(pattern, "*SMI[A-Z]H*");
  EXPECT_STREQ(text, "J. SMITH, \x8eRGER E");
}

std::vector<int> members_of(const CharSet& set) {
  std::vector<int> out;
  for (int c = 0; c < 256; ++c) {
    if (in_set(&set, static_cast<uint8_t>(c))) out.push_back(c);
  }
  return out;
}

TEST(BuildSet, LeavesThePositionOnTheClosingBracket) {
  const char pattern[] = "[A-CX]rest";
  const char* p = pattern + 1;
  CharSet set;
  EXPECT_EQ(build_set(&set, &p), 1);
  EXPECT_EQ(p, pattern + 5);
  EXPECT_EQ(members_of(set), (std::vector<int>{'A', 'B', 'C', 'X'}));
}

TEST(BuildSet, NegatedSetLosesTheCaretAndTheNamedCharacters) {
  const char pattern[] = "[^AB]";
  const char* p = pattern + 1;
  CharSet set;
  ASSERT_EQ(build_set(&set, &p), 1);
  const std::vector<int> members = members_of(set);
  EXPECT_EQ(members.size(), 253u);
  EXPECT_FALSE(in_set(&set, '^'));
  EXPECT_FALSE(in_set(&set, 'A'));
  EXPECT_FALSE(in_set(&set, 'B'));
  EXPECT_TRUE(in_set(&set, 0));
  EXPECT_TRUE(in_set(&set, 0xFF));
}

TEST(BuildSet, MalformedSetKeepsThePositionAndTheMembersReadSoFar) {
  struct Malformed {
    const char* pattern;
    std::vector<int> members;
  };
  const Malformed cases[] = {
      {"[AB", {'A', 'B'}},
      {"[-A]", {}},
      {"[A-", {'A'}},
      {"[A-C-E]", {'A', 'B', 'C'}},  // a range forgets its end: the second "-" has nothing before it
      {"[", {}},
  };
  for (const Malformed& c : cases) {
    const char* p = c.pattern + 1;
    CharSet set;
    EXPECT_EQ(build_set(&set, &p), 0) << c.pattern;
    EXPECT_EQ(p, c.pattern + 1) << c.pattern;
    EXPECT_EQ(members_of(set), c.members) << c.pattern;
  }
}

TEST(BuildSet, RangeReachingTheClosingBracketTakesItAsItsEnd) {
  // "-" takes the next character whatever it is, so "]" ends the range here
  // and the set has no closing bracket left.
  const char pattern[] = "[A-]";
  const char* p = pattern + 1;
  CharSet set;
  EXPECT_EQ(build_set(&set, &p), 0);
  EXPECT_TRUE(in_set(&set, 'A'));
  EXPECT_TRUE(in_set(&set, 'Z'));
  EXPECT_TRUE(in_set(&set, ']'));
  EXPECT_FALSE(in_set(&set, '^'));
}

}  // namespace
