// Measuring the busy loop against the timer, so that the window animations
// take about the same time on fast and slow machines.
#include "ui/input/keys/calibrate_delay.h"

#include "platform/host.h"

namespace {
// The count before the first calibration.
constexpr uint16_t kStartDelayCount = 1000;
constexpr uint32_t kMeasuredTicks = 4;
constexpr uint32_t kRoundsPerStep = 40;
}  // namespace

uint16_t delay_count = kStartDelayCount;

void delay_reset() { delay_count = kStartDelayCount; }

void calibrate_delay() {
  host_rounds_start();
  const uint32_t start = host_round_ticks();
  uint32_t iterations = 0;
  for (;;) {
    const uint32_t now = host_round_ticks();
    ++iterations;
    // The count falls back to 0 at midnight: the measurement ends there,
    // with what it has, rather than waiting for the count to climb back.
    if (now < start || now >= start + kMeasuredTicks) break;
    if (iterations == UINT32_MAX) break;
  }
  uint32_t steps = iterations / kRoundsPerStep;
  // 0 would make the animations' count-down wait longest; more than 16
  // bits would wrap to a short one.
  if (steps < 1) steps = 1;
  if (steps > 0xFFFF) steps = 0xFFFF;
  delay_count = static_cast<uint16_t>(steps);
}
