// Screen start-up: which adapter and attributes the display gets from the
// equipment word, the video mode and MMMODE, and the root window.
#include "tests/support/headless_fixture.h"
#include "ui/input/keys/calibrate_delay.h"
#include "ui/screen/screen_startup.h"
#include "ui/screen/video.h"
#include "ui/screen/window.h"

namespace {

using ScreenInitTest = HeadlessFixture;

// The adapter is told from the two bits 0x30 of the equipment word. Both set means monochrome, so
// 0x4473 counts as monochrome and 0x0010 as colour.
constexpr uint16_t kColourEquipment = HOST_EQUIPMENT_COLOUR;
constexpr uint16_t kMonoEquipment = HOST_EQUIPMENT_MONO;
constexpr ScreenOptions kPlain = {};
constexpr ScreenOptions kAsksTheMode = {.black_and_white_mode = true};

// One start-up: the equipment word, options, video mode and MMMODE going in, then the video
// segment and monochrome flag that must come out.
struct Display {
  const char* what;
  uint16_t equipment;
  ScreenOptions options;
  uint16_t video_mode;  // 0: as the adapter reports it
  const char* mmmode;   // null: unset
  uint16_t segment;
  uint16_t monochrome;
};

// MMMODE counts by its first character, in either case: B keeps segment 0xB800 but sets monochrome
// attributes, M also moves to 0xB000, and other values change nothing. A monochrome adapter gives
// 0xB000 and 1 in all its rows. The video mode matters only when the options ask for it: 0x5002
// ends in mode 2 and sets monochrome, 0x5003 does not.
const Display kDisplays[] = {
    {"colour, no MMMODE", kColourEquipment, kPlain, 0, nullptr, 0xB800, 0},
    {"colour, empty MMMODE", kColourEquipment, kPlain, 0, "", 0xB800, 0},
    {"colour, B", kColourEquipment, kPlain, 0, "B", 0xB800, 1},
    {"colour, b", kColourEquipment, kPlain, 0, "b", 0xB800, 1},
    {"colour, M", kColourEquipment, kPlain, 0, "M", 0xB000, 1},
    {"colour, m", kColourEquipment, kPlain, 0, "m", 0xB000, 1},
    {"colour, only the first letter counts", kColourEquipment, kPlain, 0, "mono", 0xB000, 1},
    {"colour, bM is B", kColourEquipment, kPlain, 0, "bM", 0xB800, 1},
    {"colour, C forces nothing", kColourEquipment, kPlain, 0, "C", 0xB800, 0},
    {"colour, other letter", kColourEquipment, kPlain, 0, "x", 0xB800, 0},
    {"colour, space first", kColourEquipment, kPlain, 0, " M", 0xB800, 0},
    {"40-column colour is colour", 0x0010, kPlain, 0, nullptr, 0xB800, 0},
    {"both bits among others", 0x4473, kPlain, 0, nullptr, 0xB000, 1},
    {"monochrome, no MMMODE", kMonoEquipment, kPlain, 0, nullptr, 0xB000, 1},
    {"monochrome, B", kMonoEquipment, kPlain, 0, "B", 0xB000, 1},
    {"monochrome, M", kMonoEquipment, kPlain, 0, "M", 0xB000, 1},
    {"monochrome, C", kMonoEquipment, kPlain, 0, "C", 0xB000, 1},
    {"monochrome, mode asked", kMonoEquipment, kAsksTheMode, 0, nullptr, 0xB000, 1},
    {"mode asked, colour mode 3", kColourEquipment, kAsksTheMode, 0x5003, nullptr, 0xB800, 0},
    {"mode asked, black-and-white mode 2", kColourEquipment, kAsksTheMode, 0x5002, nullptr, 0xB800, 1},
    {"mode asked, mode 2 and M", kColourEquipment, kAsksTheMode, 0x5002, "m", 0xB000, 1},
    {"mode not asked", kColourEquipment, kPlain, 0x5002, nullptr, 0xB800, 0},
};

TEST_F(ScreenInitTest, ChoosesAdapterAndAttributes) {
  for (const auto& d : kDisplays) {
    SCOPED_TRACE(d.what);
    // The rows share global state, and a video mode of 0 is not set at all, so without this reset
    // a mode from an earlier row could still be in force.
    headless_fixture_reset();
    headless_set_equipment_word(d.equipment);
    if (d.video_mode != 0) headless_set_video_mode(d.video_mode);
    headless_setenv("MMMODE", d.mmmode);
    screen_init(d.options);
    EXPECT_EQ(video_segment, d.segment);
    EXPECT_EQ(monochrome, d.monochrome);
    // The segment the program draws into must also be the one the display shows, or the output
    // would stay invisible.
    EXPECT_EQ(host_video_shown(), d.segment);
  }
}

TEST_F(ScreenInitTest, CreatesTheRootWindow) {
  screen_init();
  ASSERT_NE(window_top, nullptr);
  EXPECT_EQ(window_top->below, nullptr);
  EXPECT_EQ(window_top->above, nullptr);
  EXPECT_EQ(window_top->width, 80);
  EXPECT_EQ(window_top->height, 25);
  EXPECT_EQ(window_top->left, 0);
  EXPECT_EQ(window_top->top, 0);
  EXPECT_EQ(window_top->fill, ' ');
  EXPECT_EQ(window_top->attr, 7);
  EXPECT_EQ(window_top->text_limit, 80);

  // A second start-up gives a fresh root window again.
  Window* first = window_top;
  // Changing the attribute first makes the 7 expected below a proof that start-up set it again.
  first->attr = 0x17;
  screen_init();
  EXPECT_EQ(window_top->attr, 7);
  EXPECT_EQ(window_top->below, nullptr);
}

// The BIOS count is an option: with 132 reported, a plain start-up still uses 80 columns.
TEST_F(ScreenInitTest, ColumnsFromTheBiosOnlyWhenAsked) {
  headless_set_bios_columns(132);
  screen_init();
  EXPECT_EQ(screen_cols, 80);

  screen_init({.bios_columns = true});
  EXPECT_EQ(screen_cols, 132);
  // The root window was sized before the count was read, and its text
  // limit stays 80.
  EXPECT_EQ(window_top->width, 80);
  EXPECT_EQ(window_top->text_limit, 80);
}

TEST_F(ScreenInitTest, CalibratesTheDelayAndSavesTheCursorShape) {
  // The shape has to be set before start-up, since screen_init records the one it finds.
  host_cursor_set_shape(0x0B0C);
  screen_init();
  EXPECT_EQ(saved_cursor_shape, 0x0B0C);
  // No exact count is expected, just one that is not 1000 and is at least 1.
  EXPECT_NE(delay_count, 1000);
  EXPECT_GE(delay_count, 1);
}

}  // namespace
