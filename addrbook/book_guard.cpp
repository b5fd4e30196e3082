// Several users on one book: the lock that keeps a second sysbook out, the
// read-only opening, the check for other programs' changes before a save,
// and leaving without saving.
#include <cerrno>
#include <cstdio>
#include <string>

#include "addrbook/address_book_editor.h"
#include "platform/host.h"
#include "ui/input/dialogs/changed_file.h"
#include "ui/input/dialogs/message_box.h"
#include "ui/screen/attr_resolve.h"
#include "ui/screen/video.h"

bool book_read_only = false;
uint16_t book_leave_unsaved = 0;

namespace {

const char kTextChangedOnDisk[] = "The address book was changed by another program!";
const char kTextReadOnly[] = "This address book is open read-only!";
const char kTextCannotWrite[] = "You may not write to this address book:";
const char kTextOpenedReadOnly[] = "it is open read-only.";
const char kTextLeaveUnsaved[] = "Quit without saving changes?";

constexpr int kBoxMargin = 5;

HostFileLock book_lock;
HostLockFile book_lock_file;
HostFileStamp book_stamp;
bool book_noted_at_start = false;
bool book_cannot_write = false;
// The numbered name the book goes to when the other version is kept.
char book_other_name[4096] = {};

bool is_separator(char c) { return c == '\\' || c == '/'; }

// The volume prefix of a name ("SYS" of "SYS:MAIL/BOOK.QAD"), empty without one.
std::string volume_of(const char* name) {
  for (const char* p = name; *p && !is_separator(*p); ++p) {
    if (*p == ':') return std::string(name, p);
  }
  return {};
}

// The directory part as a DOS name: up to the last separator, or the volume
// prefix with its colon; empty for a name in the current directory.
std::string directory_of(const char* name) {
  const std::string text = name;
  std::size_t end = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_separator(text[i])) end = i + 1;
  }
  if (end == 0) {
    const std::string volume = volume_of(name);
    if (!volume.empty()) end = volume.size() + 1;
  }
  return text.substr(0, end);
}

void red_box(const char* first, const char* second) {
  MessageBox box;
  msgbox_init(&box);
  msgbox_add_line(&box, static_cast<uint16_t>(attr_bright | ATTR_CENTRE), first);
  if (second) msgbox_add_line(&box, static_cast<uint16_t>(attr_normal | ATTR_CENTRE), second);
  msgbox_run(&box, nullptr, MSGBOX_PROMPT | MSGBOX_STYLE_RED, kBoxMargin);
}

}  // namespace

int book_check_place(const char* file_name) {
  const std::string shown = host_name_for_message(file_name);
  char host_name[4096];
  if (!host_resolve_path(file_name, host_name, sizeof host_name)) {
    const std::string volume = volume_of(file_name);
    const char* refused = host_name_refusal();
    if (!volume.empty() && !host_volume_directory(volume.c_str())) {
      const std::string volume_shown = host_name_for_message(volume.c_str());
      std::fprintf(stderr,
                   "sysbook: cannot open the address book \"%s\": the volume %s: is not mapped "
                   "(NETWARE_VOLUME_%s is not set)\n",
                   shown.c_str(), volume_shown.c_str(), volume_shown.c_str());
    } else {
      std::fprintf(stderr, "sysbook: cannot open the address book \"%s\": %s\n", shown.c_str(),
                   refused ? refused : "the name cannot be mapped to a file");
    }
    return SYSBOOK_UNREADABLE;
  }
  if (!host_directory_of_exists(file_name)) {
    const std::string directory = directory_of(file_name);
    std::fprintf(stderr, "sysbook: cannot open the address book \"%s\": the directory \"%s\" does not exist\n",
                 shown.c_str(), host_name_for_message(directory.c_str()).c_str());
    return SYSBOOK_UNREADABLE;
  }
  return 0;
}

namespace {

void report_busy(const char* file_name, const HostLockOwner* owner) {
  const std::string shown = host_name_for_message(file_name);
  if (!owner) {
    std::fprintf(stderr,
                 "sysbook: the address book \"%s\" is being edited by another user; "
                 "sysbook -r opens it read-only\n",
                 shown.c_str());
    return;
  }
  std::fprintf(stderr, "sysbook: the address book \"%s\" is being edited by %s; sysbook -r opens it read-only\n",
               shown.c_str(), host_lock_owner_text(*owner).c_str());
  if (const std::string advice = host_lock_owner_advice(*owner); !advice.empty()) {
    std::fprintf(stderr, "sysbook: %s\n", advice.c_str());
  }
}

}  // namespace

int book_take_lock(const char* file_name, bool read_only) {
  book_read_only = read_only;
  book_cannot_write = false;
  if (read_only) return 0;  // a reader takes no lock and so never keeps anyone out
  // The kernel's lock first: two programs of this machine cannot race for
  // the lock file then. The lock file is what other clients of a server see.
  HostLockOwner owner;
  switch (host_lock_take(file_name, &book_lock)) {
    case HOST_LOCK_BUSY:
      report_busy(file_name, host_lock_file_owner(file_name, &owner) ? &owner : nullptr);
      return SYSBOOK_UNREADABLE;
    case HOST_LOCK_READ_ONLY:
      book_read_only = true;
      book_cannot_write = true;
      return 0;
    default:
      break;  // taken; or no file yet (locked once written); or no locks here
  }
  if (host_lock_file_take(file_name, &book_lock_file, &owner) == HOST_LOCK_FILE_BUSY) {
    host_lock_release(&book_lock);
    report_busy(file_name, &owner);
    return SYSBOOK_UNREADABLE;
  }
  return 0;
}

void book_read_only_notice() {
  if (book_cannot_write) red_box(kTextCannotWrite, kTextOpenedReadOnly);
}

bool book_change_refused() {
  if (!book_read_only) return false;
  red_box(kTextReadOnly, nullptr);
  return true;
}

void book_note_read(const char* file_name, bool at_start) {
  if (!at_start && book_noted_at_start) {
    book_noted_at_start = false;  // this is the pass the start noted for
    return;
  }
  book_stamp = host_file_stamp(file_name);
  book_other_name[0] = '\0';
  book_noted_at_start = at_start;
}

const char* book_save_target(const char* file_name, bool stopping, BookSaveFailure* failure) {
  errno = 0;
  switch (changed_file_choose(file_name, book_stamp, kTextChangedOnDisk, !stopping, book_other_name,
                              sizeof book_other_name)) {
    case CHANGED_FILE_WRITE:
      return file_name;
    case CHANGED_FILE_BESIDE:
      return book_other_name;
    case CHANGED_FILE_UNREACHABLE:
      *failure = BookSaveFailure{errno ? errno : EIO, true};
      return nullptr;
    case CHANGED_FILE_NOWHERE:
      *failure = BookSaveFailure{errno ? errno : EIO, false};
      return nullptr;
  }
  return nullptr;
}

void book_saved(const char* file_name, const char* target, bool written) {
  if (target != file_name) {
    if (!written) {
      (void)host_remove(target);  // only the empty file that held the name: one left behind loses nothing
      book_other_name[0] = '\0';
      return;
    }
    char line[4200];
    std::snprintf(line, sizeof line, "sysbook: \"%s\" was changed by another program; your version was saved as \"%s\"",
                  host_name_for_message(file_name).c_str(), host_name_for_message(target).c_str());
    host_exit_notice(line);
    return;
  }
  if (!written) return;
  book_stamp = host_file_stamp(file_name);
  // Taken again when the save made a new file; without it the book is edited
  // on as on a file system that keeps no locks, and the next save tries again.
  if (book_lock.fd < 0 && !book_read_only) (void)host_lock_take(file_name, &book_lock);
}

bool book_leave_asked() {
  if (book_changed || address_book.count != book_loaded_count) {
    MessageBox box;
    msgbox_init(&box);
    const uint16_t attr = static_cast<uint16_t>(attr_normal | ATTR_CENTRE);
    msgbox_add_line(&box, attr, kTextLeaveUnsaved);
    msgbox_add_line(&box, attr, text_press_y_or_n);
    if (!msgbox_run(&box, nullptr, MSGBOX_QUESTION | MSGBOX_STYLE_MAGENTA, kBoxMargin)) return false;
  }
  book_leave_unsaved = 1;
  return true;
}

void book_release() {
  host_lock_file_release(&book_lock_file);
  host_lock_release(&book_lock);
  book_leave_unsaved = 0;
  book_read_only = false;
  book_cannot_write = false;
  book_noted_at_start = false;
}
