// The key decoder against what real terminals send. Most keys of most
// terminal set-ups arrive in xterm's forms, so those cases are made by
// expanding the modifier forms over a few base keys; where a set-up departs
// from the forms, its keys are listed as they were measured (bytes in hex).
// Every case is a key's bytes and the BIOS keystroke word a PC keyboard gives
// for that key, or no word at all; where a terminal sends the bytes of
// another key, the word is that key's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "tests/platform/key_decoding.h"
#include "tests/support/param_names.h"

namespace {

constexpr std::string_view kCsi = "\x1b[";
constexpr std::string_view kSs3 = "\x1bO";

// xterm's modifier parameter is 1 plus Shift 1, Alt 2, Ctrl 4; the
// terminals were measured with one modifier at a time.
constexpr int kShift = 2;
constexpr int kAlt = 3;
constexpr int kCtrl = 5;

// A key in xterm's form: `intro number final` alone (SS3 P, CSI A, CSI 15 ~);
// with a modifier always CSI number;modifier final, the number 1 where the
// key has none (CSI 1;5 P, CSI 1;5 A, CSI 15;5 ~).
std::string xterm_form(std::string_view intro, int number, char final, int modifier = 0) {
  const std::string n = number ? std::to_string(number) : "";
  if (!modifier) return std::string(intro) + n + final;
  return std::string(kCsi) + (number ? n : "1") + ";" + std::to_string(modifier) + final;
}

// A character key with its modifier, as xterm's modifyOtherKeys reports it.
std::string modify_other_keys(char code, int modifier) {
  return std::string(kCsi) + "27;" + std::to_string(modifier) + ";" + std::to_string(code) + "~";
}

// The same as kitty's keyboard protocol and tmux's extended keys report it.
std::string csi_u(char code, int modifier) {
  return std::string(kCsi) + std::to_string(code) + ";" + std::to_string(modifier) + "u";
}

// U+0080 ... U+07FF in UTF-8.
std::string utf8(unsigned code) {
  return {static_cast<char>(0xC0 | code >> 6), static_cast<char>(0x80 | (code & 0x3F))};
}

std::string bytes_of(const char* hex) {
  std::string bytes;
  for (const char* p = hex; *p;) {
    char* end = nullptr;
    const long value = std::strtol(p, &end, 16);
    if (end == p) break;
    bytes.push_back(static_cast<char>(value));
    p = end;
  }
  return bytes;
}

// How a set-up sends Ctrl with a letter.
enum class CtrlForm {
  ControlChar,  // the control character: Ctrl-A is 01
  OtherKeys,    // CSI 27;5;<code> ~
  CsiU,         // CSI <code>;5 u
};

// How a set-up sends Alt with a letter or digit.
enum class AltForm {
  EscPrefix,  // Esc, then the character
  EighthBit,  // the character with its eighth bit set, in UTF-8 (xterm's eightBitMeta)
  OtherKeys,  // CSI 27;3;<code> ~
  CsiU,       // CSI <code>;3 u
};

// A key the set-up sends otherwise than the forms make it, as measured: its
// bytes and the words they give, or kNotSent where the key never reaches a
// program (the terminal keeps it, or has no string for it).
constexpr const char* kNotSent = nullptr;
struct Departure {
  const char* key;
  const char* hex;
  Words words{};
};

struct TerminalSetup {
  const char* name;
  KeyDecoderConfig config;
  CtrlForm ctrl;
  AltForm alt;
  std::vector<Departure> departures;
};

// One case: a key, its bytes and the words they decode to ({}: no key).
struct KeyRow {
  std::string key;
  std::string bytes;
  Words words;
  bool measured = false;  // one of the set-up's departures
};

// ---------------------------------------------------------------------------
// The base keys and the words the BIOS gives for them.

// The function keys: xterm_form() over their form alone, Shift, Ctrl and Alt.
struct FunctionKey {
  const char* name;
  std::string_view intro;  // of the key alone
  int number;
  char final;
  uint16_t plain, shift, ctrl, alt;
};
// clang-format off
const FunctionKey kFunctionKeys[] = {
    // key   alone   n   final  plain   Shift   Ctrl    Alt
    {"F1",   kSs3,   0,  'P',   0x3B00, 0x5400, 0x5E00, 0x6800},
    {"F2",   kSs3,   0,  'Q',   0x3C00, 0x5500, 0x5F00, 0x6900},
    {"F3",   kSs3,   0,  'R',   0x3D00, 0x5600, 0x6000, 0x6A00},
    {"F4",   kSs3,   0,  'S',   0x3E00, 0x5700, 0x6100, 0x6B00},
    {"F5",   kCsi,   15, '~',   0x3F00, 0x5800, 0x6200, 0x6C00},
    {"F6",   kCsi,   17, '~',   0x4000, 0x5900, 0x6300, 0x6D00},
    {"F7",   kCsi,   18, '~',   0x4100, 0x5A00, 0x6400, 0x6E00},
    {"F8",   kCsi,   19, '~',   0x4200, 0x5B00, 0x6500, 0x6F00},
    {"F9",   kCsi,   20, '~',   0x4300, 0x5C00, 0x6600, 0x7000},
    {"F10",  kCsi,   21, '~',   0x4400, 0x5D00, 0x6700, 0x7100},
};
// clang-format on

// The cursor and editing keys, measured alone and with Ctrl. The BIOS has
// no word for Ctrl with Up, Down, Ins or Del, so those bytes give none.
struct EditingKey {
  const char* name;
  int number;
  char final;
  uint16_t plain;
  Words ctrl;
};
// clang-format off
const EditingKey kEditingKeys[] = {
    // key     n  final  plain   Ctrl
    {"Up",     0, 'A',   0x4800, {}},
    {"Down",   0, 'B',   0x5000, {}},
    {"Left",   0, 'D',   0x4B00, {0x7300}},
    {"Right",  0, 'C',   0x4D00, {0x7400}},
    {"Home",   0, 'H',   0x4700, {0x7700}},
    {"End",    0, 'F',   0x4F00, {0x7500}},
    {"PgUp",   5, '~',   0x4900, {0x8400}},
    {"PgDn",   6, '~',   0x5100, {0x7600}},
    {"Ins",    2, '~',   0x5200, {}},
    {"Del",    3, '~',   0x5300, {}},
};
// clang-format on

// The letters with Ctrl and with Alt, and the word of the letter's control
// character: for H, I, M and J that is the word of Backspace, Tab, Enter and
// Ctrl-Enter, the keys that send the same character.
struct LetterKey {
  char letter;
  uint16_t ctrl, alt, control_char;
};
// clang-format off
const LetterKey kLetterKeys[] = {
    // key  Ctrl    Alt     control character
    {'a',   0x1E01, 0x1E00, 0x1E01},
    {'b',   0x3002, 0x3000, 0x3002},
    {'c',   0x2E03, 0x2E00, 0x2E03},
    {'d',   0x2004, 0x2000, 0x2004},
    {'e',   0x1205, 0x1200, 0x1205},
    {'f',   0x2106, 0x2100, 0x2106},
    {'g',   0x2207, 0x2200, 0x2207},
    {'h',   0x2308, 0x2300, 0x0E08},  // Backspace
    {'i',   0x1709, 0x1700, 0x0F09},  // Tab
    {'j',   0x240A, 0x2400, 0x1C0A},  // LF: the character of Ctrl-J and Ctrl-Enter alike
    {'k',   0x250B, 0x2500, 0x250B},
    {'l',   0x260C, 0x2600, 0x260C},
    {'m',   0x320D, 0x3200, 0x1C0D},  // Enter
    {'n',   0x310E, 0x3100, 0x310E},
    {'o',   0x180F, 0x1800, 0x180F},
    {'p',   0x1910, 0x1900, 0x1910},
    {'q',   0x1011, 0x1000, 0x1011},
    {'r',   0x1312, 0x1300, 0x1312},
    {'s',   0x1F13, 0x1F00, 0x1F13},
    {'t',   0x1414, 0x1400, 0x1414},
    {'u',   0x1615, 0x1600, 0x1615},
    {'v',   0x2F16, 0x2F00, 0x2F16},
    {'w',   0x1117, 0x1100, 0x1117},
    {'x',   0x2D18, 0x2D00, 0x2D18},
    {'y',   0x1519, 0x1500, 0x1519},
    {'z',   0x2C1A, 0x2C00, 0x2C1A},
};
// clang-format on

struct DigitKey {
  char digit;
  uint16_t alt;
};
// clang-format off
const DigitKey kDigitKeys[] = {
    {'1', 0x7800}, {'2', 0x7900}, {'3', 0x7A00}, {'4', 0x7B00}, {'5', 0x7C00},
    {'6', 0x7D00}, {'7', 0x7E00}, {'8', 0x7F00}, {'9', 0x8000}, {'0', 0x8100},
};
// clang-format on

// National characters typed as such, in UTF-8: their code page 437 byte.
// Where Alt sets the eighth bit, é (U+00E9) is the same bytes as Alt with the
// character 0x80 below it (Alt-I), and so gives that key's word, or none.
struct TypedCharacter {
  const char* name;
  unsigned code;
  uint16_t word;
  Words as_alt;
};
// clang-format off
const TypedCharacter kTypedCharacters[] = {
    // key                      code   CP437   as the Alt key
    {"typed \u00e9 (U+00E9)",   0xE9,  0x0082, {0x1700}},  // Alt-I
    {"typed \u00fc (U+00FC)",   0xFC,  0x0081, {}},        // Alt-|
    {"typed \u00f1 (U+00F1)",   0xF1,  0x00A4, {0x1000}},  // Alt-Q
    {"typed \u00a3 (U+00A3)",   0xA3,  0x009C, {}},        // Alt-#
};
// clang-format on

// ---------------------------------------------------------------------------
// The forms expanded over the base keys: each gives one group of keys.

std::vector<KeyRow> function_keys(const TerminalSetup&) {
  struct Modified {
    const char* prefix;
    int modifier;
    uint16_t FunctionKey::*word;
  };
  static constexpr Modified kModified[] = {
      {"", 0, &FunctionKey::plain},
      {"Shift-", kShift, &FunctionKey::shift},
      {"Ctrl-", kCtrl, &FunctionKey::ctrl},
      {"Alt-", kAlt, &FunctionKey::alt},
  };
  std::vector<KeyRow> rows;
  for (const Modified& m : kModified) {
    for (const FunctionKey& k : kFunctionKeys) {
      rows.push_back({m.prefix + std::string(k.name), xterm_form(k.intro, k.number, k.final, m.modifier), {k.*m.word}});
    }
  }
  return rows;
}

std::vector<KeyRow> editing_keys(const TerminalSetup&) {
  std::vector<KeyRow> rows;
  for (const EditingKey& k : kEditingKeys) rows.push_back({k.name, xterm_form(kCsi, k.number, k.final), {k.plain}});
  for (const EditingKey& k : kEditingKeys) {
    rows.push_back({"Ctrl-" + std::string(k.name), xterm_form(kCsi, k.number, k.final, kCtrl), k.ctrl});
  }
  return rows;
}

// Ctrl with a key in the set-up's form: `control_char` where it sends one.
std::string with_ctrl(CtrlForm form, char code, char control_char) {
  switch (form) {
    case CtrlForm::ControlChar:
      return std::string(1, control_char);
    case CtrlForm::OtherKeys:
      return modify_other_keys(code, kCtrl);
    case CtrlForm::CsiU:
      return csi_u(code, kCtrl);
  }
  return {};
}

std::vector<KeyRow> enter_tab_backspace_esc(const TerminalSetup& setup) {
  std::vector<KeyRow> rows = {
      {"Shift-Tab", std::string(kCsi) + "Z", {0x0F00}},
      {"Tab", "\t", {0x0F09}},
      {"Enter", "\r", {0x1C0D}},
      {"KP-Enter", "\r", {0x1C0D}},
      {"Backspace", "\x7f", {0x0E08}},
      {"Esc", "\x1b", {0x011B}},
  };
  // Where Ctrl comes as a control character, Ctrl-Enter is sent as Enter.
  const uint16_t ctrl_enter = setup.ctrl == CtrlForm::ControlChar ? 0x1C0D : 0x1C0A;
  rows.push_back({"Ctrl-Enter", with_ctrl(setup.ctrl, '\r', '\r'), {ctrl_enter}});
  return rows;
}

std::string upper(char c) { return std::string(1, static_cast<char>(c - 'a' + 'A')); }

std::vector<KeyRow> ctrl_letters(const TerminalSetup& setup) {
  const bool as_control_char = setup.ctrl == CtrlForm::ControlChar;
  std::vector<KeyRow> rows;
  for (const LetterKey& k : kLetterKeys) {
    rows.push_back({"Ctrl-" + upper(k.letter),
                    with_ctrl(setup.ctrl, k.letter, static_cast<char>(k.letter & 0x1F)),
                    {as_control_char ? k.control_char : k.ctrl}});
  }
  return rows;
}

// Alt with a character in the set-up's form.
std::string with_alt(AltForm form, char c) {
  switch (form) {
    case AltForm::EscPrefix:
      return std::string("\x1b") + c;
    case AltForm::EighthBit:
      return utf8(static_cast<unsigned char>(c) | 0x80);
    case AltForm::OtherKeys:
      return modify_other_keys(c, kAlt);
    case AltForm::CsiU:
      return csi_u(c, kAlt);
  }
  return {};
}

std::vector<KeyRow> alt_letters_and_digits(const TerminalSetup& setup) {
  std::vector<KeyRow> rows;
  for (const LetterKey& k : kLetterKeys) {
    rows.push_back({"Alt-" + upper(k.letter), with_alt(setup.alt, k.letter), {k.alt}});
  }
  for (const DigitKey& k : kDigitKeys) {
    rows.push_back({"Alt-" + std::string(1, k.digit), with_alt(setup.alt, k.digit), {k.alt}});
  }
  return rows;
}

std::vector<KeyRow> typed_characters(const TerminalSetup& setup) {
  std::vector<KeyRow> rows;
  for (const TypedCharacter& k : kTypedCharacters) {
    rows.push_back({k.name, utf8(k.code), setup.alt == AltForm::EighthBit ? k.as_alt : Words{k.word}});
  }
  return rows;
}

struct KeyGroup {
  const char* name;
  std::vector<KeyRow> (*formed)(const TerminalSetup&);
};
const KeyGroup kKeyGroups[] = {
    {"FunctionKeys", function_keys},
    {"EditingKeys", editing_keys},
    {"EnterTabBackspaceEsc", enter_tab_backspace_esc},
    {"CtrlLetters", ctrl_letters},
    {"AltLettersAndDigits", alt_letters_and_digits},
    {"TypedCharacters", typed_characters},
};

// ---------------------------------------------------------------------------
// The terminal set-ups: how the decoder is configured for each, the forms its
// Ctrl and Alt keys take, and where it departs from the forms.

// clang-format off
const TerminalSetup kSetups[] = {
    // xterm 379, default resources: Alt sets the eighth bit (eightBitMeta).
    {"XtermDefault", {.meta_sets_eighth_bit = true}, CtrlForm::ControlChar, AltForm::EighthBit, {}},

    // The same after the programs' start sequences: modifyOtherKeys 1 reports
    // Ctrl-Enter, which has no control character of its own.
    {"XtermAfterTheProgramsRequests", {.meta_sets_eighth_bit = true}, CtrlForm::ControlChar, AltForm::EighthBit, {
      // key           bytes as measured                 words
      {"Ctrl-Enter",   "1b 5b 32 37 3b 35 3b 31 33 7e",  {0x1C0A}},
    }},

    // XTerm*modifyOtherKeys: 2 reports Ctrl and Alt with every character.
    {"XtermModifyOtherKeys2", {}, CtrlForm::OtherKeys, AltForm::OtherKeys, {}},

    // The same after the programs' start sequences, which lower level 2 to 1.
    {"XtermModifyOtherKeys2LoweredTo1", {.meta_sets_eighth_bit = true}, CtrlForm::ControlChar, AltForm::EighthBit, {
      {"Ctrl-Enter",   "1b 5b 32 37 3b 35 3b 31 33 7e",  {0x1C0A}},
    }},

    // tmux 3.3a inside xterm, TERM=tmux-256color: Home and End as CSI 1 ~ and
    // CSI 4 ~, keypad Enter as LF, Ctrl-Enter in the CSI u form.
    {"Tmux", {.linefeed_is_enter = true}, CtrlForm::ControlChar, AltForm::EscPrefix, {
      {"Home",         "1b 5b 31 7e",                    {0x4700}},
      {"End",          "1b 5b 34 7e",                    {0x4F00}},
      {"Ctrl-Enter",   "1b 5b 31 33 3b 35 75",           {0x1C0A}},
      {"KP-Enter",     "0a",                             {0x1C0D}},
      {"Ctrl-J",       "0a",                             {0x1C0D}},  // LF is taken as keypad Enter
    }},

    // The same with extended-keys on.
    {"TmuxExtendedKeys", {.linefeed_is_enter = true}, CtrlForm::ControlChar, AltForm::EscPrefix, {
      {"Home",         "1b 5b 31 7e",                    {0x4700}},
      {"End",          "1b 5b 34 7e",                    {0x4F00}},
      {"Ctrl-Enter",   "1b 5b 31 33 3b 35 75",           {0x1C0A}},
      {"KP-Enter",     "0a",                             {0x1C0D}},
      {"Ctrl-J",       "0a",                             {0x1C0D}},  // LF is taken as keypad Enter
    }},

    // xterm -> tmux -> program: xterm's eighth-bit Alt passes through tmux.
    {"XtermThenTmux", {.linefeed_is_enter = true, .meta_sets_eighth_bit = true},
     CtrlForm::ControlChar, AltForm::EighthBit, {
      {"Home",         "1b 5b 31 7e",                    {0x4700}},
      {"End",          "1b 5b 34 7e",                    {0x4F00}},
      {"KP-Enter",     "0a",                             {0x1C0D}},
      {"Ctrl-B",       kNotSent},                                    // tmux's prefix key
      {"Ctrl-J",       "0a",                             {0x1C0D}},  // LF is taken as keypad Enter
    }},

    // The same with tmux's extended-keys on.
    {"XtermThenTmuxExtendedKeys", {.linefeed_is_enter = true, .meta_sets_eighth_bit = true},
     CtrlForm::ControlChar, AltForm::EighthBit, {
      {"Home",         "1b 5b 31 7e",                    {0x4700}},
      {"End",          "1b 5b 34 7e",                    {0x4F00}},
      {"Ctrl-Enter",   "1b 5b 31 33 3b 35 75",           {0x1C0A}},
      {"KP-Enter",     "0a",                             {0x1C0D}},
      {"Ctrl-B",       kNotSent},                                    // tmux's prefix key
      {"Ctrl-J",       "0a",                             {0x1C0D}},  // LF is taken as keypad Enter
    }},

    // xterm -> GNU screen 4.9.0 -> program.
    {"XtermThenScreen", {.meta_sets_eighth_bit = true}, CtrlForm::ControlChar, AltForm::EighthBit, {
      {"Home",         "1b 5b 31 7e",                    {0x4700}},
      {"End",          "1b 5b 34 7e",                    {0x4F00}},
      {"Ctrl-A",       kNotSent},                                    // screen's command key (Ctrl-A a sends 01)
    }},

    // rxvt-unicode 9.30: F1-F4 as CSI 11 ~ ... CSI 14 ~, Shift-F1 ... F10 as
    // CSI 23 ~ ... CSI 34 ~, Ctrl with ^ for ~, Alt as an Esc before the key,
    // Home and End as CSI 7 ~ and CSI 8 ~, Ctrl with the cursor keys as SS3 a ... d.
    {"Urxvt", {.family = KeyFamily::Rxvt}, CtrlForm::ControlChar, AltForm::EscPrefix, {
      {"F1",           "1b 5b 31 31 7e",                 {0x3B00}},
      {"F2",           "1b 5b 31 32 7e",                 {0x3C00}},
      {"F3",           "1b 5b 31 33 7e",                 {0x3D00}},
      {"F4",           "1b 5b 31 34 7e",                 {0x3E00}},
      {"Shift-F1",     "1b 5b 32 33 7e",                 {0x5400}},
      {"Shift-F2",     "1b 5b 32 34 7e",                 {0x5500}},
      {"Shift-F3",     "1b 5b 32 35 7e",                 {0x5600}},
      {"Shift-F4",     "1b 5b 32 36 7e",                 {0x5700}},
      {"Shift-F5",     "1b 5b 32 38 7e",                 {0x5800}},
      {"Shift-F6",     "1b 5b 32 39 7e",                 {0x5900}},
      {"Shift-F7",     "1b 5b 33 31 7e",                 {0x5A00}},
      {"Shift-F8",     "1b 5b 33 32 7e",                 {0x5B00}},
      {"Shift-F9",     "1b 5b 33 33 7e",                 {0x5C00}},
      {"Shift-F10",    "1b 5b 33 34 7e",                 {0x5D00}},
      {"Ctrl-F1",      "1b 5b 31 31 5e",                 {0x5E00}},
      {"Ctrl-F2",      "1b 5b 31 32 5e",                 {0x5F00}},
      {"Ctrl-F3",      "1b 5b 31 33 5e",                 {0x6000}},
      {"Ctrl-F4",      "1b 5b 31 34 5e",                 {0x6100}},
      {"Ctrl-F5",      "1b 5b 31 35 5e",                 {0x6200}},
      {"Ctrl-F6",      "1b 5b 31 37 5e",                 {0x6300}},
      {"Ctrl-F7",      "1b 5b 31 38 5e",                 {0x6400}},
      {"Ctrl-F8",      "1b 5b 31 39 5e",                 {0x6500}},
      {"Ctrl-F9",      "1b 5b 32 30 5e",                 {0x6600}},
      {"Ctrl-F10",     "1b 5b 32 31 5e",                 {0x6700}},
      {"Alt-F1",       "1b 1b 5b 31 31 7e",              {0x6800}},
      {"Alt-F2",       "1b 1b 5b 31 32 7e",              {0x6900}},
      {"Alt-F3",       "1b 1b 5b 31 33 7e",              {0x6A00}},
      {"Alt-F4",       "1b 1b 5b 31 34 7e",              {0x6B00}},
      {"Alt-F5",       "1b 1b 5b 31 35 7e",              {0x6C00}},
      {"Alt-F6",       "1b 1b 5b 31 37 7e",              {0x6D00}},
      {"Alt-F7",       "1b 1b 5b 31 38 7e",              {0x6E00}},
      {"Alt-F8",       "1b 1b 5b 31 39 7e",              {0x6F00}},
      {"Alt-F9",       "1b 1b 5b 32 30 7e",              {0x7000}},
      {"Alt-F10",      "1b 1b 5b 32 31 7e",              {0x7100}},
      {"Home",         "1b 5b 37 7e",                    {0x4700}},
      {"End",          "1b 5b 38 7e",                    {0x4F00}},
      {"Ctrl-Up",      "1b 4f 61",                       {}},
      {"Ctrl-Down",    "1b 4f 62",                       {}},
      {"Ctrl-Left",    "1b 4f 64",                       {0x7300}},
      {"Ctrl-Right",   "1b 4f 63",                       {0x7400}},
      {"Ctrl-Home",    "1b 5b 37 5e",                    {0x7700}},
      {"Ctrl-End",     "1b 5b 38 5e",                    {0x7500}},
      {"Ctrl-PgUp",    "1b 5b 35 5e",                    {0x8400}},
      {"Ctrl-PgDn",    "1b 5b 36 5e",                    {0x7600}},
      {"Ctrl-Ins",     "1b 5b 32 5e",                    {}},
      {"Ctrl-Del",     "1b 5b 33 5e",                    {}},
    }},

    // kitty 0.26.5 before the keyboard-protocol request.
    {"KittyLegacy", {}, CtrlForm::ControlChar, AltForm::EscPrefix, {}},

    // kitty after it: every modified key in the CSI u form, Esc and Shift-Tab
    // too, F1-F4 as CSI P ... CSI S, keypad Enter as its private code point.
    {"KittyKeyboardProtocol", {}, CtrlForm::CsiU, AltForm::CsiU, {
      {"F1",           "1b 5b 50",                       {0x3B00}},
      {"F2",           "1b 5b 51",                       {0x3C00}},
      {"F3",           "1b 5b 52",                       {0x3D00}},
      {"F4",           "1b 5b 53",                       {0x3E00}},
      {"Shift-Tab",    "1b 5b 39 3b 32 75",              {0x0F00}},
      {"KP-Enter",     "1b 5b 35 37 34 31 34 75",        {0x1C0D}},
      {"Esc",          "1b 5b 32 37 75",                 {0x011B}},
    }},

    // alacritty 0.11.0: keypad Enter as LF.
    {"Alacritty", {.linefeed_is_enter = true}, CtrlForm::ControlChar, AltForm::EscPrefix, {
      {"KP-Enter",     "0a",                             {0x1C0D}},
      {"Ctrl-J",       "0a",                             {0x1C0D}},  // LF is taken as keypad Enter
    }},

    // GNOME Terminal 3.46.8 (VTE), which keeps some keys for itself.
    {"GnomeTerminalVte", {}, CtrlForm::ControlChar, AltForm::EscPrefix, {
      {"F10",          kNotSent},                                    // GNOME Terminal's menu bar
      {"Shift-F10",    kNotSent},                                    // GNOME Terminal's context menu
      {"Ctrl-Ins",     kNotSent},                                    // sends nothing
    }},

    // Konsole 22.12.3: F1-F4 with a modifier as SS3 <m> P ... SS3 <m> S.
    {"Konsole", {}, CtrlForm::ControlChar, AltForm::EscPrefix, {
      {"Shift-F1",     kNotSent},                                    // Konsole's What's This? mode
      {"Shift-F2",     "1b 4f 32 51",                    {0x5500}},
      {"Shift-F3",     "1b 4f 32 52",                    {0x5600}},
      {"Shift-F4",     "1b 4f 32 53",                    {0x5700}},
      {"Ctrl-F1",      "1b 4f 35 50",                    {0x5E00}},
      {"Ctrl-F2",      "1b 4f 35 51",                    {0x5F00}},
      {"Ctrl-F3",      "1b 4f 35 52",                    {0x6000}},
      {"Ctrl-F4",      "1b 4f 35 53",                    {0x6100}},
      {"Alt-F1",       "1b 4f 33 50",                    {0x6800}},
      {"Alt-F2",       "1b 4f 33 51",                    {0x6900}},
      {"Alt-F3",       "1b 4f 33 52",                    {0x6A00}},
      {"Alt-F4",       "1b 4f 33 53",                    {0x6B00}},
    }},

    // The Linux console with Debian's console-setup / kbd keymap (us): F1-F5
    // as CSI [ A ... CSI [ E, Shift-F1 ... F8 as terminfo's kf13 ... kf20,
    // Ctrl with the cursor keys as the key alone, Alt with an F-key switches
    // consoles.
    {"LinuxConsoleDistributionKeymap", {.family = KeyFamily::Linux, .keymap = LinuxKeymap::Distribution},
     CtrlForm::ControlChar, AltForm::EscPrefix, {
      {"F1",           "1b 5b 5b 41",                    {0x3B00}},
      {"F2",           "1b 5b 5b 42",                    {0x3C00}},
      {"F3",           "1b 5b 5b 43",                    {0x3D00}},
      {"F4",           "1b 5b 5b 44",                    {0x3E00}},
      {"F5",           "1b 5b 5b 45",                    {0x3F00}},
      {"Shift-F1",     "1b 5b 32 35 7e",                 {0x5400}},
      {"Shift-F2",     "1b 5b 32 36 7e",                 {0x5500}},
      {"Shift-F3",     "1b 5b 32 38 7e",                 {0x5600}},
      {"Shift-F4",     "1b 5b 32 39 7e",                 {0x5700}},
      {"Shift-F5",     "1b 5b 33 31 7e",                 {0x5800}},
      {"Shift-F6",     "1b 5b 33 32 7e",                 {0x5900}},
      {"Shift-F7",     "1b 5b 33 33 7e",                 {0x5A00}},
      {"Shift-F8",     "1b 5b 33 34 7e",                 {0x5B00}},
      {"Shift-F9",     kNotSent},                                    // no string for F21
      {"Shift-F10",    kNotSent},                                    // no string for F22
      {"Ctrl-F1",      kNotSent},                                    // no string for F25
      {"Ctrl-F2",      kNotSent},                                    // no string for F26
      {"Ctrl-F3",      kNotSent},                                    // no string for F27
      {"Ctrl-F4",      kNotSent},                                    // no string for F28
      {"Ctrl-F5",      kNotSent},                                    // no string for F29
      {"Ctrl-F6",      kNotSent},                                    // no string for F30
      {"Ctrl-F7",      kNotSent},                                    // no string for F31
      {"Ctrl-F8",      kNotSent},                                    // no string for F32
      {"Ctrl-F9",      kNotSent},                                    // no string for F33
      {"Ctrl-F10",     kNotSent},                                    // no string for F34
      {"Alt-F1",       kNotSent},                                    // switches to console 1
      {"Alt-F2",       kNotSent},                                    // switches to console 2
      {"Alt-F3",       kNotSent},                                    // switches to console 3
      {"Alt-F4",       kNotSent},                                    // switches to console 4
      {"Alt-F5",       kNotSent},                                    // switches to console 5
      {"Alt-F6",       kNotSent},                                    // switches to console 6
      {"Alt-F7",       kNotSent},                                    // switches to console 7
      {"Alt-F8",       kNotSent},                                    // switches to console 8
      {"Alt-F9",       kNotSent},                                    // switches to console 9
      {"Alt-F10",      kNotSent},                                    // switches to console 10
      {"Home",         "1b 5b 31 7e",                    {0x4700}},
      {"End",          "1b 5b 34 7e",                    {0x4F00}},
      {"Ctrl-Up",      "1b 5b 41",                       {0x4800}},  // sent as Up
      {"Ctrl-Down",    "1b 5b 42",                       {0x5000}},  // sent as Down
      {"Ctrl-Left",    "1b 5b 44",                       {0x4B00}},  // sent as Left
      {"Ctrl-Right",   "1b 5b 43",                       {0x4D00}},  // sent as Right
      {"Ctrl-Home",    "1b 5b 31 7e",                    {0x4700}},  // sent as Home
      {"Ctrl-End",     "1b 5b 34 7e",                    {0x4F00}},  // sent as End
      {"Ctrl-PgUp",    "1b 5b 35 7e",                    {0x4900}},  // sent as PgUp
      {"Ctrl-PgDn",    "1b 5b 36 7e",                    {0x5100}},  // sent as PgDn
      {"Ctrl-Ins",     "1b 5b 32 7e",                    {0x5200}},  // sent as Ins
      {"Ctrl-Del",     "1b 5b 33 7e",                    {0x5300}},  // sent as Del
      {"Shift-Tab",    "1b 09",                          {0x0F00}},
    }},

    // The Linux console with the kernel's built-in keymap: Shift-F1 ... F10
    // as CSI 23 ~ ... CSI 34 ~, Ctrl with an F-key as the key alone.
    {"LinuxConsoleKernelKeymap", {.family = KeyFamily::Linux, .keymap = LinuxKeymap::Kernel},
     CtrlForm::ControlChar, AltForm::EscPrefix, {
      {"F1",           "1b 5b 5b 41",                    {0x3B00}},
      {"F2",           "1b 5b 5b 42",                    {0x3C00}},
      {"F3",           "1b 5b 5b 43",                    {0x3D00}},
      {"F4",           "1b 5b 5b 44",                    {0x3E00}},
      {"F5",           "1b 5b 5b 45",                    {0x3F00}},
      {"Shift-F1",     "1b 5b 32 33 7e",                 {0x5400}},
      {"Shift-F2",     "1b 5b 32 34 7e",                 {0x5500}},
      {"Shift-F3",     "1b 5b 32 35 7e",                 {0x5600}},
      {"Shift-F4",     "1b 5b 32 36 7e",                 {0x5700}},
      {"Shift-F5",     "1b 5b 32 38 7e",                 {0x5800}},
      {"Shift-F6",     "1b 5b 32 39 7e",                 {0x5900}},
      {"Shift-F7",     "1b 5b 33 31 7e",                 {0x5A00}},
      {"Shift-F8",     "1b 5b 33 32 7e",                 {0x5B00}},
      {"Shift-F9",     "1b 5b 33 33 7e",                 {0x5C00}},
      {"Shift-F10",    "1b 5b 33 34 7e",                 {0x5D00}},
      {"Ctrl-F1",      "1b 5b 5b 41",                    {0x3B00}},  // sent as F1
      {"Ctrl-F2",      "1b 5b 5b 42",                    {0x3C00}},  // sent as F2
      {"Ctrl-F3",      "1b 5b 5b 43",                    {0x3D00}},  // sent as F3
      {"Ctrl-F4",      "1b 5b 5b 44",                    {0x3E00}},  // sent as F4
      {"Ctrl-F5",      "1b 5b 5b 45",                    {0x3F00}},  // sent as F5
      {"Ctrl-F6",      "1b 5b 31 37 7e",                 {0x4000}},  // sent as F6
      {"Ctrl-F7",      "1b 5b 31 38 7e",                 {0x4100}},  // sent as F7
      {"Ctrl-F8",      "1b 5b 31 39 7e",                 {0x4200}},  // sent as F8
      {"Ctrl-F9",      "1b 5b 32 30 7e",                 {0x4300}},  // sent as F9
      {"Ctrl-F10",     "1b 5b 32 31 7e",                 {0x4400}},  // sent as F10
      {"Alt-F1",       kNotSent},                                    // switches to console 1
      {"Alt-F2",       kNotSent},                                    // switches to console 2
      {"Alt-F3",       kNotSent},                                    // switches to console 3
      {"Alt-F4",       kNotSent},                                    // switches to console 4
      {"Alt-F5",       kNotSent},                                    // switches to console 5
      {"Alt-F6",       kNotSent},                                    // switches to console 6
      {"Alt-F7",       kNotSent},                                    // switches to console 7
      {"Alt-F8",       kNotSent},                                    // switches to console 8
      {"Alt-F9",       kNotSent},                                    // switches to console 9
      {"Alt-F10",      kNotSent},                                    // switches to console 10
      {"Home",         "1b 5b 31 7e",                    {0x4700}},
      {"End",          "1b 5b 34 7e",                    {0x4F00}},
      {"Ctrl-Up",      "1b 5b 41",                       {0x4800}},  // sent as Up
      {"Ctrl-Down",    "1b 5b 42",                       {0x5000}},  // sent as Down
      {"Ctrl-Left",    "1b 5b 44",                       {0x4B00}},  // sent as Left
      {"Ctrl-Right",   "1b 5b 43",                       {0x4D00}},  // sent as Right
      {"Ctrl-Home",    "1b 5b 31 7e",                    {0x4700}},  // sent as Home
      {"Ctrl-End",     "1b 5b 34 7e",                    {0x4F00}},  // sent as End
      {"Ctrl-PgUp",    "1b 5b 35 7e",                    {0x4900}},  // sent as PgUp
      {"Ctrl-PgDn",    "1b 5b 36 7e",                    {0x5100}},  // sent as PgDn
      {"Ctrl-Ins",     "1b 5b 32 7e",                    {0x5200}},  // sent as Ins
      {"Ctrl-Del",     "1b 5b 33 7e",                    {0x5300}},  // sent as Del
      {"Shift-Tab",    "09",                             {0x0F09}},  // sent as Tab
    }},
};
// clang-format on

// ---------------------------------------------------------------------------

const Departure* departure_of(const TerminalSetup& setup, const std::string& key) {
  for (const Departure& d : setup.departures) {
    if (key == d.key) return &d;
  }
  return nullptr;
}

// A group's keys as the set-up sends them: the forms' cases, each replaced by
// its departure where the set-up has one.
std::vector<KeyRow> keys_of(const TerminalSetup& setup, const KeyGroup& group) {
  std::vector<KeyRow> rows;
  for (const KeyRow& formed : group.formed(setup)) {
    const Departure* departure = departure_of(setup, formed.key);
    if (!departure) {
      rows.push_back(formed);
    } else if (departure->hex != kNotSent) {
      rows.push_back({formed.key, bytes_of(departure->hex), departure->words, true});
    }
  }
  return rows;
}

struct SetupKeys {
  const TerminalSetup* setup;
  const KeyGroup* group;
};

void PrintTo(const SetupKeys& keys, std::ostream* out) { *out << keys.setup->name << " " << keys.group->name; }

std::vector<SetupKeys> every_setup_and_group() {
  std::vector<SetupKeys> cases;
  for (const TerminalSetup& setup : kSetups) {
    for (const KeyGroup& group : kKeyGroups) cases.push_back({&setup, &group});
  }
  return cases;
}

class KeyDecoderTerminals : public ::testing::TestWithParam<SetupKeys> {};

TEST_P(KeyDecoderTerminals, EachKeyGivesThePcKeyboardsWord) {
  const TerminalSetup& setup = *GetParam().setup;
  for (const KeyRow& row : keys_of(setup, *GetParam().group)) {
    EXPECT_EQ(decode(row.bytes, setup.config), row.words)
        << row.key << " (" << hex(row.bytes) << (row.measured ? "as measured)" : "in the form)");
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, KeyDecoderTerminals, ::testing::ValuesIn(every_setup_and_group()),
                         [](const ::testing::TestParamInfo<SetupKeys>& tested) {
                           return param_name(std::string(tested.param.setup->name) + " " + tested.param.group->name);
                         });

// A departure stands for a key of the forms, once, and says what they do not:
// a misspelt key would leave the form's case checked in place of what the
// terminal was measured to send.
TEST(KeyDecoderTerminalDepartures, EachReplacesOneKeyOfTheForms) {
  for (const TerminalSetup& setup : kSetups) {
    std::vector<KeyRow> formed;
    for (const KeyGroup& group : kKeyGroups) {
      const std::vector<KeyRow> rows = group.formed(setup);
      formed.insert(formed.end(), rows.begin(), rows.end());
    }
    for (const Departure& d : setup.departures) {
      const auto it = std::find_if(formed.begin(), formed.end(), [&](const KeyRow& row) { return row.key == d.key; });
      if (it == formed.end()) {
        ADD_FAILURE() << setup.name << ": " << d.key << " is no key of the forms";
        continue;
      }
      EXPECT_EQ(departure_of(setup, d.key), &d) << setup.name << ": " << d.key << " departs twice";
      if (d.hex != kNotSent) {
        EXPECT_FALSE(bytes_of(d.hex) == it->bytes && d.words == it->words)
            << setup.name << ": " << d.key << " is sent as the forms have it";
      }
    }
  }
}

}  // namespace
