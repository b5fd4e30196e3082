// The one conversion of file names between the program's code page 437 and
// the host's UTF-8, both ways.
#include <gtest/gtest.h>

#include <string>

#include "platform/names/host_names.h"

namespace {

struct NameCase {
  const char* dos;   // the program's text
  const char* host;  // the host's bytes
  bool substituted;  // the way back from host to dos used substitutes
};

}  // namespace

TEST(HostNames, ConvertBothWays) {
  // clang-format off
  const NameCase round_trips[] = {
      {"BOOK.QAD", "BOOK.QAD", false},
      {"k\x84se.qly", "k\xC3\xA4se.qly", false},                  // ä
      {"\x8E\x99\x9A\xE1", "\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F", false},  // ÄÖÜß
      {"\x9E\xEA\xFB", "\xE2\x82\xA7\xCE\xA9\xE2\x88\x9A", false},   // ₧ Ω √
      {"\xB0\xDB\xFF", "\xE2\x96\x91\xE2\x96\x88\xC2\xA0", false},   // ░ █ and the no-break space
      {"a\x7F" "b", "a\x7F" "b", false},                             // ASCII stays ASCII
  };
  // clang-format on
  for (const NameCase& c : round_trips) {
    SCOPED_TRACE(c.dos);
    EXPECT_EQ(host_name_from_dos(c.dos), c.host);
    bool substituted = true;
    EXPECT_EQ(host_name_to_dos(c.host, &substituted), c.dos);
    EXPECT_FALSE(substituted);
  }
}

TEST(HostNames, NamesTheCodePageCannotHold) {
  const NameCase cases[] = {
      // Not UTF-8: byte for byte, so that the same bytes open it again.
      {"caf\xE9", "caf\xE9", false},
      {"\xC3", "\xC3", false},                          // cut short
      {"\xC0\xAF", "\xC0\xAF", false},                  // an overlong "/"
      {"\xED\xA0\x80", "\xED\xA0\x80", false},          // a surrogate
      {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xC5\x91\xE2\x96", "\xC5\x91\xE2\x96", false},  // a lacking character, then cut short
      // UTF-8 with characters the code page lacks: substitutes.
      {"_.qly", "\xC5\x91.qly", true},      // ő
      {"x_y", "x\xF0\x9F\x99\x82y", true},  // an emoji
      // Look-alikes typed in a glyph's place are read as that glyph.
      {"\xE1", "\xCE\xB2", false},  // Greek beta as ß
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.host);
    bool substituted = !c.substituted;
    EXPECT_EQ(host_name_to_dos(c.host, &substituted), c.dos);
    EXPECT_EQ(substituted, c.substituted);
  }
}

TEST(HostNames, RememberedListingNames) {
  host_name_remember("/srv/books/", "_.qly", "\xC5\x8D.qly");
  host_name_remember("/srv/books", "_.QLY", "\xC5\x91.qly");  // a later listing's record holds
  std::string host;
  EXPECT_TRUE(host_name_recall("/srv/books", "_.qly", host));
  EXPECT_EQ(host, "\xC5\x91.qly");
  EXPECT_FALSE(host_name_recall("/srv/other", "_.qly", host));
  EXPECT_FALSE(host_name_recall("/srv/books", "x.qly", host));
}
