// The speaker's tones and the calibration of the animation delay.
#include <vector>

#include "tests/support/headless_fixture.h"

namespace {

using SpeakerTest = HeadlessFixture;

TEST_F(SpeakerTest, TonesSoundOnlyWithSoundEnabled) {
  // Zero cycles still leave a record; beep() then adds two tones, 20 cycles at 700 and 20 at 900,
  // which makes three.
  speaker_tone(0, 5);
  beep();
  ASSERT_EQ(headless_tones().size(), 3u);
  EXPECT_EQ(headless_tones()[0].cycles, 0);
  EXPECT_EQ(headless_tones()[0].half_period, 5);
  EXPECT_EQ(headless_tones()[1].cycles, 20);
  EXPECT_EQ(headless_tones()[1].half_period, 700);
  EXPECT_EQ(headless_tones()[2].cycles, 20);
  EXPECT_EQ(headless_tones()[2].half_period, 900);

  // The earlier records stay in the log, so an unchanged count of three means neither call added
  // one.
  sound_enabled = 0;
  speaker_tone(3, 100);
  beep();
  EXPECT_EQ(headless_tones().size(), 3u);
}

using CalibrateDelayTest = HeadlessFixture;

TEST_F(CalibrateDelayTest, RoundsOfOneStepLastAboutFiveMilliseconds) {
  headless_set_ticks(1000);
  calibrate_delay();
  const double step_ms = delay_count * static_cast<double>(HOST_ROUND_NS) / 1e6;
  EXPECT_GT(step_ms, 4.0);
  EXPECT_LT(step_ms, 7.0);
  // The measurement runs on the round clock: no real tick passes.
  EXPECT_EQ(host_ticks(), 1000u);
}

TEST_F(CalibrateDelayTest, StopsAtMidnightWithAUsableCount) {
  headless_set_ticks(1000);
  calibrate_delay();
  const uint16_t full = delay_count;
  // With one, two or four ticks left before the counter wraps to 0, the measurement can be cut
  // short. The count may then be lower than the full one but must not reach 0.
  const uint32_t starts[] = {HOST_TICKS_PER_DAY - 1, HOST_TICKS_PER_DAY - 2, HOST_TICKS_PER_DAY - 4};
  for (uint32_t start : starts) {
    SCOPED_TRACE(start);
    headless_set_ticks(start);
    calibrate_delay();
    EXPECT_GE(delay_count, 1);
    EXPECT_LE(delay_count, full);
  }
}

TEST(RoundClock, CountsTicksFromTheStart) {
  headless_reset();
  headless_set_ticks(HOST_TICKS_PER_DAY - 1);
  host_rounds_start();
  EXPECT_EQ(host_round_ticks(), HOST_TICKS_PER_DAY - 1);
  // One tick is 10^9 / 18.2065 ns, a little under 54926 rounds.
  uint32_t rounds = 1;
  // The host_round_ticks() call above is round 1, since each call counts one. Call 54925 still
  // returns the old tick and call 54926 returns 0.
  uint32_t ticks = 0;
  while ((ticks = host_round_ticks()) == HOST_TICKS_PER_DAY - 1) ++rounds;
  EXPECT_EQ(rounds, 54925u);
  EXPECT_EQ(ticks, 0u);
}

}  // namespace
