// The locale's character set for what the terminal sends and shows, where it
// is not UTF-8: the characters of the upper half of an eight-bit set for the
// key decoder, and for each code page 437 byte the bytes that show its glyph
// (through iconv; box drawing the set lacks from terminfo's line-drawing set).
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/names/cp437.h"
#include "platform/terminal/terminal.h"

namespace {

struct Iconv {
  iconv_t cd;
  Iconv(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
  // Converts all of `in`; false when any of it does not convert.
  bool convert(const char* in, std::size_t in_length, std::string* out) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char buffer[16];
    char* in_at = const_cast<char*>(in);
    char* out_at = buffer;
    std::size_t out_left = sizeof buffer;
    if (iconv(cd, &in_at, &in_length, &out_at, &out_left) == static_cast<std::size_t>(-1)) return false;
    if (iconv(cd, nullptr, nullptr, &out_at, &out_left) == static_cast<std::size_t>(-1)) return false;
    out->assign(buffer, static_cast<std::size_t>(out_at - buffer));
    return true;
  }
};

// Bytes a terminal would take as controls: never sent as a glyph.
bool shows_as_text(const std::string& bytes) {
  if (bytes.empty()) return false;
  for (const char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x20 || b == 0x7F || (b >= 0x80 && b < 0xA0)) return false;
  }
  return true;
}

// The VT100 line-drawing character closest to a glyph (double lines as
// single ones), and what plain ASCII draws where there is none; 0: neither.
struct LineDrawing {
  uint32_t glyph;
  char acs;
  char ascii;
};

// clang-format off
constexpr LineDrawing kLineDrawing[] = {
    {0x2500, 'q', '-'}, {0x2550, 'q', '='}, {0x2502, 'x', '|'}, {0x2551, 'x', '|'},
    {0x250C, 'l', '+'}, {0x2554, 'l', '+'}, {0x2552, 'l', '+'}, {0x2553, 'l', '+'},
    {0x2510, 'k', '+'}, {0x2557, 'k', '+'}, {0x2555, 'k', '+'}, {0x2556, 'k', '+'},
    {0x2514, 'm', '+'}, {0x255A, 'm', '+'}, {0x2558, 'm', '+'}, {0x2559, 'm', '+'},
    {0x2518, 'j', '+'}, {0x255D, 'j', '+'}, {0x255B, 'j', '+'}, {0x255C, 'j', '+'},
    {0x251C, 't', '+'}, {0x2560, 't', '+'}, {0x255E, 't', '+'}, {0x255F, 't', '+'},
    {0x2524, 'u', '+'}, {0x2563, 'u', '+'}, {0x2561, 'u', '+'}, {0x2562, 'u', '+'},
    {0x2534, 'v', '+'}, {0x2569, 'v', '+'}, {0x2567, 'v', '+'}, {0x2568, 'v', '+'},
    {0x252C, 'w', '+'}, {0x2566, 'w', '+'}, {0x2564, 'w', '+'}, {0x2565, 'w', '+'},
    {0x253C, 'n', '+'}, {0x256C, 'n', '+'}, {0x256A, 'n', '+'}, {0x256B, 'n', '+'},
    {0x2591, 'a', '#'}, {0x2592, 'a', '#'}, {0x2593, 'a', '#'}, {0x2588, '0', '#'},
    {0x00B0, 'f', 'o'}, {0x00B1, 'g', '+'}, {0x2219, '~', '.'}, {0x2022, '~', '*'},
    {0x2264, 'y', '<'}, {0x2265, 'z', '>'}, {0x03C0, '{', 'n'}, {0x00A3, '}', 'L'},
    {0x2190, ',', '<'}, {0x2192, '+', '>'}, {0x2193, '.', 'v'}, {0x2191, '-', '^'},
};
// clang-format on

// The terminal's character for a VT100 line-drawing one, from terminfo's
// acsc pairs; 0 when it has none.
char acs_char(const char* acsc, char vt100) {
  if (!acsc) return 0;
  for (std::size_t i = 0; acsc[i] && acsc[i + 1]; i += 2) {
    if (acsc[i] == vt100) return acsc[i + 1];
  }
  return 0;
}

std::unique_ptr<TerminalCharset> build_for_locale() {
  const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return nullptr;
  const std::string codeset = nl_langinfo_l(CODESET, locale);
  freelocale(locale);
  auto charset = std::make_unique<TerminalCharset>();
  const bool described = terminfo_for_term();
  const char* term = std::getenv("TERM");
  const bool console_font = text_starts_with(term, "linux");
  if (!terminal_charset_build(codeset.c_str(), console_font, described ? terminfo_string("acsc") : nullptr,
                              described ? terminfo_string("smacs") : nullptr,
                              described ? terminfo_string("rmacs") : nullptr, charset.get())) {
    return nullptr;
  }
  return charset;
}

}  // namespace

bool terminal_charset_build(const char* codeset, bool console_font, const char* acsc, const char* smacs,
                            const char* rmacs, TerminalCharset* out) {
  // The C locale's ASCII says nothing of the terminal (no LANG set, as under
  // ssh or cron): today's terminals take UTF-8 then, as before.
  if (!codeset || !*codeset || std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "ANSI_X3.4-1968") == 0 ||
      std::strcmp(codeset, "ASCII") == 0) {
    return false;
  }
  Iconv to_unicode("UTF-32LE", codeset);
  Iconv from_unicode(codeset, "UTF-8");
  if (!to_unicode.ok() || !from_unicode.ok()) return false;
  // ASCII stays itself: an eight-bit set only adds the upper half.
  for (int b = 0x80; b <= 0xFF; ++b) {
    const char in = static_cast<char>(b);
    std::string code;
    uint32_t cp = 0;
    if (to_unicode.convert(&in, 1, &code) && code.size() == 4) {
      cp = static_cast<uint32_t>(static_cast<uint8_t>(code[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(code[3])) << 24;
      if (cp < 0xA0) cp = 0;  // a C1 control is no character typed
    }
    out->upper_half[static_cast<std::size_t>(b - 0x80)] = cp;
  }
  const bool line_drawing = smacs && rmacs;
  for (int b = 0; b < 256; ++b) {
    const uint32_t glyph = console_font ? cp437_console_glyph(static_cast<uint8_t>(b))
                                        : cp437_glyph(static_cast<uint8_t>(b));
    char utf8[4];
    const std::size_t n = utf8_encode(glyph, utf8);
    std::string& text = out->glyph_text[static_cast<std::size_t>(b)];
    if (from_unicode.convert(utf8, n, &text) && shows_as_text(text)) continue;
    // Not in the set: a line-drawing character, the console's ASCII
    // substitute for a PC symbol, or a question mark.
    const uint32_t substitute = cp437_console_glyph(static_cast<uint8_t>(b));
    text = std::string(1, substitute < 0x7F ? static_cast<char>(substitute) : '?');
    for (const LineDrawing& d : kLineDrawing) {
      if (d.glyph != glyph) continue;
      const char c = line_drawing ? acs_char(acsc, d.acs) : '\0';
      if (c >= 0x20 && c < 0x7F) {
        text = std::string(smacs) + c + rmacs;
      } else {
        text = std::string(1, d.ascii);
      }
      break;
    }
  }
  return true;
}

const TerminalCharset* terminal_charset() {
  static const std::unique_ptr<TerminalCharset> charset = build_for_locale();
  return charset.get();
}
