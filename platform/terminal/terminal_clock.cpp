// The BIOS tick count from the monotonic clock, and busy waits as sleeps.
#include <time.h>

#include <cerrno>

#include "platform/bios/host_timer.h"
#include "platform/bios/host_video.h"
#include "platform/terminal/terminal.h"

namespace {

constexpr uint64_t kNsPerSecond = 1000000000ULL;
constexpr uint64_t kNsPerDay = 86400ULL * kNsPerSecond;
// 18.2065 ticks a second: 182065 ticks in 10^13 ns.
constexpr uint64_t kTicksNumerator = 182065;
constexpr uint64_t kTicksDenominatorNs = 10000000000000ULL;

// Local time of day when the clock was first read, and the monotonic clock
// then: later readings follow the monotonic clock, so the count never jumps
// when the wall clock is set.
bool based = false;
uint64_t base_day_ns = 0;
int64_t base_monotonic_ns = 0;

void take_base() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  base_monotonic_ns = terminal_now_ns();
  struct tm local;
  const time_t seconds = now.tv_sec;
  if (localtime_r(&seconds, &local) != nullptr) {
    const uint64_t second_of_day = static_cast<uint64_t>(local.tm_hour) * 3600 +
                                   static_cast<uint64_t>(local.tm_min) * 60 + static_cast<uint64_t>(local.tm_sec);
    base_day_ns = (second_of_day * kNsPerSecond + static_cast<uint64_t>(now.tv_nsec)) % kNsPerDay;
  }
  based = true;
}

}  // namespace

int64_t terminal_now_ns() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * static_cast<int64_t>(kNsPerSecond) + now.tv_nsec;
}

uint32_t terminal_ticks_of_day(uint64_t ns_since_midnight) {
  // Below 8.64e13 ns a day, times 182065, stays below 2^64.
  const uint64_t ticks = ns_since_midnight % kNsPerDay * kTicksNumerator / kTicksDenominatorNs;
  // A day has 1573041.6 ticks but the count never reaches
  // HOST_TICKS_PER_DAY: it stays on the last value for the moment left and
  // wraps to 0 at midnight, never stepping back before.
  return static_cast<uint32_t>(ticks >= HOST_TICKS_PER_DAY ? HOST_TICKS_PER_DAY - 1 : ticks);
}

uint32_t host_ticks() {
  if (!based) take_base();
  const uint64_t elapsed = static_cast<uint64_t>(terminal_now_ns() - base_monotonic_ns);
  return terminal_ticks_of_day(base_day_ns + elapsed);
}

void host_busy_wait(uint32_t rounds) {
  host_flush();
  if (rounds == 0) return;
  const int64_t until = terminal_now_ns() + static_cast<int64_t>(rounds) * HOST_ROUND_NS;
  struct timespec wake_at;
  wake_at.tv_sec = static_cast<time_t>(until / static_cast<int64_t>(kNsPerSecond));
  wake_at.tv_nsec = static_cast<long>(until % static_cast<int64_t>(kNsPerSecond));
  // Absolute, so that a signal in between does not stretch the wait.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake_at, nullptr) == EINTR) {
  }
}
