// How bindings are shown: keystroke texts and command names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "keylayout/key_text.h"

namespace {

struct KeysCase {
  const char* what;
  KeyCode keys[3];
  const char* expected;
};

// Codes 1 to 31 are shown as ^ and the character 64 higher: 27 + 64 = 91 gives <^[>. Codes 32 to
// 255 are shown as the character itself. From 256 on, the key table supplies the name, or else the
// code is written as a signed 16-bit number: 0x8001 is 32769 - 65536 = -32767. A 0 ends the text,
// whatever follows it.
const KeysCase kKeysCases[] = {
    {"letter", {0x44, 0, 0}, "<D>"},
    {"lower-case letter stays as stored", {0x64, 0, 0}, "<d>"},
    {"space", {0x20, 0, 0}, "< >"},
    {"top of the character range", {0xFF, 0, 0}, "<\xFF>"},
    {"national letter", {0x84, 0, 0}, "<\x84>"},
    {"control then letter", {0x11, 0x44, 0}, "<^Q><D>"},
    {"Ctrl-A", {0x01, 0, 0}, "<^A>"},
    {"Esc by the character rule", {27, 0, 0}, "<^[>"},
    {"Backspace by the character rule", {8, 0, 0}, "<^H>"},
    {"Tab by the character rule", {9, 0, 0}, "<^I>"},
    {"Enter by the character rule", {13, 0, 0}, "<^M>"},
    {"Ctrl-Enter by the character rule", {10, 0, 0}, "<^J>"},
    {"code 31", {31, 0, 0}, "<^_>"},
    {"named extended key", {0x3B20, 0, 0}, "<F1>"},
    {"Ctl-PgUp above 0x8000 is named", {0x8420, 0, 0}, "<Ctl-PgUp>"},
    {"Alt-1 has no name", {0x7820, 0, 0}, "<30752>"},
    {"first code past the characters", {0x0100, 0, 0}, "<256>"},
    {"unnamed code above 0x8000 is negative", {0x8001, 0, 0}, "<-32767>"},
    {"all bits set", {0xFFFF, 0, 0}, "<-1>"},
    {"three keys", {0x0B, 0x4B20, 0x4D}, "<^K><Left><M>"},
    {"three longest names", {0x7420, 0x7420, 0x7420}, "<Ctl-Right><Ctl-Right><Ctl-Right>"},
    {"no keys", {0, 0, 0}, ""},
    {"empty first key hides the others", {0, 0x44, 0x45}, ""},
    {"a zero in the middle ends the text", {0x44, 0, 0x45}, "<D>"},
};

TEST(KeySequenceText, RendersEachCodeByItsRule) {
  for (const KeysCase& c : kKeysCases) {
    SCOPED_TRACE(c.what);
    // The command is one that has a name, yet it must leave no trace in the text of the keys.
    const KeyDefinition definition{{c.keys[0], c.keys[1], c.keys[2]}, 0x3B20};
    EXPECT_STREQ(key_sequence_text(definition), c.expected);
  }
}

TEST(KeySequenceText, LongestTextFitsTheKeyColumn) {
  const KeyDefinition widest{{0x7420, 0x7420, 0x7420}, 0};
  // Three names of 11 characters make 33; the limit does not count the closing zero byte.
  EXPECT_EQ(std::strlen(key_sequence_text(widest)), static_cast<std::size_t>(KEY_SEQUENCE_TEXT_MAX));
}

TEST(KeySequenceText, NextCallOverwritesTheText) {
  const char* first = key_sequence_text(KeyDefinition{{0x44, 0, 0}, 0});
  // The copy has to be made before the second call, which writes over the characters first points
  // to.
  const std::string copy = first;
  const char* second = key_sequence_text(KeyDefinition{{0x4820, 0, 0}, 0});
  EXPECT_EQ(copy, "<D>");
  // Compares the addresses, not the characters: both calls return the same buffer.
  EXPECT_EQ(first, second);
  EXPECT_STREQ(second, "<Up>");
}

struct NameCase {
  uint16_t command;
  const char* expected;
};

// The codes with an empty name are in no command row. 0x0044 is also the key in the definition
// under test, so a lookup by key instead of command would be of no help to it.
const NameCase kNameCases[] = {
    {0x3B20, "Online help"},
    {0x001B, "Cancel"},
    {0x000A, "Accept screen"},
    {0x1E20, "About box (version info)"},
    {0x0130, "Write block to file"},
    {0x0F20, "\"Outdent\" block"},
    {0x013A, "Dump screen to file"},
    {0x1320, ""},
    {0x0000, ""},
    {0xFFFF, ""},
    {0x0044, ""},
};

TEST(CommandName, NamesTableCommandsOnly) {
  for (const NameCase& c : kNameCases) {
    SCOPED_TRACE(c.command);
    const KeyDefinition definition{{0x44, 0, 0}, c.command};
    EXPECT_STREQ(command_name(definition), c.expected);
  }
}

TEST(CommandName, NameStaysValidAcrossCalls) {
  // Unlike the text of the keys, a command name is not overwritten, so the pointer may be kept
  // while both functions are called again.
  const char* help = command_name(KeyDefinition{{0, 0, 0}, 0x3B20});
  command_name(KeyDefinition{{0, 0, 0}, 0x001B});
  key_sequence_text(KeyDefinition{{0x44, 0, 0}, 0});
  EXPECT_STREQ(help, "Online help");
}

}  // namespace
