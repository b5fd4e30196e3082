// booklift: converts an address book of the older layout into the current
// one, from the command line; with GNU-style long options it also moves a
// book to and from the formats other mail programs read. No screen
// handling: texts on standard output and error, the outcome as the status.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "addrbook/entries/entry_lookup.h"
#include "addrbook/records/book_convert.h"
#include "addrbook/records/book_keep.h"
#include "addrbook/records/book_transfer.h"
#include "platform/host.h"
#include "platform/names/locale_text.h"
#include "platform/process/program_options.h"

namespace {

constexpr char USAGE_TEXT[] =
    "\n"
    "Corvane Mail v2.1 - booklift, host edition; provided as is, without warranty\n"
    "\nBooklift: Address book converter:\n"
    "   Usage: booklift [<oldfile> <newfile>]\n"
    "\n"
    "   <newfile> must have the extension .QAD\n"
    "\n";

constexpr char OPTIONS_TEXT[] =
    "   Moving a book to and from other mail programs:\n"
    "      booklift --export FORMAT BOOK [OUTPUT] [--base-dn DN]\n"
    "      booklift --import FORMAT INPUT BOOK [--force | --merge] [--long-name TEXT]\n"
    "      booklift --list BOOK\n"
    "      booklift --query PATTERN BOOK\n"
    "   FORMAT: csv, vcard, vdir, ldif (export and import); mutt, abook (export only)\n"
    "   OUTPUT and INPUT \"-\" (or no OUTPUT): standard output and input;\n"
    "      for vdir a directory, one card a file\n"
    "      --vcard-version 3.0  write vCard 3.0 instead of 4.0\n"
    "      --base-dn DN         ldif: a directory's entries, uid=UID,DN\n"
    "      --force              replace an existing BOOK\n"
    "      --merge              add to an existing BOOK the entries it lacks, sorted\n"
    "                           by index\n"
    "      --long-name TEXT     the new book's long name\n"
    "      --                   ends the options\n"
    "      --help, --version\n"
    "\n";

constexpr int STATUS_USAGE = 3;

// Where the command's output goes: a stream (standard output, a pipe, a
// device) keeps what reached it before a stop, a file is left as it was.
bool output_is_stream = false;

void print_usage(std::FILE* out, bool with_options) {
  std::fwrite(USAGE_TEXT, 1, sizeof USAGE_TEXT - 1, out);
  if (with_options) std::fwrite(OPTIONS_TEXT, 1, sizeof OPTIONS_TEXT - 1, out);
  std::fflush(out);
}

int usage_error(const std::string& message) {
  std::fprintf(stderr, "booklift: %s\n", message.c_str());
  print_usage(stderr, true);
  return STATUS_USAGE;
}

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Only the first two characters count, so "/Help" and "-hx" ask for help too.
bool is_help_switch(const char* argument) {
  static const char* const switches[] = {"/H", "-H", "/?"};
  for (const char* s : switches) {
    if (argument[0] == s[0] && argument[0] != '\0' && ascii_upper(argument[1]) == s[1]) return true;
  }
  return false;
}

// The lock file of the book booklift writes, held until it is done, so that
// no editor on any client of the book's server opens it meanwhile.
HostLockFile book_lock_file;

// sysbook holds the book it edits locked: replacing it now would lose the
// editor's work, or the editor's save would lose what booklift wrote. True
// (after saying so) when `dos_name` is such a book; otherwise booklift holds
// its lock file (where the directory takes one) until book_done.
bool book_being_edited(const char* dos_name) {
  HostLockOwner owner;
  const std::string shown = host_name_for_message(dos_name);
  if (host_lock_file_take(dos_name, &book_lock_file, &owner) == HOST_LOCK_FILE_BUSY) {
    std::fprintf(stderr, "booklift: \"%s\" is being edited by %s; it was not replaced\n", shown.c_str(),
                 host_lock_owner_text(owner).c_str());
    if (const std::string advice = host_lock_owner_advice(owner); !advice.empty()) {
      std::fprintf(stderr, "booklift: %s\n", advice.c_str());
    }
    return true;
  }
  if (!host_file_locked(dos_name)) return false;
  host_lock_file_release(&book_lock_file);
  std::fprintf(stderr, "booklift: \"%s\" is being edited in sysbook; it was not replaced\n", shown.c_str());
  return true;
}

int book_done(int status) {
  host_lock_file_release(&book_lock_file);
  return status;
}

// A book left torn by an interrupted save in place is put back before it is
// read or replaced; one that cannot be put back now is not used at all.
// False (after saying why) when the command must end with status 1.
bool book_journal_settled(const char* dos_name) {
  const HostJournalCheck check = host_journal_recover(dos_name);
  if (!check.message.empty()) std::fprintf(stderr, "booklift: %s\n", check.message.c_str());
  return check.outcome != HOST_JOURNAL_REFUSED;
}
constexpr int STATUS_TORN_BOOK = 1;

// The command line as it always was: nothing, a help switch, one or two names.
int convert_command(int count, char** arguments, bool switches) {
  if ((count >= 1 && switches && is_help_switch(arguments[0])) || count == 1) {
    print_usage(stdout, false);
    return STATUS_USAGE;
  }
  const char* old_name = count >= 2 ? arguments[0] : "KORVEL.ADR";
  const char* new_name = count >= 2 ? arguments[1] : "KORVEL.QAD";
  // The names as the host spells them, to the program's code page 437.
  const std::string old_dos = host_name_from_host(old_name);
  const std::string new_dos = host_name_from_host(new_name);
  output_is_stream = host_is_stream_target(new_dos.c_str());
  // A descriptor or a device has no journal and no directory to hold a lock file.
  if (!output_is_stream && !book_journal_settled(new_dos.c_str())) return STATUS_TORN_BOOK;
  if (!output_is_stream && book_being_edited(new_dos.c_str())) return CONVERT_NEW_UNWRITABLE;
  // A book already there is kept beside the new one: it may hold edits.
  KeptBook kept;
  if (!book_keep_before(old_dos.c_str(), new_dos.c_str(), &kept)) return book_done(CONVERT_NEW_UNWRITABLE);
  const int status = book_convert_file(old_dos.c_str(), new_dos.c_str());
  const int convert_errno = errno;
  book_keep_after(status == CONVERT_DONE, new_dos.c_str(), &kept);
  book_done(status);
  errno = convert_errno;
  if (host_stop_pending()) return status;
  if (status == CONVERT_NEW_UNWRITABLE) host_end_at_broken_pipe(errno);  // quiet, as other tools end
  if (status == CONVERT_OLD_UNREADABLE || status == CONVERT_NEW_UNWRITABLE) {
    const char* name = status == CONVERT_OLD_UNREADABLE ? old_name : new_name;
    if (name[0] == '\0') {
      std::fputs("booklift: no file name was given\n", stderr);
    } else if (const char* why = host_name_refusal()) {
      // A name refused by the host (a planted case variant) is said as such.
      std::fprintf(stderr, "booklift: %s\n", why);
    } else {
      std::fprintf(stderr, "booklift: %s: %s\n", name, errno ? std::strerror(errno) : "cannot be written");
    }
  }
  return status;
}

struct LongCommand {
  std::string action;  // "--export", "--import", "--list", "--query"
  std::string value;   // its FORMAT or PATTERN
  std::vector<const char*> names;
  bool force = false;
  bool merge = false;
  bool has_long_name = false;
  std::string long_name;
  int vcard_version = 4;
  bool has_base_dn = false;
  std::string base_dn;
};

// Takes "--name VALUE" or "--name=VALUE"; false when the value is missing.
bool option_value(const std::string& argument, const char* name, int argc, char** argv, int* i, std::string* value) {
  const std::size_t length = std::strlen(name);
  if (argument.compare(0, length, name) != 0) return false;
  if (argument.size() > length && argument[length] == '=') {
    *value = argument.substr(length + 1);
    return true;
  }
  if (argument.size() != length || *i + 1 >= argc) return false;
  *value = argv[++*i];
  return true;
}

int long_command(int argc, char** argv) {
  LongCommand command;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (options_ended || argument.compare(0, 2, "--") != 0) {
      command.names.push_back(argv[i]);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    switch (program_option(argv[i])) {
      case PROGRAM_OPTION_HELP:
        print_usage(stdout, true);
        return 0;
      case PROGRAM_OPTION_VERSION:
        program_print_version("booklift");
        return 0;
      default:
        break;
    }
    const std::string name = argument.substr(0, argument.find('='));
    std::string value;
    if (name == "--export" || name == "--import" || name == "--query") {
      if (!command.action.empty()) return usage_error(name + " and " + command.action + " do not go together");
      if (!option_value(argument, name.c_str(), argc, argv, &i, &value)) {
        return usage_error(name + (name == "--query" ? " needs a PATTERN" : " needs a FORMAT"));
      }
      command.action = name;
      command.value = value;
    } else if (argument == "--list") {
      if (!command.action.empty()) return usage_error("--list and " + command.action + " do not go together");
      command.action = argument;
    } else if (argument == "--force") {
      command.force = true;
    } else if (argument == "--merge") {
      command.merge = true;
    } else if (name == "--long-name") {
      if (!option_value(argument, "--long-name", argc, argv, &i, &value))
        return usage_error("--long-name needs a TEXT");
      command.has_long_name = true;
      command.long_name = value;
    } else if (name == "--base-dn") {
      if (!option_value(argument, "--base-dn", argc, argv, &i, &value) || value.empty()) {
        return usage_error("--base-dn needs a DN");
      }
      command.has_base_dn = true;
      command.base_dn = value;
    } else if (name == "--vcard-version") {
      if (!option_value(argument, "--vcard-version", argc, argv, &i, &value) || (value != "3.0" && value != "4.0")) {
        return usage_error("--vcard-version takes 3.0 or 4.0");
      }
      command.vcard_version = value == "3.0" ? 3 : 4;
    } else {
      return usage_error("unknown option " + argument);
    }
  }
  if (command.action.empty()) return usage_error("no --export, --import, --list or --query given");
  if ((command.force || command.merge || command.has_long_name) && command.action != "--import") {
    return usage_error("--force, --merge and --long-name go with --import only");
  }
  if (command.force && command.merge) return usage_error("--force and --merge do not go together");
  if (command.vcard_version != 4 && command.action != "--export")
    return usage_error("--vcard-version goes with --export only");
  if (command.has_base_dn && (command.action != "--export" || command.value != "ldif")) {
    return usage_error("--base-dn goes with --export ldif only");
  }

  // The names as the host spells them, to the program's code page 437.
  std::vector<std::string> dos_names;
  for (const char* name : command.names)
    dos_names.push_back(std::strcmp(name, "-") == 0 ? "-" : host_name_from_host(name));
  command.names.clear();
  for (const std::string& name : dos_names) command.names.push_back(name.c_str());
  const std::size_t names = command.names.size();
  // Asked once, so that a format is found on every way that uses one.
  const bool exporting = command.action == "--export", importing = command.action == "--import";
  const BookFormat* format = nullptr;
  if (exporting || importing) {
    format = book_format_find(command.value);
    if (!format) return usage_error("unknown format " + command.value);
  }
  if (exporting) {
    if (names < 1 || names > 2) return usage_error("--export takes BOOK and an optional OUTPUT");
    if (!book_journal_settled(command.names[0])) return STATUS_TORN_BOOK;
    const char* output = names == 2 ? command.names[1] : nullptr;
    output_is_stream = !output || std::strcmp(output, "-") == 0 || host_is_stream_target(output);
    BookExportOptions options;
    options.vcard_version = command.vcard_version;
    options.fold = entry_index_folded;
    const std::string base_dn = locale_to_utf8(command.base_dn);
    if (command.has_base_dn) options.base_dn = base_dn.c_str();
    return book_export(format, command.names[0], output, options);
  }
  if (importing) {
    if (!format->read) return usage_error("the format " + command.value + " is only exported");
    if (names != 2) return usage_error("--import takes INPUT and BOOK");
    output_is_stream = host_is_stream_target(command.names[1]);
    if (!output_is_stream && !book_journal_settled(command.names[1])) return STATUS_TORN_BOOK;
    if (!output_is_stream && book_being_edited(command.names[1])) return TRANSFER_OUTPUT_FAILED;
    BookImportOptions options;
    options.force = command.force;
    options.merge = command.merge;
    options.sort = entry_merge_sort;
    options.fold = entry_index_folded;
    const std::string long_name = locale_to_utf8(command.long_name);
    if (command.has_long_name) options.long_name = long_name.c_str();
    return book_done(book_import(format, command.names[0], command.names[1], options));
  }
  if (names != 1) return usage_error(command.action + " takes one BOOK");
  output_is_stream = true;
  if (!book_journal_settled(command.names[0])) return STATUS_TORN_BOOK;
  if (command.action == "--list") return book_list(command.names[0]);
  return entry_query(command.value.c_str(), command.names[0]);
}

// What a stop left: the work given up (a file as it was, a stream with what
// had reached it), or done before the request was seen.
void tell_stopped(int signal_number, bool finished) {
  const char* name = sigabbrev_np(signal_number);
  const char* left = finished           ? " once the work was done"
                     : output_is_stream ? "; the output is not complete"
                                        : "; nothing was written";
  std::fprintf(stderr, "booklift: stopped by SIG%s%s\n", name ? name : "?", left);
}

// The old command line or the long options; the exit status.
int run_command(int argc, char** argv) {
  // Long options are the new command line; a first "--" only ends the
  // options of the old one, so "booklift -- --odd-name NEW.QAD" converts.
  if (argc >= 2 && std::strcmp(argv[1], "--") == 0) return convert_command(argc - 2, argv + 2, false);
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strncmp(argv[i], "--", 2) == 0) return long_command(argc, argv);
  }
  return convert_command(argc - 1, argv + 1, true);
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  // No temporary file outlives a signal; a request to stop (SIGHUP, SIGINT,
  // SIGTERM) gives the work up, or lets a commit under way finish, and the
  // program then ends by that signal, so that a calling shell stops too.
  host_install_exit_cleanup();
  const int status = run_command(argc, argv);
  if (const int signal_number = host_stop_pending()) {
    tell_stopped(signal_number, status == 0);
    host_end_by_signal(signal_number);
  }
  return status;
}
