// The key decoder: byte sequences from terminals to BIOS keystroke words.
#include "platform/terminal/key_decoder.h"

#include "tests/platform/key_decoding.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// One row of a table: a terminal's byte sequence and the exact keystroke words it must give. A
// word holds the scan code in its high byte and the character in its low byte, so 0x1E61 is scan
// code 0x1E with 'a' (0x61).
struct Case {
  // Used only to label a failing row, so wording here cannot change a result.
  const char* key;
  // A std::string built from a literal ends at the first NUL, which is why the Ctrl-@ row spells
  // its byte as std::string(1, '\0').
  std::string bytes;
  // The complete expected output in order. An empty list is a real expectation: the bytes are
  // consumed and no key comes out.
  Words words;
};

// Runs each row on its own through decode under one shared configuration. The default argument is
// a value-initialised KeyDecoderConfig, so tables that pass none pin down the default behaviour.
void check_table(const std::vector<Case>& cases, const KeyDecoderConfig& config = {}) {
  for (const Case& c : cases) {
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch. The bytes are
    // printed in hex because most sequences hold unprintable characters.
    EXPECT_EQ(decode(c.bytes, config), c.words) << c.key << " (" << hex(c.bytes) << ")";
  }
}

// Being a std::string, it makes E + "[A" a concatenation. It also keeps Esc apart from the letter
// after it: written as one literal, "\x1ba" would be read as a single hex escape, because 'a' is a
// hex digit.
const std::string E = "\x1b";

// Shift shows only in the low byte: 'a' and 'A' share scan code 0x1E, as '1' and '!' share 0x02.
// The last row checks that one read may carry several keys, returned in typing order.
TEST(KeyDecoder, PlainBytesAreKeysWithTheirScanCodes) {
  check_table({
      {"a", "a", {0x1E61}},
      {"A", "A", {0x1E41}},
      {"z", "z", {0x2C7A}},
      {"0", "0", {0x0B30}},
      {"1", "1", {0x0231}},
      {"space", " ", {0x3920}},
      {"!", "!", {0x0221}},
      {"@", "@", {0x0340}},
      {"?", "?", {0x353F}},
      {"~", "~", {0x297E}},
      {"|", "|", {0x2B7C}},
      {"two keys in one read", "ab", {0x1E61, 0x3062}},
  });
}

// A control letter keeps the scan code of its key and puts the control code in the low byte, so
// Ctrl-A is 0x1E01 beside 0x1E61 for 'a'. CR and LF share scan code 0x1C and differ only in the
// low byte, 0x0D against 0x0A. Both backspace bytes must give the same word.
TEST(KeyDecoder, ControlBytes) {
  check_table({
      {"Ctrl-A", "\x01", {0x1E01}},
      {"Ctrl-S (no flow control)", "\x13", {0x1F13}},
      {"Ctrl-Q", "\x11", {0x1011}},
      {"Ctrl-C (no signal)", "\x03", {0x2E03}},
      {"Ctrl-Z", "\x1a", {0x2C1A}},
      {"Enter", "\r", {0x1C0D}},
      {"Ctrl-J is Ctrl-Enter", "\n", {0x1C0A}},
      {"Tab", "\t", {0x0F09}},
      {"Backspace 0x7F", "\x7f", {0x0E08}},
      {"Backspace 0x08", "\x08", {0x0E08}},
      {"Ctrl-@", std::string(1, '\0'), {0x0300}},
      {"Ctrl-backslash", "\x1c", {0x2B1C}},
      {"Ctrl-]", "\x1d", {0x1B1D}},
      {"Ctrl-^", "\x1e", {0x071E}},
      {"Ctrl-_", "\x1f", {0x0C1F}},
  });
}

// Alt words have a zero low byte, so the case of the letter is lost. The digit row has its own run
// of scan codes: Alt-1 is 0x78, Alt-9 is 0x80, Alt-0 is 0x81. Esc O also opens the SS3 sequences,
// so it is Alt-O only when nothing follows. In Esc Esc b the first Esc becomes a key and the
// second is the prefix. An Alt pair without a BIOS word loses both bytes; it must not fall back to
// Esc or to the plain key.
TEST(KeyDecoder, EscapeAndAltPrefix) {
  check_table({
      {"Esc after the wait", E, {0x011B}},
      {"Alt-a", E + "a", {0x1E00}},
      {"Alt-A", E + "A", {0x1E00}},
      {"Alt-Q", E + "q", {0x1000}},
      {"Alt-M", E + "m", {0x3200}},
      {"Alt-X", E + "x", {0x2D00}},
      {"Alt-1", E + "1", {0x7800}},
      {"Alt-9", E + "9", {0x8000}},
      {"Alt-0", E + "0", {0x8100}},
      {"Alt--", E + "-", {0x8200}},
      {"Alt-=", E + "=", {0x8300}},
      {"Alt-space", E + " ", {0x3920}},
      {"Linux console Shift-Tab", E + "\t", {0x0F00}},
      {"Alt-O typed alone", E + "O", {0x1800}},
      {"Esc Esc", E + E, {0x011B, 0x011B}},
      {"Esc then Alt-b", E + E + "b", {0x011B, 0x3000}},
      {"Alt with a key the BIOS lacks", E + ";", {}},
      {"Alt-Enter", E + "\r", {}},
      {"Alt-Backspace", E + "\x7f", {}},
      {"Alt with a national letter", E + "\xc3\xa4", {}},
  });
}

// The number after the semicolon is one plus a bit mask: Shift 1, Alt 2, Ctrl 4. In "[1;5D" 5 - 1
// = 4 is Ctrl, so Left becomes 0x7300. Shift is ignored on these keys, but a Ctrl or Alt
// combination without a BIOS word is dropped rather than reported as the bare key, so Ctrl-Up does
// not move the cursor.
TEST(KeyDecoder, XtermFamilyCursorAndEditingKeys) {
  check_table({
      {"Up", E + "[A", {0x4800}},
      {"Down", E + "[B", {0x5000}},
      {"Right", E + "[C", {0x4D00}},
      {"Left", E + "[D", {0x4B00}},
      {"Up in cursor-key application mode", E + "OA", {0x4800}},
      {"Home CSI H", E + "[H", {0x4700}},
      {"End CSI F", E + "[F", {0x4F00}},
      {"Home SS3 H", E + "OH", {0x4700}},
      {"End SS3 F", E + "OF", {0x4F00}},
      {"Home 1~", E + "[1~", {0x4700}},
      {"End 4~", E + "[4~", {0x4F00}},
      {"Home 7~", E + "[7~", {0x4700}},
      {"End 8~", E + "[8~", {0x4F00}},
      {"Ins", E + "[2~", {0x5200}},
      {"Del", E + "[3~", {0x5300}},
      {"PgUp", E + "[5~", {0x4900}},
      {"PgDn", E + "[6~", {0x5100}},
      {"Ctrl-Left", E + "[1;5D", {0x7300}},
      {"Ctrl-Right", E + "[1;5C", {0x7400}},
      {"Ctrl-Home", E + "[1;5H", {0x7700}},
      {"Ctrl-End", E + "[1;5F", {0x7500}},
      {"Ctrl-PgUp", E + "[5;5~", {0x8400}},
      {"Ctrl-PgDn", E + "[6;5~", {0x7600}},
      {"Shift-Up is Up", E + "[1;2A", {0x4800}},
      {"Shift-Tab", E + "[Z", {0x0F00}},
      {"Ctrl-Up: not reported by the BIOS", E + "[1;5A", {}},
      {"Alt-Up: not reported by the BIOS", E + "[1;3A", {}},
      {"Ctrl-Del: not reported by the BIOS", E + "[3;5~", {}},
  });
}

// Each modifier has its own run of ten scan codes: plain from 0x3B, Shift from 0x54, Ctrl from
// 0x5E, Alt from 0x68. Ctrl-F10 is therefore 0x5E + 9 = 0x67. Modifier 6 means 6 - 1 = 5, Shift
// and Ctrl together, and Ctrl wins. The tilde numbers are not contiguous: F5 is 15 but F6 is 17.
TEST(KeyDecoder, XtermFamilyFunctionKeys) {
  check_table({
      {"F1", E + "OP", {0x3B00}},
      {"F2", E + "OQ", {0x3C00}},
      {"F3", E + "OR", {0x3D00}},
      {"F4", E + "OS", {0x3E00}},
      {"F5", E + "[15~", {0x3F00}},
      {"F6", E + "[17~", {0x4000}},
      {"F9", E + "[20~", {0x4300}},
      {"F10", E + "[21~", {0x4400}},
      {"Shift-F1", E + "[1;2P", {0x5400}},
      {"Alt-F2", E + "[1;3Q", {0x6900}},
      {"Ctrl-F1", E + "[1;5P", {0x5E00}},
      {"Ctrl-Shift-F1 counts as Ctrl", E + "[1;6P", {0x5E00}},
      {"Shift-F5", E + "[15;2~", {0x5800}},
      {"Ctrl-F10", E + "[21;5~", {0x6700}},
      {"Alt-F10", E + "[21;3~", {0x7100}},
      {"Shift-F10", E + "[21;2~", {0x5D00}},
      {"F1 with the modifier after SS3", E + "O5P", {0x5E00}},
      {"kitty F1", E + "[P", {0x3B00}},
      {"kitty F3", E + "[13~", {0x3D00}},
      {"F11 is not reported by the BIOS", E + "[23~", {}},
      {"F12", E + "[24~", {}},
  });
}

// Here the modifier is in the final byte: '^' for Ctrl, '@' for Ctrl-Shift, '$' for Shift, and a
// lower-case letter for modified cursor keys. Alt is an extra Esc in front, so Esc Esc followed by
// a sequence must become one Alt key and not an Esc key plus F1. In the Linux form the second '['
// does not end the sequence; the letter after it picks the key.
TEST(KeyDecoder, RxvtAndLinuxConsole) {
  // clang-format off
  check_table(
      {
          {"rxvt F1", E + "[11~", {0x3B00}},
          {"rxvt F4", E + "[14~", {0x3E00}},
          {"rxvt Ctrl-F1", E + "[11^", {0x5E00}},
          {"rxvt Ctrl-Shift-F2", E + "[12@", {0x5F00}},
          {"rxvt Shift-F1", E + "[23~", {0x5400}},
          {"rxvt Shift-F2", E + "[24~", {0x5500}},
          {"rxvt Shift-F3", E + "[25~", {0x5600}},
          {"rxvt Shift-F5", E + "[28~", {0x5800}},
          {"rxvt Shift-F10", E + "[34~", {0x5D00}},
          {"rxvt Ctrl-Home", E + "[7^", {0x7700}},
          {"rxvt Ctrl-End", E + "[8^", {0x7500}},
          {"rxvt Ctrl-PgUp", E + "[5^", {0x8400}},
          {"rxvt Ctrl-PgDn", E + "[6^", {0x7600}},
          {"rxvt Ctrl-Left", E + "Od", {0x7300}},
          {"rxvt Ctrl-Right", E + "Oc", {0x7400}},
          {"rxvt Shift-Up", E + "[a", {0x4800}},
          {"rxvt Shift-Ins", E + "[2$", {0x5200}},
          {"rxvt Alt-F1", E + E + "[11~", {0x6800}},
          {"Linux F1", E + "[[A", {0x3B00}},
          {"Linux F5", E + "[[E", {0x3F00}},
      },
      {.family = KeyFamily::Rxvt});
  // clang-format on
}

// Two layouts carry the same facts: "code;modifier u" and "27;modifier;code ~", where the leading
// 27 is a marker and not a key. The code is the unshifted character, so the decoder applies the
// modifier itself: 97 with modifier 2 gives 'A' in 0x1E41. Num Lock adds 128, so 129 - 1 = 128
// leaves no real modifier and Enter stays 0x1C0D.
TEST(KeyDecoder, ExtendedKeyboardReports) {
  check_table({
      {"CSI u Ctrl-Enter (tmux extended keys)", E + "[13;5u", {0x1C0A}},
      {"modifyOtherKeys Ctrl-Enter", E + "[27;5;13~", {0x1C0A}},
      {"kitty Esc", E + "[27u", {0x011B}},
      {"kitty Ctrl-a", E + "[97;5u", {0x1E01}},
      {"kitty Alt-a", E + "[97;3u", {0x1E00}},
      {"kitty Shift-a", E + "[97;2u", {0x1E41}},
      {"kitty Enter with Num Lock", E + "[13;129u", {0x1C0D}},
      {"kitty Ctrl-Backspace", E + "[127;5u", {0x0E7F}},
      {"modifyOtherKeys Ctrl-Tab: not reported by the BIOS", E + "[27;5;9~", {}},
      {"kitty media key (past its keypad range)", E + "[57428u", {}},
      {"sub-parameters are ignored", E + "[97:65;5u", {0x1E01}},
      {"modifyOtherKeys with the code missing", E + "[27;5~", {}},
  });
}

// The letters p to y stand for 0 to 9, so 'u' is 5. Digits keep the keypad's scan codes, which
// lets a program tell them from the top row: keypad 0 is 0x5230, while the plain '0' byte gives
// 0x0B30. A modifier digit may sit between the 'O' and the letter.
TEST(KeyDecoder, ApplicationKeypadStaysNumeric) {
  check_table({
      {"0", E + "Op", {0x5230}},
      {"5", E + "Ou", {0x4C35}},
      {"9", E + "Oy", {0x4939}},
      {"*", E + "Oj", {0x372A}},
      {"+", E + "Ok", {0x4E2B}},
      {",", E + "Ol", {0x332C}},
      {"-", E + "Om", {0x4A2D}},
      {".", E + "On", {0x532E}},
      {"/", E + "Oo", {0x352F}},
      {"=", E + "OX", {0x0D3D}},
      {"Enter", E + "OM", {0x1C0D}},
      {"Ctrl-Enter", E + "O5M", {0x1C0A}},
      {"Alt with a keypad digit: not reported", E + "O3p", {}},
  });
}

// rxvt's keypad with NumLock off in the application keypad mode: the same
// bytes as the digits elsewhere, the editing and cursor keys there.
TEST(KeyDecoder, RxvtKeypadWithNumLockOffIsTheEditingKeys) {
  // clang-format off
  const std::vector<Case> rxvt = {
      {"0 Ins", E + "Op", {0x5200}},   {"1 End", E + "Oq", {0x4F00}},
      {"2 Down", E + "Or", {0x5000}},  {"3 PgDn", E + "Os", {0x5100}},
      {"4 Left", E + "Ot", {0x4B00}},  {"5 is no key", E + "Ou", {}},
      {"6 Right", E + "Ov", {0x4D00}}, {"7 Home", E + "Ow", {0x4700}},
      {"8 Up", E + "Ox", {0x4800}},    {"9 PgUp", E + "Oy", {0x4900}},
      {". Del", E + "On", {0x5300}},   {"Ctrl with 4: Ctrl-Left", E + "O5t", {0x7300}},
      {"the signs stay signs", E + "Ok", {0x4E2B}}, {"keypad Enter", E + "OM", {0x1C0D}},
      {"NumLock on: the digit itself", "7", {0x0837}},
  };
  // clang-format on
  check_table(rxvt, {.family = KeyFamily::Rxvt});
  // The same bytes keep their digit here: "Ow" is 0x4737, scan code 0x47 with '7', where rxvt
  // yields 0x4700, the same scan code without a character.
  const std::vector<Case> others = {
      {"0", E + "Op", {0x5230}},
      {"7", E + "Ow", {0x4737}},
      {".", E + "On", {0x532E}},
  };
  check_table(others, {.family = KeyFamily::Xterm});
  check_table(others, {.family = KeyFamily::Linux});
}

// urxvt's F11 and F12 send its Shift-F1 and Shift-F2: the plain forms stay
// those keys, the Ctrl and Alt forms are dropped as F11 and F12 are.
TEST(KeyDecoder, RxvtShiftF1AndF2WithCtrlOrAltAreDropped) {
  // The F3 rows mark where the dropping ends. Number 25 already implies Shift, and a further Ctrl
  // or Alt replaces it: "[25^" is 0x5E + 2 = 0x60, and the same key with an Esc in front is 0x68 +
  // 2 = 0x6A.
  check_table(
      {
          {"Shift-F1", E + "[23~", {0x5400}},
          {"Shift-F2", E + "[24~", {0x5500}},
          {"Ctrl-F11", E + "[23^", {}},
          {"Ctrl-F12", E + "[24^", {}},
          {"Ctrl-Shift-F11", E + "[23@", {}},
          {"Alt-F11", E + E + "[23~", {}},
          {"Alt-F12", E + E + "[24~", {}},
          {"a modifier parameter with Ctrl", E + "[23;5~", {}},
          {"Ctrl-Shift-F3 is kept", E + "[25^", {0x6000}},
          {"Alt-Shift-F3 is kept", E + E + "[25~", {0x6A00}},
      },
      {.family = KeyFamily::Rxvt});
}

// Digits run upward from 57399, so 57406 is 7. Lock keys add 64 for Caps Lock and 128 for Num Lock
// to the modifier mask and must be masked out before the key is chosen: 193 - 1 = 192 is locks
// only, giving plain Enter, while 69 - 1 = 68 is Ctrl plus Caps Lock, giving Ctrl-Home.
TEST(KeyDecoder, KittyKeypadCodePoints) {
  check_table({
      {"KP 0", E + "[57399u", {0x5230}},
      {"KP 7", E + "[57406u", {0x4737}},
      {"KP 9", E + "[57408u", {0x4939}},
      {"KP .", E + "[57409u", {0x532E}},
      {"KP /", E + "[57410u", {0x352F}},
      {"KP *", E + "[57411u", {0x372A}},
      {"KP -", E + "[57412u", {0x4A2D}},
      {"KP +", E + "[57413u", {0x4E2B}},
      {"KP Enter", E + "[57414u", {0x1C0D}},
      {"KP Enter with Num Lock and Caps Lock", E + "[57414;193u", {0x1C0D}},
      {"Ctrl-KP Enter", E + "[57414;5u", {0x1C0A}},
      {"KP =", E + "[57415u", {0x0D3D}},
      {"KP separator", E + "[57416u", {0x332C}},
      {"KP Left", E + "[57417u", {0x4B00}},
      {"KP Right", E + "[57418u", {0x4D00}},
      {"KP Up", E + "[57419u", {0x4800}},
      {"KP Down", E + "[57420u", {0x5000}},
      {"KP PgUp", E + "[57421u", {0x4900}},
      {"KP PgDn", E + "[57422u", {0x5100}},
      {"KP Home", E + "[57423u", {0x4700}},
      {"KP End", E + "[57424u", {0x4F00}},
      {"KP Ins", E + "[57425u", {0x5200}},
      {"KP Del", E + "[57426u", {0x5300}},
      {"Ctrl-KP Left", E + "[57417;5u", {0x7300}},
      {"Ctrl-KP Home with Caps Lock", E + "[57423;69u", {0x7700}},
      {"KP 5 with NumLock off: not reported", E + "[57427u", {}},
      {"Ctrl-a with Num Lock", E + "[97;133u", {0x1E01}},
  });
}

// The keys that differ between the terminal families and keymaps, each
// table under the configuration it names.
TEST(KeyDecoder, HighTildeNumbersByFamilyAndKeymap) {
  // clang-format off
  const std::vector<Case> xterm = {
      {"F11", E + "[23~", {}},        {"F12", E + "[24~", {}},
      {"25~ Shift-F3", E + "[25~", {0x5600}}, {"34~ Shift-F10", E + "[34~", {0x5D00}},
      {"27~ is no key", E + "[27~", {}}, {"30~ is no key", E + "[30~", {}},
  };
  // Shift-F1 starts at 23 in this numbering, which has gaps: 29 is Shift-F6 but 31 is Shift-F7.
  const std::vector<Case> rxvt_and_kernel = {
      {"Shift-F1", E + "[23~", {0x5400}}, {"Shift-F2", E + "[24~", {0x5500}},
      {"Shift-F3", E + "[25~", {0x5600}}, {"Shift-F6", E + "[29~", {0x5900}},
      {"Shift-F7", E + "[31~", {0x5A00}}, {"Shift-F10", E + "[34~", {0x5D00}},
  };
  // This numbering starts Shift-F1 two steps later, because 23 and 24 are F11 and F12. A wrong
  // keymap setting therefore gives a wrong key rather than none: "[34~" is Shift-F8 here and
  // Shift-F10 in the table above.
  const std::vector<Case> distribution = {
      {"F11", E + "[23~", {}},            {"F12", E + "[24~", {}},
      {"Shift-F1", E + "[25~", {0x5400}}, {"Shift-F2", E + "[26~", {0x5500}},
      {"Shift-F3", E + "[28~", {0x5600}}, {"Shift-F4", E + "[29~", {0x5700}},
      {"Shift-F5", E + "[31~", {0x5800}}, {"Shift-F8", E + "[34~", {0x5B00}},
  };
  // clang-format on
  check_table(xterm, {.family = KeyFamily::Xterm});
  check_table(rxvt_and_kernel, {.family = KeyFamily::Rxvt});
  check_table(rxvt_and_kernel, {.family = KeyFamily::Linux, .keymap = LinuxKeymap::Kernel});
  check_table(distribution, {.family = KeyFamily::Linux, .keymap = LinuxKeymap::Distribution});
}

// Both settings change the meaning of input that is valid without them, so the first table fixes
// the default reading of the same bytes.
TEST(KeyDecoder, LinefeedAndEightBitMetaByConfiguration) {
  check_table({
      {"LF is Ctrl-Enter", "\n", {0x1C0A}},
      {"a acute stays a letter", "\xc3\xa1", {0x00A0}},
  });
  check_table({{"LF from tmux or alacritty is keypad Enter", "\n", {0x1C0D}}}, {.linefeed_is_enter = true});
  // The character is decoded from UTF-8 first, and then the eighth bit is taken off: C3 A1 is
  // U+00E1, and 0xE1 - 0x80 = 0x61, so it is Alt-a. This applies only up to U+00FF, which is why
  // beta still comes out as a code page character. The price is that accented Latin-1 letters can
  // no longer be typed.
  check_table(
      {
          {"Alt-a", "\xc3\xa1", {0x1E00}},
          {"Alt-Shift-a", "\xc3\x81", {0x1E00}},
          {"Alt-1", "\xc2\xb1", {0x7800}},
          {"Alt-0", "\xc2\xb0", {0x8100}},
          {"Alt-space", "\xc2\xa0", {0x3920}},
          {"Alt with a sign the BIOS lacks", "\xc2\xbb", {}},
          {"past Latin-1 stays a character", "\xce\xb2", {0x00E1}},
          {"Esc prefix still works", E + "a", {0x1E00}},
      },
      {.meta_sets_eighth_bit = true});
}

// terminfo's key strings mean what the family makes of them, and come
// before the built-in forms.
TEST(KeyDecoder, TerminfoKeyStringsByFamily) {
  struct Cap {
    const char* name;
    std::string bytes;
  };
  // Takes the configuration by value and returns the extended copy. Checking each registration
  // keeps a refused string from showing up only as a puzzling decode failure later.
  auto config_with = [](KeyDecoderConfig config, const std::vector<Cap>& caps) {
    for (const Cap& c : caps) EXPECT_TRUE(key_decoder_add_string(&config, c.name, c.bytes.c_str())) << c.name;
    return config;
  };
  // A terminal of its own kind: strings the built-in table would read otherwise.
  const KeyDecoderConfig own = config_with({}, {{"kf1", E + "[OP"},
                                                {"kf13", E + "[1;2P"},
                                                {"kf26", E + "[y2"},
                                                {"kf50", E + "[y3"},
                                                {"khome", E + "[7~"},
                                                {"kDC5", E + "[z5"},
                                                {"kLFT", E + "[x2"},
                                                {"kcbt", E + "[y9"},
                                                {"kent", E + "OM"}});
  // Function key names count in groups of twelve: kf13 is 12 + 1, Shift-F1; kf26 is 24 + 2,
  // Ctrl-F2; kf50 is 48 + 2, Alt-F2. Several strings run past the point where a CSI sequence would
  // end: "[OP" would stop at 'O' and leave a typed P, so the registered string has to be matched
  // first. The "[y" row shows that an unfinished match must not swallow the key after it.
  check_table(
      {
          {"kf1", E + "[OP", {0x3B00}},
          {"kf13 is Shift-F1 (xterm)", E + "[1;2P", {0x5400}},
          {"kf26 is Ctrl-F2", E + "[y2", {0x5F00}},
          {"kf50 is Alt-F2", E + "[y3", {0x6900}},
          {"khome", E + "[7~", {0x4700}},
          {"kDC5 is Ctrl-Del: the BIOS has none, dropped whole", E + "[z5", {}},
          {"kLFT is Shift-Left", E + "[x2", {0x4B00}},
          {"kcbt", E + "[y9", {0x0F00}},
          {"kent", E + "OM", {0x1C0D}},
          {"a string's start then another key", E + "[y" + "a", {0x1E61}},
          {"built-in forms still decode", E + "[A", {0x4800}},
      },
      own);
  const std::vector<Cap> linux_caps = {{"kf11", E + "[23~"}, {"kf13", E + "[25~"}, {"kf20", E + "[34~"}};
  // With this keymap the names count in twelves, so kf20 is 20 - 12 = Shift-F8.
  KeyDecoderConfig distribution{.family = KeyFamily::Linux, .keymap = LinuxKeymap::Distribution};
  for (const Cap& c : linux_caps) key_decoder_add_string(&distribution, c.name, c.bytes.c_str());
  check_table({{"kf11 is F11: no BIOS key", E + "[23~", {}},
               {"kf13 is Shift-F1", E + "[25~", {0x5400}},
               {"kf20 is Shift-F8", E + "[34~", {0x5B00}}},
              distribution);
  // The same names and bytes now count in tens, as this keymap has no F11 or F12: kf11 is Shift-F1
  // and kf20 is Shift-F10. The meaning of a name thus depends on family and keymap, not on the
  // name alone.
  KeyDecoderConfig kernel{.family = KeyFamily::Linux, .keymap = LinuxKeymap::Kernel};
  for (const Cap& c : linux_caps) key_decoder_add_string(&kernel, c.name, c.bytes.c_str());
  check_table({{"kf11 is Shift-F1", E + "[23~", {0x5400}},
               {"kf13 is Shift-F3", E + "[25~", {0x5600}},
               {"kf20 is Shift-F10", E + "[34~", {0x5D00}}},
              kernel);

  KeyDecoderConfig refused;
  EXPECT_FALSE(key_decoder_add_string(&refused, "kbs", "\x7f")) << "no Esc: would shadow typing";
  EXPECT_FALSE(key_decoder_add_string(&refused, "kmous", "\x1b[M")) << "not a key";
  // The name is what is refused here: terminfo's function keys end at kf63.
  EXPECT_FALSE(key_decoder_add_string(&refused, "kf64", "\x1b[99~"));
  // The name kf1 is accepted earlier in this test, so it is the 23-byte length that is refused.
  EXPECT_FALSE(key_decoder_add_string(&refused, "kf1", ("\x1b[" + std::string(20, '1') + "~").c_str()));
  // A refusal must leave the configuration as it was, without a half-added entry.
  EXPECT_EQ(refused.string_count, 0u);
}

// Under a locale of eight-bit characters (here ISO 8859-1, where each byte
// is its own code point) a byte of the upper half is one character.
TEST(KeyDecoder, EightBitCharacterSet) {
  KeyDecoderConfig latin1{.eight_bit_charset = true};
  // Entry i describes byte 0x80 + i. Byte 0xE4 uses entry 0x64, which holds U+00E4, and that
  // letter is 0x84 in code page 437.
  for (uint32_t i = 0; i < 128; ++i) latin1.upper_half[i] = 0x80 + i;
  // With this setting no byte may wait for a continuation: 0xC3, a lead byte in UTF-8, is here a
  // complete letter that happens to have no code page entry.
  check_table(
      {
          {"a umlaut", "\xe4", {0x0084}},
          {"capital A umlaut", "\xc4", {0x008E}},
          {"pound sign", "\xa3", {0x009C}},
          {"two letters, not one UTF-8 pair", "\xe9\xfc", {0x0082, 0x0081}},
          {"a letter code page 437 lacks", "\xc3", {}},
          {"a C1 control is no key", "\x85", {}},
          {"Alt with a national letter", E + "\xe4", {}},
          {"ASCII as before", "a" + E + "[A", {0x1E61, 0x4800}},
      },
      latin1);
}

// A character that comes from no known key position has scan code 0 and its code page 437 value in
// the low byte. The smiley's value there is 0x01, which would look like a control code, so it is
// dropped. The literal in the last row is split because "\xbcb" would be read as one hex escape.
TEST(KeyDecoder, Utf8ToCodePage437) {
  check_table({
      {"a umlaut", "\xc3\xa4", {0x0084}},
      {"capital A umlaut", "\xc3\x84", {0x008E}},
      {"e acute", "\xc3\xa9", {0x0082}},
      {"n tilde", "\xc3\xb1", {0x00A4}},
      {"pound sign", "\xc2\xa3", {0x009C}},
      {"box drawing double horizontal", "\xe2\x95\x90", {0x00CD}},
      {"Greek beta typed for sharp s", "\xce\xb2", {0x00E1}},
      {"euro sign: not in the code page", "\xe2\x82\xac", {}},
      {"emoji: not in the code page", "\xf0\x9f\x98\x80", {}},
      {"smiley glyph is no control key", "\xe2\x98\xba", {}},
      {"character between keys",
       "a\xc3\xbc"
       "b",
       {0x1E61, 0x0081, 0x3062}},
  });
}

// No part of a rejected sequence may leak out as typed text, yet the byte that breaks one off must
// still count: Esc starts a new sequence, CR is Enter, and 'a' after a lone C3 is a key. E0 80 AF
// would be '/' under a lax decoder. A sequence too long to be a key is still followed to its final
// byte, so only the 'b' after the '~' is decoded.
TEST(KeyDecoder, BrokenAndUnknownSequencesAreDroppedWhole) {
  check_table({
      {"unknown CSI final", E + "[99z", {}},
      {"unknown SS3 final", E + "Oz", {}},
      {"reply with a private marker", E + "[?1;2c", {}},
      {"kitty flags reply", E + "[?1u", {}},
      {"intermediate byte", E + "[1 q", {}},
      {"unknown tilde number", E + "[99~", {}},
      {"cut off CSI", E + "[1;5", {}},
      {"cut off Linux F-key", E + "[[", {}},
      {"cut off then a new key", E + "[1;5" + E + "[A", {0x4800}},
      {"control byte breaks CSI", E + "[1\r", {0x1C0D}},
      {"stray continuation byte",
       "\x80"
       "a",
       {0x1E61}},
      {"invalid lead byte", "\xff", {}},
      {"overlong UTF-8", "\xe0\x80\xaf", {}},
      {"surrogate in UTF-8", "\xed\xa0\x80", {}},
      {"cut off UTF-8 then ASCII",
       "\xc3"
       "a",
       {0x1E61}},
      {"cut off UTF-8 at the end", "\xe2\x95", {}},
      {"overlong CSI dropped to its end", E + "[" + std::string(60, '1') + "~b", {0x3062}},
  });
}

// The decoder keeps no clock. The caller watches key_decoder_incomplete, and calls
// key_decoder_expire once its wait is over. One decoder is used throughout, so the second half
// also proves that expiry leaves it ready for a fresh sequence.
TEST(KeyDecoder, LoneEscWaitsUntilTheCallerExpiresIt) {
  KeyDecoder decoder;
  EXPECT_EQ(key_decoder_feed(&decoder, 0x1B).count, 0u);
  EXPECT_TRUE(key_decoder_incomplete(&decoder));
  EXPECT_EQ(collect(key_decoder_expire(&decoder)), Words{0x011B});
  EXPECT_FALSE(key_decoder_incomplete(&decoder));
  // A following byte within the wait makes it a sequence instead.
  EXPECT_EQ(key_decoder_feed(&decoder, 0x1B).count, 0u);
  EXPECT_EQ(key_decoder_feed(&decoder, '[').count, 0u);
  EXPECT_EQ(collect(key_decoder_feed(&decoder, 'B')), Words{0x5000});
  EXPECT_FALSE(key_decoder_incomplete(&decoder));
  // Expiring with nothing pending yields no words, so a late timeout cannot invent a key.
  EXPECT_EQ(key_decoder_expire(&decoder).count, 0u);
}

TEST(KeyDecoder, RecoversFromAnyGarbage) {
  // Whatever came before, once the wait has passed the next key decodes
  // cleanly: no state is left stuck and nothing reads outside the decoder.
  std::mt19937 random(20261222);
  // The distribution uses int because the standard does not allow it on uint8_t; the value is
  // narrowed when it is fed.
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> length(1, 80);
  for (int round = 0; round < 20000; ++round) {
    // A fresh decoder per round keeps a failure confined to the bytes of that round. The seed is
    // fixed, so a failing round number comes up again with the same standard library.
    KeyDecoder decoder;
    const int n = length(random);
    for (int i = 0; i < n; ++i) {
      const KeyWords words = key_decoder_feed(&decoder, static_cast<uint8_t>(byte(random)));
      // Checked before the loop below, which uses count to index the word array.
      ASSERT_LE(words.count, KEY_DECODER_WORDS_MAX);
      // A zero word stands for no key at all, so it must not be counted as output.
      for (std::size_t w = 0; w < words.count; ++w) ASSERT_NE(words.word[w], 0);
    }
    // The words are ignored, since a pending Esc may rightly become a key here. The call is still
    // needed: without it the 'a' below could complete an Alt pair and give 0x1E00.
    key_decoder_expire(&decoder);
    ASSERT_FALSE(key_decoder_incomplete(&decoder));
    ASSERT_EQ(collect(key_decoder_feed(&decoder, 'a')), Words{0x1E61}) << "round " << round;
  }
}

}  // namespace
