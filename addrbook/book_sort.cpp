// The sort after an add as the user sees it: the screen up to date before
// it starts, and "Please wait" while it takes long.
#include "addrbook/address_book_editor.h"
#include "platform/host.h"
#include "ui/screen/attr_resolve.h"
#include "ui/screen/text_output.h"
#include "ui/screen/video.h"
#include "ui/screen/window.h"

namespace {

// Half a second at the BIOS's 18.2 ticks a second.
constexpr uint32_t kWaitAfterTicks = 9;

bool sorting = false;
bool wait_shown = false;
uint32_t sort_started = 0;

}  // namespace

int book_sort_poll() {
  // Asked from inside list_sort, every few milliseconds of comparisons.
  if (sorting && !wait_shown && host_ticks() - sort_started >= kWaitAfterTicks) {
    if (window_open(sort_wait_window)) {
      wait_shown = true;
      window_put_text(1, 1, static_cast<uint16_t>(attr_normal | ATTR_CENTRE), text_please_wait);
      // The next wait for a key is after the sort: send the window now.
      host_flush();
    }
  }
  return host_stop_pending();
}

int book_sort(LinkedList* list) {
  // The form and its accept box are closed in video memory; without this
  // the terminal would show what the last animation frame left of them
  // for as long as the sort takes.
  host_flush();
  sort_started = host_ticks();
  sorting = true;
  wait_shown = false;
  const int sorted = list_sort_keyed(list, entry_compare, entry_sort_key);
  sorting = false;
  if (wait_shown) {
    window_close();
    wait_shown = false;
  }
  return sorted;
}
