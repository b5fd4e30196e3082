// The locale's character set where it is not UTF-8: what typed bytes of the
// upper half are, and the bytes that show each code page 437 glyph.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/terminal.h"

namespace {

const char* const kAcsc = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";  // xterm's

TEST(TerminalCharset, Latin1BothWays) {
  TerminalCharset latin1;
  ASSERT_TRUE(terminal_charset_build("ISO-8859-1", false, kAcsc, "\x1b(0", "\x1b(B", &latin1));
  EXPECT_EQ(latin1.upper_half[0xE4 - 0x80], 0xE4u);  // ä
  EXPECT_EQ(latin1.upper_half[0xA3 - 0x80], 0xA3u);  // £
  EXPECT_EQ(latin1.upper_half[0x85 - 0x80], 0u) << "a C1 control is no character";
  struct Case {
    uint8_t byte;
    std::string shown;
  };
  const Case cases[] = {
      {'A', "A"},
      {0x84, "\xe4"},           // ä: in the set
      {0x9C, "\xa3"},           // £
      {0xF8, "\xb0"},           // °
      {0xC4, "\x1b(0q\x1b(B"},  // ─: the line-drawing set
      {0xCD, "\x1b(0q\x1b(B"},  // ═: its single-line twin
      {0xC9, "\x1b(0l\x1b(B"},  // ╔
      {0xB1, "\x1b(0a\x1b(B"},  // ▒
      {0x10, ">"},              // ►: a close ASCII character
      {0x0E, "d"},              // ♫
      {0xE2, "?"},              // Γ: nothing close
      {0x00, " "},
      {0xFF, "\xa0"},  // no-break space
  };
  for (const Case& c : cases) EXPECT_EQ(latin1.glyph_text[c.byte], c.shown) << std::hex << int(c.byte);
}

TEST(TerminalCharset, WithoutLineDrawingAndOnTheConsole) {
  TerminalCharset plain;
  ASSERT_TRUE(terminal_charset_build("ISO-8859-15", true, nullptr, nullptr, nullptr, &plain));
  EXPECT_EQ(plain.glyph_text[0xC4], "-");
  EXPECT_EQ(plain.glyph_text[0xBA], "|");
  EXPECT_EQ(plain.glyph_text[0xC5], "+");
  EXPECT_EQ(plain.glyph_text[0xDB], "#");
  EXPECT_EQ(plain.glyph_text[0x10], ">") << "the console's substitute";
  EXPECT_EQ(plain.upper_half[0xA4 - 0x80], 0x20ACu) << "ISO 8859-15 has the euro sign there";
  for (int b = 0; b < 256; ++b) {
    for (const char c : plain.glyph_text[b]) {
      const auto v = static_cast<uint8_t>(c);
      EXPECT_FALSE(v < 0x20 || v == 0x7F || (v >= 0x80 && v < 0xA0)) << "control byte for " << b;
    }
  }
}

TEST(TerminalCharset, Utf8AndTheCLocaleKeepUtf8) {
  TerminalCharset unused;
  EXPECT_FALSE(terminal_charset_build("UTF-8", false, kAcsc, "\x1b(0", "\x1b(B", &unused));
  EXPECT_FALSE(terminal_charset_build("ANSI_X3.4-1968", false, kAcsc, "\x1b(0", "\x1b(B", &unused));
  EXPECT_FALSE(terminal_charset_build("NO-SUCH-CHARSET", false, kAcsc, "\x1b(0", "\x1b(B", &unused));
}

}  // namespace
