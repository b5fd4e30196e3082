// The built-in tables held against the published lists: counts, order,
// numbers, the text each binding shows, and the basic set as a part of the
// default configuration.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "keylayout/key_tables.h"
#include "keylayout/key_text.h"

namespace {

// Compares the built-in command table, key name table and two binding sets with literal rows,
// position by position, so order counts as much as content. Each table test asserts equal sizes
// first, because one counter then indexes both sides. The binding sets go through expect_set,
// which also renders each record as text and finds the expected command number by name in
// kCommands. The last test compares the two built-in sets with each other, using a list of record
// numbers instead of expected rows.
struct CommandRow {
  const char* name;
  uint16_t command;
};

// A key code is one word. Most rows have 0x20 in the low byte and tell the keys apart by the high
// byte, as in 0x4820 for <Up>. <Esc>, <Enter>, <Ctl-Enter>, <Bks> and <Tab> instead have a zero
// high byte and an ASCII control code below it.
struct KeyNameRow {
  const char* name;
  KeyCode key;
};

// One expected binding. Sequences shorter than three keys are filled up with zeros. The command is
// given by name only, and its number comes from kCommands, so a row cannot disagree with that
// table about a number.
struct SetRow {
  KeyCode keys[3];
  const char* shown;
  const char* command;  // "" for a number no command has
};

// The rows are in list order, which is not strictly alphabetical: "Delete field" follows "Delete
// line", and "DOS Shell" follows "Down one page". Sorting them would break the comparison by
// position. Many commands have the same number as a key, for example "Up one line" and <Up> with
// 0x4820, while the numbers from 0x0120 to 0x013A match no row of kKeyNames.
const CommandRow kCommands[] = {
    {"About box (version info)", 0x1E20},
    {"Accept screen", 0x000A},
    {"Address book quick lookup", 0x5620},
    {"Address books", 0x3D20},
    {"Archive manager", 0x4120},
    {"Begin marking block", 0x0126},
    {"Cancel", 0x001B},
    {"Centre line on screen", 0x0134},
    {"Comment-out block", 0x0129},
    {"Copy block to scrap", 0x0120},
    {"Cut block to scrap", 0x0121},
    {"Delete block", 0x012E},
    {"Delete character", 0x5320},
    {"Delete character left", 0x0008},
    {"Delete line", 0x0019},
    {"Delete field", 0x7720},
    {"Delete to end of line", 0x7520},
    {"Delete word right", 0x0014},
    {"Distribution list manager", 0x4020},
    {"Down one line", 0x5020},
    {"Down one page", 0x5120},
    {"DOS Shell", 0x0137},
    {"Dump screen to file", 0x013A},
    {"Edit (in address books)", 0x1220},
    {"Edit message headers", 0x4320},
    {"End of document", 0x7620},
    {"End of line", 0x4F20},
    {"External command", 0x0132},
    {"Exit Korvel at once", 0x0138},
    {"Form digraph", 0x0016},
    {"Goto a particular line", 0x012D},
    {"Hotkey into user profile", 0x0136},
    {"Insert line", 0x000E},
    {"Left 1 character", 0x4B20},
    {"Local user lookup", 0x3C20},
    {"Logged-in user list", 0x3E20},
    {"Mark/unmark list item", 0x3F20},
    {"Online help", 0x3B20},
    {"\"Outdent\" block", 0x0F20},
    {"Paste block from scrap", 0x0128},
    {"Quote next character", 0x0010},
    {"Read file into message", 0x012F},
    {"Repeat last search", 0x000C},
    {"Return", 0x000D},
    {"Right 1 character", 0x4D20},
    {"Save session", 0x0131},
    {"Scrap pad", 0x0139},
    {"Scroll down one line", 0x0017},
    {"Scroll up one line", 0x001A},
    {"Search (in address books)", 0x1F20},
    {"Search and replace", 0x012A},
    {"Search for text", 0x012B},
    {"Select folder", 0x4420},
    {"Set right margin", 0x0135},
    {"Set space trimming", 0x0133},
    {"Set Tabs", 0x012C},
    {"Start of document", 0x8420},
    {"Start of line", 0x4720},
    {"Tab / Indent block", 0x0009},
    {"Toggle insert mode", 0x5220},
    {"Toggle marking in browser", 0x5820},
    {"Turn off block marking", 0x0127},
    {"Up one line", 0x4820},
    {"Up one page", 0x4920},
    {"Word left", 0x7320},
    {"Word right", 0x7420},
    {"Write block to file", 0x0130},
};
// clang-format off
const KeyNameRow kKeyNames[] = {
    {"<Esc>", 0x001B},
    {"<Enter>", 0x000D},
    {"<Ctl-Enter>", 0x000A},
    {"<Up>", 0x4820},
    {"<Down>", 0x5020},
    {"<Left>", 0x4B20},
    {"<Right>", 0x4D20},
    {"<Ctl-Left>", 0x7320},
    {"<Ctl-Right>", 0x7420},
    {"<Ins>", 0x5220},
    {"<Del>", 0x5320},
    {"<Bks>", 0x0008},
    {"<End>", 0x4F20},
    {"<Home>", 0x4720},
    {"<Ctl-End>", 0x7520},
    {"<Ctl-Home>", 0x7720},
    {"<PgUp>", 0x4920},
    {"<PgDn>", 0x5120},
    {"<Ctl-PgUp>", 0x8420},
    {"<Ctl-PgDn>", 0x7620},
    {"<Tab>", 0x0009},
    {"<Shf-Tab>", 0x0F20},
    {"<F1>", 0x3B20},
    {"<F2>", 0x3C20},
    {"<F3>", 0x3D20},
    {"<F4>", 0x3E20},
    {"<F5>", 0x3F20},
    {"<F6>", 0x4020},
    {"<F7>", 0x4120},
    {"<F8>", 0x4220},
    {"<F9>", 0x4320},
    {"<F10>", 0x4420},
    {"<Shf-F1>", 0x5420},
    {"<Shf-F2>", 0x5520},
    {"<Shf-F3>", 0x5620},
    {"<Shf-F4>", 0x5720},
    {"<Shf-F5>", 0x5820},
    {"<Shf-F6>", 0x5920},
    {"<Shf-F7>", 0x5A20},
    {"<Shf-F8>", 0x5B20},
    {"<Shf-F9>", 0x5C20},
    {"<Shf-F10>", 0x5D20},
    {"<Ctl-F1>", 0x5E20},
    {"<Ctl-F2>", 0x5F20},
    {"<Ctl-F3>", 0x6020},
    {"<Ctl-F4>", 0x6120},
    {"<Ctl-F5>", 0x6220},
    {"<Ctl-F6>", 0x6320},
    {"<Ctl-F7>", 0x6420},
    {"<Ctl-F8>", 0x6520},
    {"<Ctl-F9>", 0x6620},
    {"<Ctl-F10>", 0x6720},
    {"<Alt-F1>", 0x6820},
    {"<Alt-F2>", 0x6920},
    {"<Alt-F3>", 0x6A20},
    {"<Alt-F4>", 0x6B20},
    {"<Alt-F5>", 0x6C20},
    {"<Alt-F6>", 0x6D20},
    {"<Alt-F7>", 0x6E20},
    {"<Alt-F8>", 0x6F20},
    {"<Alt-F9>", 0x7020},
    {"<Alt-F10>", 0x7120},
    {"<Alt-A>", 0x1E20},
    {"<Alt-B>", 0x3020},
    {"<Alt-C>", 0x2E20},
    {"<Alt-D>", 0x2020},
    {"<Alt-E>", 0x1220},
    {"<Alt-F>", 0x2120},
    {"<Alt-G>", 0x2220},
    {"<Alt-H>", 0x2320},
    {"<Alt-I>", 0x1720},
    {"<Alt-J>", 0x2420},
    {"<Alt-K>", 0x2520},
    {"<Alt-L>", 0x2620},
    {"<Alt-M>", 0x3220},
    {"<Alt-N>", 0x3120},
    {"<Alt-O>", 0x1820},
    {"<Alt-P>", 0x1920},
    {"<Alt-Q>", 0x1020},
    {"<Alt-R>", 0x1320},
    {"<Alt-S>", 0x1F20},
    {"<Alt-T>", 0x1420},
    {"<Alt-U>", 0x1620},
    {"<Alt-V>", 0x2F20},
    {"<Alt-W>", 0x1120},
    {"<Alt-X>", 0x2D20},
    {"<Alt-Y>", 0x1520},
    {"<Alt-Z>", 0x2C20},
};
// clang-format on
const SetRow kDefaultConfiguration[] = {
    {{0x4820, 0, 0}, "<Up>", "Up one line"},
    {{0x5020, 0, 0}, "<Down>", "Down one line"},
    {{0x4B20, 0, 0}, "<Left>", "Left 1 character"},
    {{0x4D20, 0, 0}, "<Right>", "Right 1 character"},
    {{0x0005, 0, 0}, "<^E>", "Up one line"},
    {{0x0018, 0, 0}, "<^X>", "Down one line"},
    {{0x0013, 0, 0}, "<^S>", "Left 1 character"},
    {{0x0004, 0, 0}, "<^D>", "Right 1 character"},
    {{0x4F20, 0, 0}, "<End>", "End of line"},
    {{0x4720, 0, 0}, "<Home>", "Start of line"},
    {{0x0011, 0x0044, 0}, "<^Q><D>", "End of line"},
    {{0x0011, 0x0053, 0}, "<^Q><S>", "Start of line"},
    {{0x4920, 0, 0}, "<PgUp>", "Up one page"},
    {{0x5120, 0, 0}, "<PgDn>", "Down one page"},
    {{0x0012, 0, 0}, "<^R>", "Up one page"},
    {{0x0003, 0, 0}, "<^C>", "Down one page"},
    {{0x7320, 0, 0}, "<Ctl-Left>", "Word left"},
    {{0x7420, 0, 0}, "<Ctl-Right>", "Word right"},
    {{0x0001, 0, 0}, "<^A>", "Word left"},
    {{0x0006, 0, 0}, "<^F>", "Word right"},
    {{0x7720, 0, 0}, "<Ctl-Home>", "Delete field"},
    {{0x7520, 0, 0}, "<Ctl-End>", "Delete to end of line"},
    {{0x0011, 0x0059, 0}, "<^Q><Y>", "Delete to end of line"},
    {{0x001A, 0, 0}, "<^Z>", "Scroll up one line"},
    {{0x0017, 0, 0}, "<^W>", "Scroll down one line"},
    {{0x0019, 0, 0}, "<^Y>", "Delete line"},
    {{0x000E, 0, 0}, "<^N>", "Insert line"},
    {{0x0010, 0, 0}, "<^P>", "Quote next character"},
    {{0x0014, 0, 0}, "<^T>", "Delete word right"},
    {{0x0016, 0, 0}, "<^V>", "Form digraph"},
    {{0x5220, 0, 0}, "<Ins>", "Toggle insert mode"},
    {{0x5320, 0, 0}, "<Del>", "Delete character"},
    {{0x0007, 0, 0}, "<^G>", "Delete character"},
    {{0x8420, 0, 0}, "<Ctl-PgUp>", "Start of document"},
    {{0x7620, 0, 0}, "<Ctl-PgDn>", "End of document"},
    {{0x0011, 0x0052, 0}, "<^Q><R>", "Start of document"},
    {{0x0011, 0x0043, 0}, "<^Q><C>", "End of document"},
    {{0x0011, 0x0041, 0}, "<^Q><A>", "Search and replace"},
    {{0x0011, 0x0046, 0}, "<^Q><F>", "Search for text"},
    {{0x0011, 0x0054, 0}, "<^Q><T>", "Set Tabs"},
    {{0x0011, 0x0047, 0}, "<^Q><G>", "Goto a particular line"},
    {{0x0011, 0x004D, 0}, "<^Q><M>", "Set right margin"},
    {{0x000B, 0x0042, 0}, "<^K><B>", "Begin marking block"},
    {{0x000B, 0x0048, 0}, "<^K><H>", "Turn off block marking"},
    {{0x000B, 0x0059, 0}, "<^K><Y>", "Delete block"},
    {{0x000B, 0x0049, 0}, "<^K><I>", "Paste block from scrap"},
    {{0x000B, 0x0043, 0}, "<^K><C>", "Copy block to scrap"},
    {{0x000B, 0x0056, 0}, "<^K><V>", "Cut block to scrap"},
    {{0x000B, 0x004D, 0}, "<^K><M>", "Comment-out block"},
    {{0x000B, 0x0052, 0}, "<^K><R>", "Read file into message"},
    {{0x000B, 0x0057, 0}, "<^K><W>", "Write block to file"},
    {{0x000B, 0x0053, 0}, "<^K><S>", "Save session"},
    {{0x000B, 0x0045, 0}, "<^K><E>", "External command"},
    {{0x000B, 0x0054, 0}, "<^K><T>", "Set space trimming"},
    {{0x000B, 0x004F, 0}, "<^K><O>", "Centre line on screen"},
    {{0x000B, 0x0051, 0}, "<^K><Q>", "Cancel"},
    {{0x000B, 0x0044, 0}, "<^K><D>", "Accept screen"},
    {{0x000C, 0, 0}, "<^L>", "Repeat last search"},
    {{0x3B20, 0, 0}, "<F1>", "Online help"},
    {{0x3C20, 0, 0}, "<F2>", "Local user lookup"},
    {{0x3D20, 0, 0}, "<F3>", "Address books"},
    {{0x3E20, 0, 0}, "<F4>", "Logged-in user list"},
    {{0x3F20, 0, 0}, "<F5>", "Mark/unmark list item"},
    {{0x4020, 0, 0}, "<F6>", "Distribution list manager"},
    {{0x4120, 0, 0}, "<F7>", "Archive manager"},
    {{0x4320, 0, 0}, "<F9>", "Edit message headers"},
    {{0x4420, 0, 0}, "<F10>", "Select folder"},
    {{0x5620, 0, 0}, "<Shf-F3>", "Address book quick lookup"},
    {{0x5820, 0, 0}, "<Shf-F5>", "Toggle marking in browser"},
    {{0x5D20, 0, 0}, "<Shf-F10>", "Hotkey into user profile"},
    {{0x1E20, 0, 0}, "<Alt-A>", "About box (version info)"},
    {{0x1220, 0, 0}, "<Alt-E>", "Edit (in address books)"},
    {{0x1320, 0, 0}, "<Alt-R>", ""},
    {{0x1F20, 0, 0}, "<Alt-S>", "Search (in address books)"},
    {{0x6720, 0, 0}, "<Ctl-F10>", "DOS Shell"},
    {{0x7120, 0, 0}, "<Alt-F10>", "Exit Korvel at once"},
    {{0x7820, 0, 0}, "<30752>", "Dump screen to file"},
    {{0x4220, 0, 0}, "<F8>", "Scrap pad"},
    {{0x0009, 0, 0}, "<^I>", "Tab / Indent block"},
    {{0x0F20, 0, 0}, "<Shf-Tab>", "\"Outdent\" block"},
    {{0x0008, 0, 0}, "<^H>", "Delete character left"},
    {{0x000D, 0, 0}, "<^M>", "Return"},
    {{0x000A, 0, 0}, "<^J>", "Accept screen"},
    {{0x001B, 0, 0}, "<^[>", "Cancel"},
};
// These 22 rows keep the relative order they have in the default set. Cancel and Accept screen are
// each bound twice, once to a <^K> sequence and once to a single key. A changed row has to be
// changed in kDefaultConfiguration too, since the last test requires both built-in records to be
// equal.
const SetRow kBasicDefinitions[] = {
    {{0x4820, 0, 0}, "<Up>", "Up one line"},
    {{0x5020, 0, 0}, "<Down>", "Down one line"},
    {{0x4B20, 0, 0}, "<Left>", "Left 1 character"},
    {{0x4D20, 0, 0}, "<Right>", "Right 1 character"},
    {{0x4F20, 0, 0}, "<End>", "End of line"},
    {{0x4720, 0, 0}, "<Home>", "Start of line"},
    {{0x4920, 0, 0}, "<PgUp>", "Up one page"},
    {{0x5120, 0, 0}, "<PgDn>", "Down one page"},
    {{0x7320, 0, 0}, "<Ctl-Left>", "Word left"},
    {{0x7420, 0, 0}, "<Ctl-Right>", "Word right"},
    {{0x7720, 0, 0}, "<Ctl-Home>", "Delete field"},
    {{0x7520, 0, 0}, "<Ctl-End>", "Delete to end of line"},
    {{0x8420, 0, 0}, "<Ctl-PgUp>", "Start of document"},
    {{0x7620, 0, 0}, "<Ctl-PgDn>", "End of document"},
    {{0x000B, 0x0051, 0}, "<^K><Q>", "Cancel"},
    {{0x000B, 0x0044, 0}, "<^K><D>", "Accept screen"},
    {{0x0009, 0, 0}, "<^I>", "Tab / Indent block"},
    {{0x0F20, 0, 0}, "<Shf-Tab>", "\"Outdent\" block"},
    {{0x0008, 0, 0}, "<^H>", "Delete character left"},
    {{0x000D, 0, 0}, "<^M>", "Return"},
    {{0x000A, 0, 0}, "<^J>", "Accept screen"},
    {{0x001B, 0, 0}, "<^[>", "Cancel"},
};

// Looks a command up by its exact text, case included, and returns the first match. It searches
// the expected rows and not COMMAND_TABLE, so a wrong number in the built-in table cannot confirm
// itself.
uint16_t number_of(const char* name) {
  for (const CommandRow& row : kCommands) {
    if (std::strcmp(row.name, name) == 0) return row.command;
  }
  // No row has the number 0, so a misspelt command name in a SetRow makes the number comparison
  // fail for any record whose command is not 0.
  return 0;
}

// Applies count to both arrays, so the caller must have asserted that they are equally long. The
// checks here are all EXPECT, so one wrong record does not hide the ones after it.
void expect_set(const KeyDefinition* set, const SetRow* rows, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // Records are numbered from 1 in the messages, the same way as in the twins list below.
    SCOPED_TRACE("record " + std::to_string(i + 1) + " " + rows[i].shown);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(set[i].keys[k], rows[i].keys[k]) << "key " << k;
    // The shown text follows the renderer, not the key's name in kKeyNames: 0x0009 is listed there
    // as <Tab> but is expected as <^I> here, and 0x000D as <^M> instead of <Enter>. A code without
    // a name appears as its decimal value, so 0x7820 gives <30752>.
    EXPECT_STREQ(key_sequence_text(set[i]), rows[i].shown);
    EXPECT_STREQ(command_name(set[i]), rows[i].command);
    // An empty name means that the record's number belongs to no command, so there is nothing to
    // look up. The number of such a record has to be checked separately, as DefaultConfiguration
    // does for <Alt-R>.
    if (rows[i].command[0] != '\0') {
      EXPECT_EQ(set[i].command, number_of(rows[i].command));
    }
  }
}

TEST(KeyTables, CommandTableInListOrder) {
  // The assertion must stop the test here: with a shorter built-in table the loop would pass but
  // miss rows, and with a longer one it would read past kCommands.
  ASSERT_EQ(COMMAND_TABLE.size(), std::size(kCommands));
  for (std::size_t i = 0; i < COMMAND_TABLE.size(); ++i) {
    SCOPED_TRACE(kCommands[i].name);
    EXPECT_STREQ(COMMAND_TABLE[i].name, kCommands[i].name);
    EXPECT_EQ(COMMAND_TABLE[i].command, kCommands[i].command);
    // The limit leaves out the terminating zero. The longest names here, such as "Distribution
    // list manager", have 25 characters, so a new one may be up to four longer.
    EXPECT_LE(std::strlen(COMMAND_TABLE[i].name), 29u);
  }
}

TEST(KeyTables, KeyNameTableInOrder) {
  ASSERT_EQ(KEY_NAME_TABLE.size(), std::size(kKeyNames));
  for (std::size_t i = 0; i < KEY_NAME_TABLE.size(); ++i) {
    SCOPED_TRACE(kKeyNames[i].name);
    EXPECT_STREQ(KEY_NAME_TABLE[i].name, kKeyNames[i].name);
    EXPECT_EQ(KEY_NAME_TABLE[i].key, kKeyNames[i].key);
    // The brackets count towards the limit, and <Ctl-Enter> and <Ctl-Right> already use all 11
    // characters. A longer key name fails here even if it is added to both tables.
    EXPECT_LE(std::strlen(KEY_NAME_TABLE[i].name), 11u);
  }
}

TEST(KeyTables, DefaultConfiguration) {
  // Both sides have 84 records. The fixed index 72 below and the numbers in twins depend on their
  // order, so inserting a record early in the set means adjusting both.
  ASSERT_EQ(DEFAULT_CONFIGURATION.size(), std::size(kDefaultConfiguration));
  expect_set(DEFAULT_CONFIGURATION.data(), kDefaultConfiguration, std::size(kDefaultConfiguration));
  // Alt-R is bound to its own code, which names no command.
  EXPECT_EQ(DEFAULT_CONFIGURATION[72].command, 0x1320);
}

TEST(KeyTables, BasicDefinitions) {
  ASSERT_EQ(BASIC_DEFINITIONS.size(), std::size(kBasicDefinitions));
  // The same checks as for the default set, so a basic record must also show the expected key text
  // and command name.
  expect_set(BASIC_DEFINITIONS.data(), kBasicDefinitions, std::size(kBasicDefinitions));
}

TEST(KeyTables, EveryBasicDefinitionIsItsDefaultTwin) {
  // Numbers of the default records, from 1, that the basic set repeats.
  const int twins[] = {1, 2, 3, 4, 9, 10, 13, 14, 17, 18, 21, 22, 34, 35, 56, 57, 79, 80, 81, 82, 83, 84};
  // The loop indexes twins with the basic set's counter, so the two must be equally long. A new
  // basic record needs the number of its default record added at the same position.
  ASSERT_EQ(std::size(twins), BASIC_DEFINITIONS.size());
  for (std::size_t i = 0; i < BASIC_DEFINITIONS.size(); ++i) {
    SCOPED_TRACE("basic record " + std::to_string(i + 1));
    const KeyDefinition& basic = BASIC_DEFINITIONS[i];
    // The listed numbers start at 1 and the array at 0. Basic record 5, <End>, has the number 9
    // and is therefore compared with DEFAULT_CONFIGURATION[8].
    const KeyDefinition& twin = DEFAULT_CONFIGURATION[twins[i] - 1];
    // Comparing the encoded bytes covers the three keys and the command at once.
    EXPECT_EQ(key_definition_encode(basic), key_definition_encode(twin));
  }
}

}  // namespace
