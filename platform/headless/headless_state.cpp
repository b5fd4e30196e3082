// The headless machine and its reset to the state of a freshly booted PC.
#include <cstring>

#include "platform/headless/headless_state.h"

HeadlessMachine headless_machine;

void headless_reset() {
  headless_machine = HeadlessMachine{};
  headless_machine.equipment_word = HOST_EQUIPMENT_COLOUR;
  headless_machine.bios_columns = HOST_SCREEN_COLS;
  std::memset(host_video_memory(HOST_SEGMENT_COLOUR), 0, HOST_VIDEO_BYTES);
  std::memset(host_video_memory(HOST_SEGMENT_MONO), 0, HOST_VIDEO_BYTES);
  host_video_show(HOST_SEGMENT_COLOUR);
  host_cursor_set(0, 0);
  host_cursor_set_shape(0x0607);
  host_set_blink(true);
  host_stop_request_reset();
}
