// The busy-wait count of the window animations, measured against the timer.
#pragma once

#include <cstdint>

extern uint16_t delay_count;
// Back to the count before any calibration (for tests).
void delay_reset();

void calibrate_delay();
