// sysbook's start: the usage text without a file name, otherwise the screen
// and one editing pass over the book.
#include <cstdio>
#include <string>

#include "addrbook/address_book_editor.h"
#include "platform/host.h"
#include "ui/screen/video.h"

int address_book_main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("\n", stdout);
    std::fputs(text_usage_title, stdout);
    std::fputs(text_usage_notice, stdout);
    std::fputs(text_usage, stdout);
    std::fflush(stdout);
    return SYSBOOK_USAGE;
  }
  const std::string name = host_name_from_host(argv[1]);  // the host's spelling to the program's
  const char* file_name = name.c_str();
  // A book that exists but cannot be read must not open as an empty one
  // that a save would then write over.
  if (const int status = book_open(file_name)) return status;

  // A hangup or a request to stop saves the book as Esc would.
  host_set_stop_hook(book_stop_save);
  // A long sort after an add gives way to a stop request: the hook then
  // saves the new entry unsorted instead of making the stop wait.
  list_sort_stop = host_stop_pending;
  screen_init();
  colour_setup();
  // Closing the book window gave back the screen; leaving the program
  // gives back the terminal.
  const int status = edit_book(file_name);
  // A stop that came during the final save let the save finish.
  if (const int signal_number = host_stop_pending(); signal_number && status == SYSBOOK_OK) {
    return 128 + signal_number;
  }
  return status;
}
