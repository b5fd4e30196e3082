// The busy-wait count of the window animations, measured against the timer.
#pragma once

#include <cstdint>

extern uint16_t delay_count;

void calibrate_delay();
