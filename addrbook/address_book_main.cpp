// sysbook's start: the usage text without a file name, otherwise the screen
// and one editing pass over the book.
#include <cstdio>
#include <cstring>
#include <string>

#include "addrbook/address_book_editor.h"
#include "platform/host.h"
#include "ui/screen/screen_startup.h"

namespace {

bool is_read_only_option(const char* argument) {
  return std::strcmp(argument, "-r") == 0 || std::strcmp(argument, "--read-only") == 0;
}

}  // namespace

int address_book_main(int argc, char** argv) {
  // -r or --read-only before the name opens the book for reading only.
  int first = 1;
  bool read_only = false;
  for (; first < argc && is_read_only_option(argv[first]); ++first) read_only = true;
  // "--" ends the options, so a book whose name begins with "-" can be opened.
  if (first < argc && std::strcmp(argv[first], "--") == 0) ++first;
  if (first >= argc) {
    std::fputs("\n", stdout);
    std::fputs(text_usage_title, stdout);
    std::fputs(text_usage_notice, stdout);
    std::fputs(text_usage, stdout);
    std::fflush(stdout);
    return SYSBOOK_USAGE;
  }
  // An empty name would name no file at all; say so rather than start.
  if (argv[first][0] == '\0') {
    std::fputs("sysbook: no file name was given\n", stderr);
    return SYSBOOK_USAGE;
  }
  const std::string name = host_name_from_host(argv[first]);  // the host's spelling to the program's
  const char* file_name = name.c_str();
  // A mistyped path must not open as a new book whose save fails at the end.
  if (const int status = book_check_place(file_name)) return status;
  // Before the lock: a torn book that no other program holds is put back.
  if (const int status = book_settle_journal(file_name)) return status;
  // Locked and noted before it is read: what is read is what the save
  // compares the file with.
  if (const int status = book_take_lock(file_name, read_only)) return status;
  book_note_read(file_name, true);
  // A book that exists but cannot be read must not open as an empty one
  // that a save would then write over.
  if (const int status = book_open(file_name)) {
    book_release();
    return status;
  }

  // A hangup or a request to stop saves the book as Esc would.
  host_set_stop_hook(book_stop_save);
  // A long sort after an add gives way to a stop request: the hook then
  // saves the new entry unsorted instead of making the stop wait.
  list_sort_stop = book_sort_poll;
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
