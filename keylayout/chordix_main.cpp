// Chordix, the keyboard layout editor. It takes no arguments besides the
// options every program of the system answers.
#include <cstdio>
#include <cstring>

#include "keylayout/keyboard_editor.h"
#include "platform/host.h"
#include "platform/process/program_options.h"

namespace {

// Handles the command-line options, then runs the editor and passes its result on as the exit
// status. Options are taken in order, and the first one that asks for help or the version, or is
// unknown, decides the run; "--" ends the scan.
constexpr int STATUS_USAGE = 2;

constexpr char USAGE_TEXT[] =
    "\nCorvane Mail v2.1, Keyboard Layout Editor\n"
    "\n   Usage:\n      chordix\n\n"
    "   Options:\n"
    "      --help      this text\n"
    "      --version   the program's version\n\n";

}  // namespace

int main(int argc, char** argv) {
  program_name_set("chordix");
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    // The cases that call host_exit have no break: they depend on it not returning.
    switch (program_option(argv[i])) {
      case PROGRAM_OPTION_HELP:
        std::fputs(USAGE_TEXT, stdout);
        std::fflush(stdout);
        host_exit(0);
      case PROGRAM_OPTION_VERSION:
        program_print_version("chordix");
        host_exit(0);
      case PROGRAM_OPTION_UNKNOWN:
        program_report_unknown("chordix", argv[i]);
        std::fputs(USAGE_TEXT, stderr);
        host_exit(STATUS_USAGE);
      case PROGRAM_OPTION_NONE:
        break;
    }
  }
  host_exit(keyboard_editor_main());
}
