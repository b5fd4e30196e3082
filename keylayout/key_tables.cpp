// The command and key tables and the two built-in binding sets.
#include "keylayout/key_tables.h"

const std::array<CommandEntry, COMMAND_COUNT> COMMAND_TABLE = {{
    {0x1E20, "About box (version info)"},
    {0x000A, "Accept screen"},
    {0x5620, "Address book quick lookup"},
    {0x3D20, "Address books"},
    {0x4120, "Archive manager"},
    {0x0126, "Begin marking block"},
    {0x001B, "Cancel"},
    {0x0134, "Centre line on screen"},
    {0x0129, "Comment-out block"},
    {0x0120, "Copy block to scrap"},
    {0x0121, "Cut block to scrap"},
    {0x012E, "Delete block"},
    {0x5320, "Delete character"},
    {0x0008, "Delete character left"},
    {0x0019, "Delete line"},
    {0x7720, "Delete field"},
    {0x7520, "Delete to end of line"},
    {0x0014, "Delete word right"},
    {0x4020, "Distribution list manager"},
    {0x5020, "Down one line"},
    {0x5120, "Down one page"},
    {0x0137, "DOS Shell"},
    {0x013A, "Dump screen to file"},
    {0x1220, "Edit (in address books)"},
    {0x4320, "Edit message headers"},
    {0x7620, "End of document"},
    {0x4F20, "End of line"},
    {0x0132, "External command"},
    {0x0138, "Exit Korvel at once"},
    {0x0016, "Form digraph"},
    {0x012D, "Goto a particular line"},
    {0x0136, "Hotkey into user profile"},
    {0x000E, "Insert line"},
    {0x4B20, "Left 1 character"},
    {0x3C20, "Local user lookup"},
    {0x3E20, "Logged-in user list"},
    {0x3F20, "Mark/unmark list item"},
    {0x3B20, "Online help"},
    {0x0F20, "\"Outdent\" block"},
    {0x0128, "Paste block from scrap"},
    {0x0010, "Quote next character"},
    {0x012F, "Read file into message"},
    {0x000C, "Repeat last search"},
    {0x000D, "Return"},
    {0x4D20, "Right 1 character"},
    {0x0131, "Save session"},
    {0x0139, "Scrap pad"},
    {0x0017, "Scroll down one line"},
    {0x001A, "Scroll up one line"},
    {0x1F20, "Search (in address books)"},
    {0x012A, "Search and replace"},
    {0x012B, "Search for text"},
    {0x4420, "Select folder"},
    {0x0135, "Set right margin"},
    {0x0133, "Set space trimming"},
    {0x012C, "Set Tabs"},
    {0x8420, "Start of document"},
    {0x4720, "Start of line"},
    {0x0009, "Tab / Indent block"},
    {0x5220, "Toggle insert mode"},
    {0x5820, "Toggle marking in browser"},
    {0x0127, "Turn off block marking"},
    {0x4820, "Up one line"},
    {0x4920, "Up one page"},
    {0x7320, "Word left"},
    {0x7420, "Word right"},
    {0x0130, "Write block to file"},
}};

// clang-format off
const std::array<KeyNameEntry, KEY_NAME_COUNT> KEY_NAME_TABLE = {{
    {0x001B, "<Esc>"},      {0x000D, "<Enter>"},    {0x000A, "<Ctl-Enter>"},
    {0x4820, "<Up>"},       {0x5020, "<Down>"},     {0x4B20, "<Left>"},
    {0x4D20, "<Right>"},    {0x7320, "<Ctl-Left>"}, {0x7420, "<Ctl-Right>"},
    {0x5220, "<Ins>"},      {0x5320, "<Del>"},      {0x0008, "<Bks>"},
    {0x4F20, "<End>"},      {0x4720, "<Home>"},     {0x7520, "<Ctl-End>"},
    {0x7720, "<Ctl-Home>"}, {0x4920, "<PgUp>"},     {0x5120, "<PgDn>"},
    {0x8420, "<Ctl-PgUp>"}, {0x7620, "<Ctl-PgDn>"}, {0x0009, "<Tab>"},
    {0x0F20, "<Shf-Tab>"},  {0x3B20, "<F1>"},       {0x3C20, "<F2>"},
    {0x3D20, "<F3>"},       {0x3E20, "<F4>"},       {0x3F20, "<F5>"},
    {0x4020, "<F6>"},       {0x4120, "<F7>"},       {0x4220, "<F8>"},
    {0x4320, "<F9>"},       {0x4420, "<F10>"},      {0x5420, "<Shf-F1>"},
    {0x5520, "<Shf-F2>"},   {0x5620, "<Shf-F3>"},   {0x5720, "<Shf-F4>"},
    {0x5820, "<Shf-F5>"},   {0x5920, "<Shf-F6>"},   {0x5A20, "<Shf-F7>"},
    {0x5B20, "<Shf-F8>"},   {0x5C20, "<Shf-F9>"},   {0x5D20, "<Shf-F10>"},
    {0x5E20, "<Ctl-F1>"},   {0x5F20, "<Ctl-F2>"},   {0x6020, "<Ctl-F3>"},
    {0x6120, "<Ctl-F4>"},   {0x6220, "<Ctl-F5>"},   {0x6320, "<Ctl-F6>"},
    {0x6420, "<Ctl-F7>"},   {0x6520, "<Ctl-F8>"},   {0x6620, "<Ctl-F9>"},
    {0x6720, "<Ctl-F10>"},  {0x6820, "<Alt-F1>"},   {0x6920, "<Alt-F2>"},
    {0x6A20, "<Alt-F3>"},   {0x6B20, "<Alt-F4>"},   {0x6C20, "<Alt-F5>"},
    {0x6D20, "<Alt-F6>"},   {0x6E20, "<Alt-F7>"},   {0x6F20, "<Alt-F8>"},
    {0x7020, "<Alt-F9>"},   {0x7120, "<Alt-F10>"},  {0x1E20, "<Alt-A>"},
    {0x3020, "<Alt-B>"},    {0x2E20, "<Alt-C>"},    {0x2020, "<Alt-D>"},
    {0x1220, "<Alt-E>"},    {0x2120, "<Alt-F>"},    {0x2220, "<Alt-G>"},
    {0x2320, "<Alt-H>"},    {0x1720, "<Alt-I>"},    {0x2420, "<Alt-J>"},
    {0x2520, "<Alt-K>"},    {0x2620, "<Alt-L>"},    {0x3220, "<Alt-M>"},
    {0x3120, "<Alt-N>"},    {0x1820, "<Alt-O>"},    {0x1920, "<Alt-P>"},
    {0x1020, "<Alt-Q>"},    {0x1320, "<Alt-R>"},    {0x1F20, "<Alt-S>"},
    {0x1420, "<Alt-T>"},    {0x1620, "<Alt-U>"},    {0x2F20, "<Alt-V>"},
    {0x1120, "<Alt-W>"},    {0x2D20, "<Alt-X>"},    {0x1520, "<Alt-Y>"},
    {0x2C20, "<Alt-Z>"},
}};
// clang-format on

// Alt-R (record 73) is bound to its own code, which names no client command.
const std::array<KeyDefinition, DEFAULT_CONFIGURATION_COUNT> DEFAULT_CONFIGURATION = {{
    {{0x4820, 0, 0}, 0x4820},       // <Up>       Up one line
    {{0x5020, 0, 0}, 0x5020},       // <Down>     Down one line
    {{0x4B20, 0, 0}, 0x4B20},       // <Left>     Left 1 character
    {{0x4D20, 0, 0}, 0x4D20},       // <Right>    Right 1 character
    {{0x0005, 0, 0}, 0x4820},       // <^E>       Up one line
    {{0x0018, 0, 0}, 0x5020},       // <^X>       Down one line
    {{0x0013, 0, 0}, 0x4B20},       // <^S>       Left 1 character
    {{0x0004, 0, 0}, 0x4D20},       // <^D>       Right 1 character
    {{0x4F20, 0, 0}, 0x4F20},       // <End>      End of line
    {{0x4720, 0, 0}, 0x4720},       // <Home>     Start of line
    {{0x0011, 0x0044, 0}, 0x4F20},  // <^Q><D>    End of line
    {{0x0011, 0x0053, 0}, 0x4720},  // <^Q><S>    Start of line
    {{0x4920, 0, 0}, 0x4920},       // <PgUp>     Up one page
    {{0x5120, 0, 0}, 0x5120},       // <PgDn>     Down one page
    {{0x0012, 0, 0}, 0x4920},       // <^R>       Up one page
    {{0x0003, 0, 0}, 0x5120},       // <^C>       Down one page
    {{0x7320, 0, 0}, 0x7320},       // <Ctl-Left> Word left
    {{0x7420, 0, 0}, 0x7420},       // <Ctl-Right> Word right
    {{0x0001, 0, 0}, 0x7320},       // <^A>       Word left
    {{0x0006, 0, 0}, 0x7420},       // <^F>       Word right
    {{0x7720, 0, 0}, 0x7720},       // <Ctl-Home> Delete field
    {{0x7520, 0, 0}, 0x7520},       // <Ctl-End>  Delete to end of line
    {{0x0011, 0x0059, 0}, 0x7520},  // <^Q><Y>    Delete to end of line
    {{0x001A, 0, 0}, 0x001A},       // <^Z>       Scroll up one line
    {{0x0017, 0, 0}, 0x0017},       // <^W>       Scroll down one line
    {{0x0019, 0, 0}, 0x0019},       // <^Y>       Delete line
    {{0x000E, 0, 0}, 0x000E},       // <^N>       Insert line
    {{0x0010, 0, 0}, 0x0010},       // <^P>       Quote next character
    {{0x0014, 0, 0}, 0x0014},       // <^T>       Delete word right
    {{0x0016, 0, 0}, 0x0016},       // <^V>       Form digraph
    {{0x5220, 0, 0}, 0x5220},       // <Ins>      Toggle insert mode
    {{0x5320, 0, 0}, 0x5320},       // <Del>      Delete character
    {{0x0007, 0, 0}, 0x5320},       // <^G>       Delete character
    {{0x8420, 0, 0}, 0x8420},       // <Ctl-PgUp> Start of document
    {{0x7620, 0, 0}, 0x7620},       // <Ctl-PgDn> End of document
    {{0x0011, 0x0052, 0}, 0x8420},  // <^Q><R>    Start of document
    {{0x0011, 0x0043, 0}, 0x7620},  // <^Q><C>    End of document
    {{0x0011, 0x0041, 0}, 0x012A},  // <^Q><A>    Search and replace
    {{0x0011, 0x0046, 0}, 0x012B},  // <^Q><F>    Search for text
    {{0x0011, 0x0054, 0}, 0x012C},  // <^Q><T>    Set Tabs
    {{0x0011, 0x0047, 0}, 0x012D},  // <^Q><G>    Goto a particular line
    {{0x0011, 0x004D, 0}, 0x0135},  // <^Q><M>    Set right margin
    {{0x000B, 0x0042, 0}, 0x0126},  // <^K><B>    Begin marking block
    {{0x000B, 0x0048, 0}, 0x0127},  // <^K><H>    Turn off block marking
    {{0x000B, 0x0059, 0}, 0x012E},  // <^K><Y>    Delete block
    {{0x000B, 0x0049, 0}, 0x0128},  // <^K><I>    Paste block from scrap
    {{0x000B, 0x0043, 0}, 0x0120},  // <^K><C>    Copy block to scrap
    {{0x000B, 0x0056, 0}, 0x0121},  // <^K><V>    Cut block to scrap
    {{0x000B, 0x004D, 0}, 0x0129},  // <^K><M>    Comment-out block
    {{0x000B, 0x0052, 0}, 0x012F},  // <^K><R>    Read file into message
    {{0x000B, 0x0057, 0}, 0x0130},  // <^K><W>    Write block to file
    {{0x000B, 0x0053, 0}, 0x0131},  // <^K><S>    Save session
    {{0x000B, 0x0045, 0}, 0x0132},  // <^K><E>    External command
    {{0x000B, 0x0054, 0}, 0x0133},  // <^K><T>    Set space trimming
    {{0x000B, 0x004F, 0}, 0x0134},  // <^K><O>    Centre line on screen
    {{0x000B, 0x0051, 0}, 0x001B},  // <^K><Q>    Cancel
    {{0x000B, 0x0044, 0}, 0x000A},  // <^K><D>    Accept screen
    {{0x000C, 0, 0}, 0x000C},       // <^L>       Repeat last search
    {{0x3B20, 0, 0}, 0x3B20},       // <F1>       Online help
    {{0x3C20, 0, 0}, 0x3C20},       // <F2>       Local user lookup
    {{0x3D20, 0, 0}, 0x3D20},       // <F3>       Address books
    {{0x3E20, 0, 0}, 0x3E20},       // <F4>       Logged-in user list
    {{0x3F20, 0, 0}, 0x3F20},       // <F5>       Mark/unmark list item
    {{0x4020, 0, 0}, 0x4020},       // <F6>       Distribution list manager
    {{0x4120, 0, 0}, 0x4120},       // <F7>       Archive manager
    {{0x4320, 0, 0}, 0x4320},       // <F9>       Edit message headers
    {{0x4420, 0, 0}, 0x4420},       // <F10>      Select folder
    {{0x5620, 0, 0}, 0x5620},       // <Shf-F3>   Address book quick lookup
    {{0x5820, 0, 0}, 0x5820},       // <Shf-F5>   Toggle marking in browser
    {{0x5D20, 0, 0}, 0x0136},       // <Shf-F10>  Hotkey into user profile
    {{0x1E20, 0, 0}, 0x1E20},       // <Alt-A>    About box (version info)
    {{0x1220, 0, 0}, 0x1220},       // <Alt-E>    Edit (in address books)
    {{0x1320, 0, 0}, 0x1320},       // <Alt-R>    (no named command)
    {{0x1F20, 0, 0}, 0x1F20},       // <Alt-S>    Search (in address books)
    {{0x6720, 0, 0}, 0x0137},       // <Ctl-F10>  DOS Shell
    {{0x7120, 0, 0}, 0x0138},       // <Alt-F10>  Exit Korvel at once
    {{0x7820, 0, 0}, 0x013A},       // Alt-1      Dump screen to file
    {{0x4220, 0, 0}, 0x0139},       // <F8>       Scrap pad
    {{0x0009, 0, 0}, 0x0009},       // <^I>       Tab / Indent block
    {{0x0F20, 0, 0}, 0x0F20},       // <Shf-Tab>  "Outdent" block
    {{0x0008, 0, 0}, 0x0008},       // <^H>       Delete character left
    {{0x000D, 0, 0}, 0x000D},       // <^M>       Return
    {{0x000A, 0, 0}, 0x000A},       // <^J>       Accept screen
    {{0x001B, 0, 0}, 0x001B},       // <^[>       Cancel
}};

const std::array<KeyDefinition, BASIC_DEFINITIONS_COUNT> BASIC_DEFINITIONS = {{
    {{0x4820, 0, 0}, 0x4820},       // <Up>       Up one line
    {{0x5020, 0, 0}, 0x5020},       // <Down>     Down one line
    {{0x4B20, 0, 0}, 0x4B20},       // <Left>     Left 1 character
    {{0x4D20, 0, 0}, 0x4D20},       // <Right>    Right 1 character
    {{0x4F20, 0, 0}, 0x4F20},       // <End>      End of line
    {{0x4720, 0, 0}, 0x4720},       // <Home>     Start of line
    {{0x4920, 0, 0}, 0x4920},       // <PgUp>     Up one page
    {{0x5120, 0, 0}, 0x5120},       // <PgDn>     Down one page
    {{0x7320, 0, 0}, 0x7320},       // <Ctl-Left> Word left
    {{0x7420, 0, 0}, 0x7420},       // <Ctl-Right> Word right
    {{0x7720, 0, 0}, 0x7720},       // <Ctl-Home> Delete field
    {{0x7520, 0, 0}, 0x7520},       // <Ctl-End>  Delete to end of line
    {{0x8420, 0, 0}, 0x8420},       // <Ctl-PgUp> Start of document
    {{0x7620, 0, 0}, 0x7620},       // <Ctl-PgDn> End of document
    {{0x000B, 0x0051, 0}, 0x001B},  // <^K><Q>    Cancel
    {{0x000B, 0x0044, 0}, 0x000A},  // <^K><D>    Accept screen
    {{0x0009, 0, 0}, 0x0009},       // <^I>       Tab / Indent block
    {{0x0F20, 0, 0}, 0x0F20},       // <Shf-Tab>  "Outdent" block
    {{0x0008, 0, 0}, 0x0008},       // <^H>       Delete character left
    {{0x000D, 0, 0}, 0x000D},       // <^M>       Return
    {{0x000A, 0, 0}, 0x000A},       // <^J>       Accept screen
    {{0x001B, 0, 0}, 0x001B},       // <^[>       Cancel
}};
