// One editing pass over a book: load it, show it, browse it until Esc, and
// write it back when something changed.
#include "addrbook/address_book_editor.h"
#include "platform/host.h"
#include "ui/screen/attr_resolve.h"
#include "ui/screen/text_output.h"
#include "ui/screen/video.h"
#include "ui/screen/window.h"
#include "ui/screen/window_fill.h"

LinkedList address_book = {};
AddressBookHeader book_header;
bool book_changed = false;
int32_t book_loaded_count = 0;
uint16_t book_incomplete = 0;
const char* book_file_name = nullptr;

void book_state_reset() {
  book_header = AddressBookHeader{};
  book_changed = false;
  book_loaded_count = 0;
  book_incomplete = 0;
  book_file_name = nullptr;
}

namespace {

constexpr uint8_t kVerticalLine = 0xB3;
constexpr int kListRows = 13;

}  // namespace

int book_finish(LinkedList* list, const char* file_name, bool quiet) {
  if (book_leave_unsaved || book_read_only) return SYSBOOK_OK;
  if (!book_changed && list->count == book_loaded_count) return SYSBOOK_OK;
  // The user was told when the entry could not be held.
  if (book_incomplete) return SYSBOOK_NOT_WRITTEN;
  // Another program may have written the file since it was read.
  BookSaveFailure failure;
  const char* target = book_save_target(file_name, quiet, &failure);
  if (target) {
    const bool written = book_save(list, target, true, &failure);
    book_saved(file_name, target, written);
    if (written) return SYSBOOK_OK;
  }
  if (!quiet) save_error_box(file_name, failure.error, failure.unreachable);
  // A failed save never drops the user's work.
  return book_keep_copy(list, file_name, failure, quiet);
}

int edit_book(const char* file_name) {
  list_init(&address_book, static_cast<int16_t>(BOOK_ENTRY_SIZE), LIST_COPY, 0);
  book_changed = false;
  book_incomplete = 0;
  book_header = AddressBookHeader{};
  const AddressEntry add_new{};
  if (!list_append(&address_book, &add_new)) return SYSBOOK_UNREADABLE;
  if (!window_open(book_list_window)) {
    list_clear(&address_book);
    return SYSBOOK_UNREADABLE;
  }
  window_set_title(text_book_title);
  window_put_text(1, 5, static_cast<uint16_t>(attr_normal | ATTR_CENTRE), text_please_wait);
  // The terminal is otherwise sent the screen only at the next wait for a
  // key, after the load: a big book would show an empty window meanwhile.
  host_flush();

  book_note_read(file_name, false);
  book_load(&address_book, file_name);
  book_loaded_count = address_book.count;
  book_file_name = file_name;

  window_clear();
  window_vline(2, 2, kListRows, kVerticalLine, attr_normal);
  const int height = book_list_window.height;
  window_put_text(1, height - 2, static_cast<uint16_t>(attr_normal | ATTR_CENTRE), text_book_help);
  window_put_text(1, height - 1, static_cast<uint16_t>(attr_normal | ATTR_CENTRE), text_long_name_help);

  book_read_only_notice();
  int status;
  do {
    // Back in the list when nothing could be written: space can be freed
    // and Esc pressed again, or Alt-X leaves without saving.
    list_browse(&book_browser);
    status = book_finish(&address_book, file_name, false);
  } while (status == SYSBOOK_KEEP_EDITING);
  book_file_name = nullptr;
  book_release();
  list_clear(&address_book);
  window_close();
  return status;
}

void book_stop_save(int signal_number) {
  int status = 128 + signal_number;
  if (book_file_name && book_finish(&address_book, book_file_name, true) != SYSBOOK_OK) {
    status = SYSBOOK_NOT_WRITTEN;
  }
  book_file_name = nullptr;  // saved once: a second request only ends the program
  host_exit(status);
}
