// booklift: converts an address book of the older layout into the current
// one, from the command line. No screen handling: at most the usage text, on
// standard output, a refused file name on standard error, and the outcome
// as the exit status.
#include <cstdio>
#include <string>

#include "addrbook/book_convert.h"
#include "platform/host.h"

namespace {

constexpr char USAGE_TEXT[] =
    "\n"
    "Corvane Mail v2.1 - booklift, host edition; provided as is, without warranty\n"
    "\nBooklift: Address book converter:\n"
    "   Usage: booklift [<oldfile> <newfile>]\n"
    "\n"
    "   <newfile> must have the extension .QAD\n"
    "\n";

constexpr int STATUS_USAGE = 3;

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Only the first two characters count, so "/Help" and "-hx" ask for help too.
bool is_help_switch(const char* argument) {
  static const char* const switches[] = {"/H", "-H", "/?"};
  for (const char* s : switches) {
    if (argument[0] == s[0] && argument[0] != '\0' && ascii_upper(argument[1]) == s[1]) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc >= 2 && is_help_switch(argv[1])) || argc == 2) {
    std::fwrite(USAGE_TEXT, 1, sizeof USAGE_TEXT - 1, stdout);
    std::fflush(stdout);
    return STATUS_USAGE;
  }
  // The names as the host spells them, to the program's code page 437.
  const std::string old_name = host_name_from_host(argc >= 3 ? argv[1] : "KORVEL.ADR");
  const std::string new_name = host_name_from_host(argc >= 3 ? argv[2] : "KORVEL.QAD");
  // No temporary file outlives a signal; a request to stop (SIGHUP, SIGINT,
  // SIGTERM) gives the conversion up, or lets its commit finish, and ends
  // with 128 + the signal.
  host_install_exit_cleanup();
  const BookConvertResult result = book_convert_file(old_name.c_str(), new_name.c_str());
  if (const int signal_number = host_stop_pending()) return 128 + signal_number;
  // A name refused by the host (a planted case variant) is said, not only counted.
  if (result != CONVERT_DONE) {
    if (const char* why = host_name_refusal()) std::fprintf(stderr, "booklift: %s\n", why);
  }
  return result;
}
