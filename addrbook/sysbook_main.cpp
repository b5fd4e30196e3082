// sysbook: the system address book editor.
#include <cstdio>
#include <cstring>

#include "addrbook/address_book_editor.h"
#include "platform/host.h"
#include "platform/process/program_options.h"

namespace {

constexpr char OPTIONS_TEXT[] =
    "   Options:\n"
    "      -r, --read-only   open the book for reading only\n"
    "      --help            this text\n"
    "      --version         the program's version\n\n";

void print_usage(std::FILE* out) {
  std::fputs("\n", out);
  std::fputs(text_usage_title, out);
  std::fputs(text_usage_notice, out);
  std::fputs(text_usage, out);
  std::fputs(OPTIONS_TEXT, out);
  std::fflush(out);
}

}  // namespace

int main(int argc, char** argv) {
  program_name_set("sysbook");
  // Options are answered before any book is touched.
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--read-only") == 0) continue;  // address_book_main's
    switch (program_option(argv[i])) {
      case PROGRAM_OPTION_HELP:
        print_usage(stdout);
        host_exit(SYSBOOK_OK);
      case PROGRAM_OPTION_VERSION:
        program_print_version("sysbook");
        host_exit(SYSBOOK_OK);
      case PROGRAM_OPTION_UNKNOWN:
        program_report_unknown("sysbook", argv[i]);
        print_usage(stderr);
        host_exit(SYSBOOK_USAGE);
      case PROGRAM_OPTION_NONE:
        break;
    }
  }
  // "--", -r and an empty name are address_book_main's.
  // Its windows, boxes and shadows end above row 25: the usual 80 x 24
  // terminal window will do.
  host_set_rows_drawn(24);
  host_exit(address_book_main(argc, argv));
}
