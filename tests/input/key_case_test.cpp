// Upper case of keys and texts, the national letters included.
#include <cstring>
#include <string>

#include "tests/support/headless_fixture.h"
#include "ui/input/keys/key_case.h"

namespace {

struct Fold {
  int key;
  int expected;
};

// clang-format off
const Fold kFolds[] = {
    {'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'m', 'M'}, {'`', '`'}, {'{', '{'}, {'@', '@'},
    {'!', '!'}, {'1', '1'}, {' ', ' '}, {0x7F, 0x7F}, {0, 0}, {10, 10}, {13, 13},
    {0x80, 0x80}, {0x8E, 0x8E}, {0xE1, 0xE1}, {0xFF, 0xFF},
    // Keys above a byte are never folded, even when their low byte is a letter.
    {KEY_F1, KEY_F1}, {0x1E61, 0x1E61}, {0x0161, 0x0161}, {0x0184, 0x0184},
    // Every national letter: accented capitals where the code page has them,
    // plain capitals elsewhere.
    {0x84, 0x8E}, {0x82, 0x90}, {0x94, 0x99}, {0x81, 0x9A}, {0x8A, 'E'}, {0xA4, 0xA5},
    {0x87, 0x80}, {0x8C, 'I'}, {0x86, 0x8F}, {0x85, 'A'}, {0xA0, 'A'}, {0x91, 0x92},
    {0x88, 'E'}, {0x83, 'A'}, {0x89, 'E'}, {0x8B, 'I'}, {0x8D, 'I'}, {0x93, 'O'},
    {0x95, 'O'}, {0x96, 'U'}, {0x97, 'U'}, {0x98, 'Y'}, {0xA1, 'I'}, {0xA2, 'O'},
    {0xA3, 'U'},
};
// clang-format on

TEST(KeyUpcase, FoldsKeysAndCharacters) {
  for (const auto& f : kFolds) {
    SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << f.key);
    EXPECT_EQ(key_upcase(f.key), f.expected);
  }
}

struct TextFold {
  const char* text;
  const char* expected;
};

// clang-format off
const TextFold kTexts[] = {
    {"", ""},
    {"m\x81ller", "M\x9aLLER"},
    {"Gr\x84" "fin Andr\x82", "GR\x8e" "FIN ANDR\x90"},
    {"\x8a" "cole", "ECOLE"},
    {"ABC 123 *.qad", "ABC 123 *.QAD"},
    {"\xe1\xc4\xff", "\xe1\xc4\xff"},
};
// clang-format on

TEST(TextUpcase, FoldsInPlaceAndReturnsTheText) {
  for (const auto& t : kTexts) {
    SCOPED_TRACE(t.text);
    char buffer[64];
    std::strcpy(buffer, t.text);
    EXPECT_EQ(text_upcase(buffer), buffer);
    EXPECT_EQ(std::string(buffer), std::string(t.expected));
  }
}

using KeyYesNoTest = HeadlessFixture;

struct Answer {
  const char* what;
  std::vector<uint16_t> keys;
  int expected;
  std::size_t keys_left;
};

const Answer kAnswers[] = {
    {"capital Y", {0x1559}, 1, 0},
    {"small y", {0x1579}, 1, 0},
    {"capital N", {0x314E}, 0, 0},
    {"small n", {0x316E}, 0, 0},
    {"Enter, Esc and F1 are ignored", {0x1C0D, 0x011B, 0x3B00, 0x316E}, 0, 0},
    {"other letters are ignored, the answer stops the reading", {0x2D78, 0x1559, 0x316E}, 1, 1},
};

TEST_F(KeyYesNoTest, WaitsForTheYesOrNoLetter) {
  for (const auto& a : kAnswers) {
    SCOPED_TRACE(a.what);
    headless_fixture_reset();
    headless_push_keys(a.keys);
    EXPECT_EQ(key_yes_no(), a.expected);
    EXPECT_EQ(headless_keys_left(), a.keys_left);
    EXPECT_TRUE(headless_tones().empty());
  }
}

TEST_F(KeyYesNoTest, UsesTheProgramsLetters) {
  yes_letter = 'J';
  headless_push_keys({0x1579, 0x316E, 0x246A});
  // With J for yes and N for no, y is no answer and n is "no".
  EXPECT_EQ(key_yes_no(), 0);
  EXPECT_EQ(key_yes_no(), 1);
}

}  // namespace
