// The key decoder: terminal bytes to BIOS keystroke words.
//
// The decoder keeps the bytes of the sequence it is in and classifies the
// whole held sequence after every byte: complete (a word or nothing),
// incomplete (wait for more), or broken by the byte just added (the held
// bytes are dropped and that byte starts afresh). Held sequences are short,
// so this stays simple and cannot index outside its buffer.
#include "platform/terminal/key_decoder.h"

#include <cstring>
#include <string_view>

#include "platform/bios/host_keyboard.h"
#include "platform/names/cp437.h"

namespace {

constexpr uint8_t kEsc = 0x1B;

// Modifier bits as the terminals encode them (parameter value - 1).
constexpr unsigned kShift = 1;
constexpr unsigned kAlt = 2;
constexpr unsigned kCtrl = 4;

// Scan codes of the printable ASCII characters 0x20-0x7E on a US keyboard.
constexpr std::array<uint8_t, 95> kPrintableScan = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

uint16_t word(uint8_t scan, uint8_t ch) { return static_cast<uint16_t>(scan << 8 | ch); }

uint8_t printable_scan(uint8_t ch) { return kPrintableScan[ch - 0x20]; }

bool is_letter(uint8_t ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

// Keys with names. The scan codes a key gives alone, with Shift, with Ctrl
// and with Alt (the BIOS looks at Alt first, then Ctrl, then Shift); 0 where
// the read-key service reports nothing for the combination.
// clang-format off
enum NamedKey : uint8_t {
  kUp, kDown, kRight, kLeft, kHome, kEnd, kPgUp, kPgDn, kIns, kDel,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kNamedCount
};

struct NamedScans {
  uint8_t plain, shift, ctrl, alt;
};

constexpr std::array<NamedScans, kNamedCount> kNamedScans = {{
    {0x48, 0x48, 0x00, 0x00},  // Up
    {0x50, 0x50, 0x00, 0x00},  // Down
    {0x4D, 0x4D, 0x74, 0x00},  // Right
    {0x4B, 0x4B, 0x73, 0x00},  // Left
    {0x47, 0x47, 0x77, 0x00},  // Home
    {0x4F, 0x4F, 0x75, 0x00},  // End
    {0x49, 0x49, 0x84, 0x00},  // PgUp
    {0x51, 0x51, 0x76, 0x00},  // PgDn
    {0x52, 0x52, 0x00, 0x00},  // Ins
    {0x53, 0x53, 0x00, 0x00},  // Del
    {0x3B, 0x54, 0x5E, 0x68},  // F1
    {0x3C, 0x55, 0x5F, 0x69},
    {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B},
    {0x3F, 0x58, 0x62, 0x6C},
    {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E},
    {0x42, 0x5B, 0x65, 0x6F},
    {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71},  // F10
    {0x00, 0x00, 0x00, 0x00},  // F11: not seen by the read-key service
    {0x00, 0x00, 0x00, 0x00},  // F12
}};
// clang-format on

uint16_t named_word(NamedKey key, unsigned mods) {
  const NamedScans& scans = kNamedScans[key];
  uint8_t scan = scans.plain;
  if (mods & kAlt) {
    scan = scans.alt;
  } else if (mods & kCtrl) {
    scan = scans.ctrl;
  } else if (mods & kShift) {
    scan = scans.shift;
  }
  return word(scan, 0);
}

// A character key (a Unicode code point or one of the control keys Enter,
// Tab, Esc, Backspace) with modifiers.
uint16_t char_word(uint32_t code, unsigned mods) {
  const bool alt = mods & kAlt;
  const bool ctrl = mods & kCtrl;
  const bool shift = mods & kShift;
  switch (code) {
    case 13:
      return alt ? 0 : ctrl ? 0x1C0A : 0x1C0D;
    case 10:
      return alt ? 0 : 0x1C0A;
    case 9:
      if (alt || ctrl) return 0;
      return shift ? 0x0F00 : 0x0F09;
    case 27:
      return alt ? 0 : HOST_KEY_ESC;
    case 8:
    case 127:
      if (alt) return 0;
      return ctrl ? 0x0E7F : 0x0E08;
    case 32:
      return 0x3920;  // Ctrl and Alt leave the space bar alone
    default:
      break;
  }
  const int byte = cp437_from_unicode(code);
  if (byte < 0) return 0;
  if (byte >= 0x80) return (alt || ctrl) ? 0 : static_cast<uint16_t>(byte);
  uint8_t ch = static_cast<uint8_t>(byte);
  if (shift && ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 'a' + 'A');
  const uint8_t scan = printable_scan(ch);
  if (alt) {
    if (is_letter(ch)) return word(scan, 0);
    if (ch >= '1' && ch <= '9') return word(static_cast<uint8_t>(0x78 + ch - '1'), 0);
    if (ch == '0') return 0x8100;
    if (ch == '-') return 0x8200;
    if (ch == '=') return 0x8300;
    return 0;
  }
  if (ctrl) {
    if (is_letter(ch)) return word(scan, static_cast<uint8_t>(ch & 0x1F));
    // clang-format off
    switch (ch) {
      case '[': return 0x1A1B;
      case ']': return 0x1B1D;
      case '\\': return 0x2B1C;
      case '2': case '@': return 0x0300;
      case '6': case '^': return 0x071E;
      case '-': case '_': return 0x0C1F;
      default: return 0;
    }
    // clang-format on
  }
  return word(scan, ch);
}

// The keypad's keys as they give them with NumLock on: the digits with the
// scan codes of the keypad, the signs with the keypad's own where it has one.
uint16_t keypad_word(uint8_t ch, unsigned mods) {
  static constexpr std::array<uint8_t, 10> kKeypadDigitScan = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                                               0x4C, 0x4D, 0x47, 0x48, 0x49};
  if (ch == '\r') return char_word(13, mods);
  if (mods & (kAlt | kCtrl)) return 0;
  if (ch >= '0' && ch <= '9') return word(kKeypadDigitScan[ch - '0'], ch);
  // clang-format off
  switch (ch) {
    case '*': return 0x372A;
    case '+': return 0x4E2B;
    case '-': return 0x4A2D;
    case '.': return 0x532E;
    case '/': return 0x352F;
    default: return char_word(ch, 0);  // '=' and ',': the PC keypad has none
  }
  // clang-format on
}

// kitty's private code points for the keys it reports apart (its keyboard
// protocol): the keypad, then the keypad's cursor keys with NumLock off.
constexpr uint32_t kKittyPrivateFirst = 57399;
constexpr uint32_t kKittyPrivateLast = 57427;

uint16_t kitty_private_word(uint32_t code, unsigned mods) {
  static constexpr char kKeypadChars[] = "0123456789./*-+\r=,";  // 57399-57416
  static constexpr std::array<NamedKey, 10> kKeypadCursor = {kLeft, kRight, kUp,  kDown, kPgUp,
                                                             kPgDn, kHome,  kEnd, kIns,  kDel};
  const uint32_t index = code - kKittyPrivateFirst;
  if (index < sizeof kKeypadChars - 1) return keypad_word(static_cast<uint8_t>(kKeypadChars[index]), mods);
  if (index - (sizeof kKeypadChars - 1) < kKeypadCursor.size()) {
    return named_word(kKeypadCursor[index - (sizeof kKeypadChars - 1)], mods);
  }
  return 0;  // keypad 5 with NumLock off: nothing the read-key service reports
}

// A byte that arrives on its own (not ESC, below 0x80).
uint16_t single_byte_word(uint8_t byte, const KeyDecoderConfig& config) {
  // clang-format off
  switch (byte) {
    case 0x00: return 0x0300;  // Ctrl-@, Ctrl-Space
    case 0x08: return 0x0E08;  // Backspace (Ctrl-H)
    case 0x09: return 0x0F09;
    case 0x0A: return config.linefeed_is_enter ? 0x1C0D : 0x1C0A;  // Ctrl-J, as Ctrl-Enter arrives
    case 0x0D: return 0x1C0D;
    case 0x1C: return 0x2B1C;
    case 0x1D: return 0x1B1D;
    case 0x1E: return 0x071E;
    case 0x1F: return 0x0C1F;
    case 0x7F: return 0x0E08;
    default: break;
  }
  // clang-format on
  if (byte >= 0x01 && byte <= 0x1A) return word(printable_scan(static_cast<uint8_t>(byte + 0x60)), byte);
  return char_word(byte, 0);
}

// ESC and one byte: the Alt prefix.
uint16_t alt_byte_word(uint8_t byte) {
  if (byte == 0x09) return 0x0F00;  // the Linux console's Shift-Tab
  if (byte >= 0x20 && byte < 0x7F) return char_word(byte, kAlt);
  return 0;  // Alt with a control key: nothing the BIOS reports
}

// The parameters of a CSI or SS3 sequence: numbers separated by ';', of
// each only the part before any ':'.
struct Params {
  std::array<uint32_t, 4> value{};
  std::size_t count = 0;
  bool private_marker = false;  // a reply or a private sequence, never a key
};

Params parse_params(const uint8_t* bytes, std::size_t length) {
  constexpr uint32_t kCap = 0xFFFFFF;
  Params params;
  bool in_sub_param = false;
  for (std::size_t i = 0; i < length; ++i) {
    const uint8_t b = bytes[i];
    if (b >= '0' && b <= '9') {
      if (params.count == 0) params.count = 1;
      if (!in_sub_param && params.count <= params.value.size()) {
        uint32_t& v = params.value[params.count - 1];
        v = v > kCap ? v : v * 10 + (b - '0');
      }
    } else if (b == ';') {
      if (params.count == 0) params.count = 1;
      ++params.count;
      in_sub_param = false;
    } else if (b == ':') {
      in_sub_param = true;
    } else {
      params.private_marker = true;  // '<', '=', '>', '?'
    }
  }
  return params;
}

// The modifier bits of a parameter value (1 or empty: none). Lock keys and
// the Super, Hyper and Meta bits are ignored.
unsigned modifier_bits(uint32_t value) { return value > 1 ? (value - 1) & (kShift | kAlt | kCtrl) : 0; }

uint32_t param(const Params& params, std::size_t i) {
  return i < params.count && i < params.value.size() ? params.value[i] : 0;
}

// Cursor and Home/End keys by their final byte.
bool cursor_key(uint8_t final_byte, NamedKey* key) {
  // clang-format off
  switch (final_byte) {
    case 'A': *key = kUp; return true;
    case 'B': *key = kDown; return true;
    case 'C': *key = kRight; return true;
    case 'D': *key = kLeft; return true;
    case 'H': *key = kHome; return true;
    case 'F': *key = kEnd; return true;
    default: return false;
  }
  // clang-format on
}

// rxvt's arrows in lower case: Shift after CSI, Ctrl after SS3.
bool rxvt_arrow(uint8_t final_byte, NamedKey* key) {
  if (final_byte < 'a' || final_byte > 'd') return false;
  return cursor_key(static_cast<uint8_t>(final_byte - 'a' + 'A'), key);
}

// CSI n ~ from 23 to 34: F11, F12 and the shifted F-keys. rxvt and the
// kernel's console map count Shift-F1 from 23; the distributions' console
// maps count it from 25 and keep 23 and 24 for F11 and F12; the xterm
// family has F11 and F12 there and sends 25 and up (VT220's F13 ...) for
// what it knows as Shift-F3 and up.
bool high_tilde_key(uint32_t number, const KeyDecoderConfig& config, NamedKey* key, unsigned* extra) {
  // 23 24 25 26 (27) 28 29 (30) 31 32 33 34: the places of ten keys.
  static constexpr std::array<int, 12> kPlace = {0, 1, 2, 3, -1, 4, 5, -1, 6, 7, 8, 9};
  if (number < 23 || number > 34 || kPlace[number - 23] < 0) return false;
  const int place = kPlace[number - 23];
  const bool from_23 = config.family == KeyFamily::Rxvt ||
                       (config.family == KeyFamily::Linux && config.keymap == LinuxKeymap::Kernel);
  if (from_23) {
    *key = static_cast<NamedKey>(kF1 + place);
    *extra = kShift;
  } else if (place < 2) {
    *key = static_cast<NamedKey>(kF11 + place);
  } else {
    const int first = config.family == KeyFamily::Linux ? 2 : 0;
    *key = static_cast<NamedKey>(kF1 + place - first);
    *extra = kShift;
  }
  return true;
}

// The number of a CSI n ~ key.
bool tilde_key(uint32_t number, const KeyDecoderConfig& config, NamedKey* key, unsigned* extra) {
  *extra = 0;
  // clang-format off
  switch (number) {
    case 1: case 7: *key = kHome; return true;
    case 2: *key = kIns; return true;
    case 3: *key = kDel; return true;
    case 4: case 8: *key = kEnd; return true;
    case 5: *key = kPgUp; return true;
    case 6: *key = kPgDn; return true;
    case 11: case 12: case 13: case 14: case 15:
      *key = static_cast<NamedKey>(kF1 + number - 11);
      return true;
    case 17: case 18: case 19: case 20: case 21:
      *key = static_cast<NamedKey>(kF6 + number - 17);
      return true;
    default:
      return high_tilde_key(number, config, key, extra);
  }
  // clang-format on
}

uint16_t csi_word(const Params& params, uint8_t final_byte, unsigned prefix_mods, const KeyDecoder& decoder) {
  if (params.private_marker) return 0;
  const unsigned mods = modifier_bits(param(params, 1)) | prefix_mods;
  NamedKey key{};
  if (cursor_key(final_byte, &key)) return param(params, 0) > 1 ? 0 : named_word(key, mods);
  if (rxvt_arrow(final_byte, &key)) return named_word(key, mods | kShift);
  switch (final_byte) {
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      if (param(params, 0) > 1) return 0;
      return named_word(static_cast<NamedKey>(kF1 + final_byte - 'P'), mods);
    case 'Z':
      return (mods & (kAlt | kCtrl)) ? 0 : 0x0F00;
    case 'u': {
      const uint32_t code = param(params, 0);
      if (code >= kKittyPrivateFirst && code <= kKittyPrivateLast) return kitty_private_word(code, mods);
      return char_word(code, mods);
    }
    case '~':
    case '^':
    case '@':
    case '$': {
      const uint32_t number = param(params, 0);
      if (final_byte == '~' && number == 27) {  // modifyOtherKeys: 27 ; mods ; code
        if (params.count < 3) return 0;
        return char_word(param(params, 2), mods);
      }
      unsigned extra = 0;
      if (!tilde_key(number, decoder.config, &key, &extra)) return 0;
      if (final_byte == '^') extra |= kCtrl;
      if (final_byte == '@') extra |= kCtrl | kShift;
      if (final_byte == '$') extra |= kShift;
      // urxvt's F11 and F12 send the bytes of its Shift-F1 and Shift-F2:
      // with Ctrl or Alt they are F11 and F12 far more likely than a
      // three-key chord, and those the read-key service does not report.
      if (decoder.config.family == KeyFamily::Rxvt && (number == 23 || number == 24) &&
          ((mods | extra) & (kCtrl | kAlt))) {
        return 0;
      }
      return named_word(key, mods | extra);
    }
    default:
      return 0;
  }
}

// rxvt's keypad with NumLock off in the application keypad mode (which the
// terminal face leaves off there, but another program may have left on):
// ESC O p ... y and ESC O n stand for the keypad's editing and cursor keys.
bool rxvt_keypad_word(uint8_t final_byte, unsigned mods, uint16_t* result) {
  if (final_byte == 'u') {  // keypad 5: no key with NumLock off
    *result = 0;
    return true;
  }
  static constexpr char kFinals[] = "pqrstvwxyn";
  static constexpr std::array<NamedKey, 10> kKeys = {kIns, kEnd, kDown, kPgDn, kLeft, kRight, kHome, kUp, kPgUp, kDel};
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (static_cast<uint8_t>(kFinals[i]) != final_byte) continue;
    *result = named_word(kKeys[i], mods);
    return true;
  }
  return false;
}

uint16_t ss3_word(const Params& params, uint8_t final_byte, unsigned prefix_mods, const KeyDecoderConfig& config) {
  if (params.private_marker) return 0;
  // Old xterms put the modifier alone (ESC O 5 P), newer ones after a 1.
  const uint32_t mod_value = params.count >= 2 ? param(params, 1) : param(params, 0);
  const unsigned mods = modifier_bits(mod_value) | prefix_mods;
  NamedKey key{};
  if (cursor_key(final_byte, &key)) return named_word(key, mods);
  if (rxvt_arrow(final_byte, &key)) return named_word(key, mods | kCtrl);
  if (final_byte >= 'P' && final_byte <= 'S') {
    return named_word(static_cast<NamedKey>(kF1 + final_byte - 'P'), mods);
  }
  uint16_t keypad = 0;
  if (config.family == KeyFamily::Rxvt && rxvt_keypad_word(final_byte, mods, &keypad)) return keypad;
  // Elsewhere the keypad in application mode stays numeric: ESC O p ... y
  // are the digits, j ... o and X the signs, M is Enter.
  static constexpr char kKeypadFinals[] = "pqrstuvwxyjklmnoXM";
  static constexpr char kKeypadChars[] = "0123456789*+,-./=\r";
  for (std::size_t i = 0; i + 1 < sizeof kKeypadFinals; ++i) {
    if (static_cast<uint8_t>(kKeypadFinals[i]) == final_byte)
      return keypad_word(static_cast<uint8_t>(kKeypadChars[i]), mods);
  }
  return 0;
}

// The word of a terminfo key capability (0 for a key the read-key service
// does not report, so that its string is dropped whole); false for names
// that are no key of a PC keyboard.
bool key_of_capability(const char* name, const KeyDecoderConfig& config, uint16_t* result) {
  const std::string_view cap(name);
  struct Plain {
    const char* name;
    NamedKey key;
    unsigned mods;
  };
  static constexpr Plain kPlain[] = {
      {"kcuu1", kUp, 0},   {"kcud1", kDown, 0}, {"kcuf1", kRight, 0}, {"kcub1", kLeft, 0},
      {"khome", kHome, 0}, {"kend", kEnd, 0},   {"kich1", kIns, 0},   {"kdch1", kDel, 0},
      {"kpp", kPgUp, 0},   {"knp", kPgDn, 0},   {"kri", kUp, kShift}, {"kind", kDown, kShift},
  };
  for (const Plain& p : kPlain) {
    if (cap == p.name) {
      *result = named_word(p.key, p.mods);
      return true;
    }
  }
  if (cap == "kcbt") {
    *result = 0x0F00;
    return true;
  }
  if (cap == "kent") {
    *result = 0x1C0D;
    return true;
  }
  // Shifted and modified keys: kLFT kRIT kHOM kEND kIC kDC kPRV kNXT (Shift),
  // and xterm's extended ones with the modifier value after them (kUP5).
  struct Modified {
    const char* base;
    NamedKey key;
  };
  static constexpr Modified kModified[] = {
      {"kUP", kUp},   {"kDN", kDown}, {"kRIT", kRight}, {"kLFT", kLeft}, {"kHOM", kHome},
      {"kEND", kEnd}, {"kIC", kIns},  {"kDC", kDel},    {"kPRV", kPgUp}, {"kNXT", kPgDn},
  };
  for (const Modified& m : kModified) {
    const std::string_view base(m.base);
    if (cap.substr(0, base.size()) != base) continue;
    const std::string_view rest = cap.substr(base.size());
    unsigned mods = kShift;
    if (rest.size() == 1 && rest[0] >= '2' && rest[0] <= '8') {
      mods = modifier_bits(static_cast<uint32_t>(rest[0] - '0'));
    } else if (!rest.empty()) {
      continue;
    }
    *result = named_word(m.key, mods);
    return true;
  }
  // kf1 ... kf63.
  if (cap.size() < 3 || cap.size() > 4 || cap.substr(0, 2) != "kf") return false;
  int n = 0;
  for (const char c : cap.substr(2)) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > 63) return false;
  int f = 0;  // which of F1 ... F12
  unsigned mods = 0;
  const bool from_23 = config.family == KeyFamily::Rxvt ||
                       (config.family == KeyFamily::Linux && config.keymap == LinuxKeymap::Kernel);
  if (config.family == KeyFamily::Xterm) {
    static constexpr unsigned kGroupMods[] = {0, kShift, kCtrl, kCtrl | kShift, kAlt, kAlt | kShift};
    f = (n - 1) % 12 + 1;
    mods = kGroupMods[(n - 1) / 12];
  } else if (n <= 10) {
    f = n;
  } else if (from_23 && n <= 20) {
    f = n - 10;
    mods = kShift;
  } else if (!from_23 && n >= 13 && n <= 20) {
    f = n - 12;
    mods = kShift;
  } else {
    return false;
  }
  *result = named_word(static_cast<NamedKey>(kF1 + f - 1), mods);
  return true;
}

// The terminal's own key strings: a held sequence that is one is that key,
// one that is the start of one waits for more. False: neither.
bool match_string(const KeyDecoder& decoder, std::size_t length, uint16_t* word, bool* complete) {
  const KeyDecoderConfig& config = decoder.config;
  bool prefix = false;
  for (std::size_t i = 0; i < config.string_count; ++i) {
    const KeyString& s = config.strings[i];
    if (s.length < length) continue;
    if (std::memcmp(s.bytes.data(), decoder.bytes.data(), length) != 0) continue;
    if (s.length == length) {
      *word = s.word;
      *complete = true;
      return true;
    }
    prefix = true;
  }
  *complete = false;
  return prefix;
}

// DoneThenRest: the held bytes but the last are a key, the last starts afresh.
enum class Status { Incomplete, Done, Broken, EscThenRest, DoneThenRest };

struct Outcome {
  Status status;
  uint16_t word;
};

constexpr Outcome incomplete() { return {Status::Incomplete, 0}; }
constexpr Outcome done(uint16_t w) { return {Status::Done, w}; }
constexpr Outcome broken() { return {Status::Broken, 0}; }

bool is_final(uint8_t b) { return b >= 0x40 && b <= 0x7E; }
bool is_param_byte(uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool is_intermediate(uint8_t b) { return b >= 0x20 && b <= 0x2F; }

// UTF-8 starting at bytes[start]; after an Alt prefix the character is
// swallowed whole (the BIOS has no Alt with such a character).
Outcome classify_utf8(const uint8_t* bytes, std::size_t length, std::size_t start, bool alt,
                      const KeyDecoderConfig& config) {
  const uint8_t lead = bytes[start];
  std::size_t need = 0;
  uint32_t code = 0;
  uint8_t low = 0x80, high = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return done(0);  // a stray continuation byte or an invalid lead
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (start + k >= length) return incomplete();
    const uint8_t b = bytes[start + k];
    const uint8_t lo = k == 1 ? low : 0x80;
    const uint8_t hi = k == 1 ? high : 0xBF;
    if (b < lo || b > hi) return broken();
    code = code << 6 | (b & 0x3F);
  }
  if (alt) return done(0);
  // xterm's eight-bit meta: the character with its eighth bit set.
  if (config.meta_sets_eighth_bit && code >= 0xA0 && code <= 0xFE) {
    return done(alt_byte_word(static_cast<uint8_t>(code - 0x80)));
  }
  return done(char_word(code, 0));
}

Outcome classify_csi(const uint8_t* bytes, std::size_t length, std::size_t start, unsigned mods,
                     const KeyDecoder& decoder) {
  if (start >= length) return incomplete();
  if (bytes[start] == '[') {  // the Linux console's F1-F5: ESC [ [ A ... ESC [ [ E
    if (start + 1 >= length) return incomplete();
    const uint8_t b = bytes[start + 1];
    if (b >= 'A' && b <= 'E') return done(named_word(static_cast<NamedKey>(kF1 + b - 'A'), mods));
    return is_final(b) ? done(0) : broken();
  }
  std::size_t k = start;
  while (k < length && is_param_byte(bytes[k])) ++k;
  const Params params = parse_params(bytes + start, k - start);
  // rxvt ends its shifted editing keys with '$' (ESC [ 2 $), which is an
  // intermediate byte by the general rule.
  if (k < length && bytes[k] == '$' && !params.private_marker) {
    return done(csi_word(params, '$', mods, decoder));
  }
  while (k < length && is_intermediate(bytes[k])) ++k;
  if (k >= length) return incomplete();
  if (!is_final(bytes[k])) return broken();
  // Sequences with intermediate bytes are no keys.
  if (k > start && is_intermediate(bytes[k - 1])) return done(0);
  return done(csi_word(params, bytes[k], mods, decoder));
}

Outcome classify_ss3(const uint8_t* bytes, std::size_t length, std::size_t start, unsigned mods,
                     const KeyDecoderConfig& config) {
  std::size_t k = start;
  while (k < length && ((bytes[k] >= '0' && bytes[k] <= '9') || bytes[k] == ';')) ++k;
  if (k >= length) return incomplete();
  if (!is_final(bytes[k])) return broken();
  return done(ss3_word(parse_params(bytes + start, k - start), bytes[k], mods, config));
}

// The built-in forms, on the first `length` held bytes.
Outcome classify_built_in(const KeyDecoder& decoder, std::size_t length) {
  const uint8_t* bytes = decoder.bytes.data();
  if (bytes[0] != kEsc) {
    if (bytes[0] < 0x80) return done(single_byte_word(bytes[0], decoder.config));
    if (decoder.config.eight_bit_charset) return done(char_word(decoder.config.upper_half[bytes[0] - 0x80], 0));
    return classify_utf8(bytes, length, 0, false, decoder.config);
  }
  if (length == 1) return incomplete();
  std::size_t intro = 1;
  unsigned mods = 0;
  if (bytes[1] == kEsc) {  // ESC ESC [ ...: rxvt's Alt with a sequence
    if (length == 2) return incomplete();
    if (bytes[2] != '[' && bytes[2] != 'O') return {Status::EscThenRest, 0};
    intro = 2;
    mods = kAlt;
  }
  if (bytes[intro] == '[') return classify_csi(bytes, length, intro + 1, mods, decoder);
  if (bytes[intro] == 'O') return classify_ss3(bytes, length, intro + 1, mods, decoder.config);
  if (bytes[1] < 0x80) return done(alt_byte_word(bytes[1]));
  if (decoder.config.eight_bit_charset) return done(0);  // Alt with a national letter: nothing
  return classify_utf8(bytes, length, 1, true, decoder.config);
}

Outcome classify(const KeyDecoder& decoder) {
  const std::size_t length = decoder.length;
  if (decoder.bytes[0] == kEsc) {
    uint16_t string_word = 0;
    bool complete = false;
    if (match_string(decoder, length, &string_word, &complete)) {
      return complete ? done(string_word) : incomplete();
    }
    // The bytes so far were the start of one of the terminal's strings and
    // this one left it: what they were by the built-in forms decides, so the
    // byte is not swallowed by a longer built-in sequence.
    if (length > 1 && match_string(decoder, length - 1, &string_word, &complete)) {
      const Outcome before = classify_built_in(decoder, length - 1);
      if (before.status == Status::Done) return {Status::DoneThenRest, before.word};
    }
  }
  return classify_built_in(decoder, length);
}

void push(KeyWords* out, uint16_t w) {
  if (w != 0 && out->count < out->word.size()) out->word[out->count++] = w;
}

void feed_into(KeyDecoder* decoder, uint8_t byte, KeyWords* out);

void expire_into(KeyDecoder* decoder, KeyWords* out) {
  decoder->skipping = false;
  const std::size_t length = decoder->length;
  if (length == 0) return;
  const std::array<uint8_t, KEY_DECODER_SEQUENCE_MAX> held = decoder->bytes;
  decoder->length = 0;
  if (held[0] != kEsc) return;  // a cut-off character: dropped
  if (length == 1) {
    push(out, HOST_KEY_ESC);
  } else if (held[1] == kEsc) {
    // The first Esc was a key of its own; settle the rest the same way.
    push(out, HOST_KEY_ESC);
    for (std::size_t i = 1; i < length; ++i) feed_into(decoder, held[i], out);
    expire_into(decoder, out);
  } else if (length == 2 && (held[1] == '[' || held[1] == 'O')) {
    push(out, alt_byte_word(held[1]));  // Alt-[ or Alt-O typed on its own
  }
}

void feed_into(KeyDecoder* decoder, uint8_t byte, KeyWords* out) {
  if (decoder->skipping) {
    if (is_param_byte(byte) || is_intermediate(byte)) return;
    decoder->skipping = false;
    if (is_final(byte)) return;  // the end of the overlong sequence
  }
  decoder->bytes[decoder->length++] = byte;
  const Outcome outcome = classify(*decoder);
  switch (outcome.status) {
    case Status::Done:
      decoder->length = 0;
      push(out, outcome.word);
      return;
    case Status::Incomplete:
      if (decoder->length == decoder->bytes.size()) {
        decoder->length = 0;
        decoder->skipping = true;
      }
      return;
    case Status::Broken:
      // The held bytes are dropped; the byte that broke them is a key of
      // its own or the start of the next sequence.
      decoder->length = 0;
      feed_into(decoder, byte, out);
      return;
    case Status::DoneThenRest:
      decoder->length = 0;
      push(out, outcome.word);
      feed_into(decoder, byte, out);
      return;
    case Status::EscThenRest: {
      const uint8_t second = decoder->bytes[1];
      const uint8_t third = decoder->bytes[2];
      decoder->length = 0;
      push(out, HOST_KEY_ESC);
      feed_into(decoder, second, out);
      feed_into(decoder, third, out);
      return;
    }
  }
}

}  // namespace

void key_decoder_reset(KeyDecoder* decoder) {
  decoder->length = 0;
  decoder->skipping = false;
}

KeyWords key_decoder_feed(KeyDecoder* decoder, uint8_t byte) {
  KeyWords out;
  feed_into(decoder, byte, &out);
  return out;
}

bool key_decoder_incomplete(const KeyDecoder* decoder) { return decoder->length > 0 || decoder->skipping; }

KeyWords key_decoder_expire(KeyDecoder* decoder) {
  KeyWords out;
  expire_into(decoder, &out);
  return out;
}

bool key_decoder_add_string(KeyDecoderConfig* config, const char* name, const char* bytes) {
  const std::size_t length = std::strlen(bytes);
  if (length < 2 || length > KEY_STRING_MAX || static_cast<uint8_t>(bytes[0]) != kEsc) return false;
  if (config->string_count == config->strings.size()) return false;
  uint16_t w = 0;
  if (!key_of_capability(name, *config, &w)) return false;
  KeyString& s = config->strings[config->string_count++];
  std::memcpy(s.bytes.data(), bytes, length);
  s.length = static_cast<uint8_t>(length);
  s.word = w;
  return true;
}
