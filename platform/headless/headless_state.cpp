// The headless machine and its reset to the state of a freshly booted PC.
#include "platform/headless/headless_state.h"

HeadlessMachine headless_machine;

void headless_reset() {
  headless_machine = HeadlessMachine{};
  host_video_reset();
  host_stop_request_reset();
}
