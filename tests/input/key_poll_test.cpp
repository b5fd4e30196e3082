// key_poll: a waiting key stays waiting, the tick hook runs once per new
// tick count, and a second is counted once per multiple of 18.
#include <vector>

#include "tests/support/headless_fixture.h"

namespace {

// The hooks are plain functions without an argument, so their counts live at file scope and SetUp
// zeroes them for each test.
int tick_calls = 0;
int second_calls = 0;
void on_tick() { ++tick_calls; }
void on_second() { ++second_calls; }

class KeyPollTest : public HeadlessFixture {
 protected:
  void SetUp() override {
    HeadlessFixture::SetUp();
    tick_calls = 0;
    second_calls = 0;
    tick_hook = on_tick;
    second_hook = on_second;
    // A waiting key keeps the headless poll from moving the clock itself.
    headless_push_key(0x1E61);
  }
  // The result is 1 on each call because polling never removes the key pushed in SetUp.
  void poll_at(uint32_t ticks) {
    headless_set_ticks(ticks);
    EXPECT_EQ(key_poll(), 1);
  }
};

TEST_F(KeyPollTest, LeavesTheKeyWaiting) {
  EXPECT_EQ(key_poll(), 1);
  EXPECT_EQ(key_poll(), 1);
  EXPECT_EQ(headless_keys_left(), 1u);
}

struct PollRun {
  const char* what;
  std::vector<uint32_t> ticks;  // the tick count at each poll
  int tick_calls;
  int seconds;
};

// In {18, 36, 37, 54}, 18 counts a second, 36 does not because the poll before it was counted, 37
// ends that state, and 54 counts again: 4 ticks, 2 seconds. A first poll at 0 counts a second but
// is no new tick.
const PollRun kRuns[] = {
    {"tick 0 at the first poll is a multiple of 18", {0}, 0, 1},
    {"each new count runs the tick hook once", {1, 1, 2, 3, 3}, 3, 0},
    {"one second per multiple, polled twice", {17, 18, 18, 19}, 3, 1},
    {"a multiple polled right after a counted one is not counted", {18, 36, 37, 54}, 4, 2},
    {"a multiple that passes unpolled is not counted", {17, 19, 35, 37, 53, 54}, 6, 1},
    {"every tick of two seconds", {18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36}, 19, 2},
};

TEST_F(KeyPollTest, TickHookAndSecondsFollowTheTickCount) {
  for (const auto& run : kRuns) {
    SCOPED_TRACE(run.what);
    // The tick remembered from the previous row would otherwise decide whether this row's first
    // poll is new.
    key_poll_reset();
    tick_calls = 0;
    second_calls = 0;
    seconds_count = 0;
    for (uint32_t t : run.ticks) poll_at(t);
    EXPECT_EQ(tick_calls, run.tick_calls);
    EXPECT_EQ(static_cast<int>(seconds_count), run.seconds);
    EXPECT_EQ(second_calls, run.seconds);
  }
}

TEST_F(KeyPollTest, WorksWithoutHooks) {
  tick_hook = nullptr;
  second_hook = nullptr;
  poll_at(18);
  EXPECT_EQ(seconds_count, 1u);
}

// The count drops from the day's last tick to 1 and the hook still runs, so a new tick is one that
// differs, not one that is greater.
TEST_F(KeyPollTest, TickHookKeepsRunningAfterMidnight) {
  poll_at(HOST_TICKS_PER_DAY - 1);
  poll_at(1);
  poll_at(2);
  EXPECT_EQ(tick_calls, 3);
}

TEST_F(KeyPollTest, AnEmptyPollLetsOneTickPass) {
  // This drops the key pushed in SetUp; an empty queue is what makes each poll advance the clock,
  // here from 40 to 42.
  headless_fixture_reset();
  tick_hook = on_tick;
  tick_calls = 0;
  headless_set_ticks(40);
  EXPECT_EQ(key_poll(), 0);
  EXPECT_EQ(key_poll(), 0);
  EXPECT_EQ(host_ticks(), 42u);
  EXPECT_EQ(tick_calls, 2);
}

// A pause of 3 ticks gives two empty polls; the third poll brings the clock to 3 and finds the
// key.
TEST_F(KeyPollTest, APauseDelaysTheNextKeyByItsTicks) {
  headless_fixture_reset();
  headless_set_ticks(0);
  headless_push_pause(3);
  headless_push_key(0x1C0D);
  EXPECT_EQ(key_poll(), 0);
  EXPECT_EQ(key_poll(), 0);
  EXPECT_EQ(key_poll(), 1);
  EXPECT_EQ(host_ticks(), 3u);
  EXPECT_EQ(key_read(), KEY_ENTER);
}

}  // namespace
