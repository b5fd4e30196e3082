// Attribute words to attribute bytes, in colour and on a monochrome screen.
#include <string>

#include "tests/screen/window_test_support.h"
#include "tests/support/param_names.h"

namespace {

// Each row sets a window attribute, a previous output attribute and a word, and names the byte
// attr_resolve must give. In colour a background of zero in the word is filled from bits 4 to 6 of
// the window's attribute: word 0x8C over window 0x17 gives 0x9C, with the word's own blink bit
// kept.
struct ResolveCase {
  const char* name;
  uint16_t mono;
  uint8_t window_attr;
  uint16_t current;
  uint16_t word;
  uint8_t want;
};

class AttrResolve : public WindowFixture, public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(AttrResolve, Byte) {
  const ResolveCase& c = GetParam();
  window_create(5, 5, 10, 5, WIN_NO_ANIMATION | 7, c.window_attr, ' ');
  monochrome = c.mono;
  // Set after window_create, just before the call, so that the words with a low byte of zero read
  // the value of this row.
  attr_current = c.current;
  EXPECT_EQ(attr_resolve(c.word), c.want);
}

// On a monochrome screen the window's background is not taken: 0x0F over 0x17 stays 0x0F. A
// foreground or background colour other than black becomes 7, while the bright and blink bits
// stay, so 0x1E gives 0x7F and 0x40 gives 0x70. A low byte of zero returns attr_current without
// this mapping, hence 0x1E in the last row.
INSTANTIATE_TEST_SUITE_P(Cases, AttrResolve,
                         ::testing::Values(ResolveCase{"colour_takes_window_background", 0, 0x17, 7, 0x0F, 0x1F},
                                           ResolveCase{"colour_own_background_option", 0, 0x17, 7, 0x100F, 0x0F},
                                           ResolveCase{"colour_background_of_its_own", 0, 0x17, 7, 0x4E, 0x4E},
                                           ResolveCase{"colour_blink_kept", 0, 0x17, 7, 0x8C, 0x9C},
                                           ResolveCase{"colour_window_bright_bits_not_taken", 0, 0xF9, 7, 0x02, 0x72},
                                           ResolveCase{"colour_alignment_bits_ignored", 0, 0x17, 7, 0x060F, 0x1F},
                                           ResolveCase{"zero_is_previous_output", 0, 0x17, 0x35, 0x0000, 0x35},
                                           ResolveCase{"zero_ignores_higher_bits", 0, 0x17, 0x05, 0x1600, 0x05},
                                           ResolveCase{"mono_seven", 1, 0x17, 7, 0x07, 0x07},
                                           ResolveCase{"mono_bright", 1, 0x17, 7, 0x0F, 0x0F},
                                           ResolveCase{"mono_reverse", 1, 0x17, 7, 0x70, 0x70},
                                           ResolveCase{"mono_blue_interior", 1, 0x17, 7, 0x17, 0x77},
                                           ResolveCase{"mono_yellow_on_blue", 1, 0x17, 7, 0x1E, 0x7F},
                                           ResolveCase{"mono_blue_on_green", 1, 0x17, 7, 0x21, 0x77},
                                           ResolveCase{"mono_blink_kept", 1, 0x17, 7, 0x8C, 0x8F},
                                           ResolveCase{"mono_background_only", 1, 0x17, 7, 0x40, 0x70},
                                           ResolveCase{"mono_zero_is_previous_output", 1, 0x17, 0x1E, 0x0000, 0x1E}),
                         param_name_by(&ResolveCase::name));

// The background is looked up at the time of the call, in whichever window is on top then, so
// closing a window brings back the answer of the one below.
TEST_F(WindowFixture, ResolvesAgainstTheCurrentWindow) {
  window_create(5, 5, 10, 5, WIN_NO_ANIMATION | 7, 0x47, ' ');
  EXPECT_EQ(attr_resolve(0x0E), 0x4E);
  window_create(8, 8, 10, 5, WIN_NO_ANIMATION | 7, 0x17, ' ');
  EXPECT_EQ(attr_resolve(0x0E), 0x1E);
  window_close();
  EXPECT_EQ(attr_resolve(0x0E), 0x4E);
  window_close();
  EXPECT_EQ(attr_resolve(0x0E), 0x0E);  // the root window is black
}

}  // namespace
