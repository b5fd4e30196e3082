// Layout files shared with other programs: what was read is noted, so that
// writing over a layout that another program changed since asks first, and
// no layout is ever written onto a FIFO or a device.
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "keylayout/keyboard_editor.h"
#include "keylayout/layout_file.h"
#include "platform/host.h"
#include "ui/input/dialogs/changed_file.h"
#include "ui/input/dialogs/message_box.h"

namespace {

const char* const kTextCutShort[] = {"Only the first 65536 definitions were read:",
                                     "the rest of the file was not read.", nullptr};
const char kTextChangedOnDisk[] = "The definition file was changed by another program!";
const char* const kTextRestored[] = {"The definition file was restored", "after an interrupted save.", nullptr};
const char* const kTextTorn[] = {"The definition file was left torn by an interrupted save",
                                 "and cannot be restored now:", "it was not read.", nullptr};
const char* const kTextJournalKept[] = {"The definition file was changed after an interrupted save;",
                                        "the journal of that save was kept.", nullptr};

// A layout left torn by an interrupted save in place is put back before it
// is read; one that cannot be put back now is not read. The journal's name
// is said again when the program ends. False when it must not be read.
bool journal_settled(const char* dos_name) {
  const HostJournalCheck check = host_journal_recover(dos_name);
  if (check.message.empty()) return true;
  host_exit_notice(("chordix: " + check.message).c_str());
  const char* const* lines = check.outcome == HOST_JOURNAL_RESTORED ? kTextRestored
                             : check.outcome == HOST_JOURNAL_KEPT   ? kTextJournalKept
                                                                    : kTextTorn;
  msgbox_show_lines(lines, nullptr, MSGBOX_PROMPT | MSGBOX_STYLE_RED);
  return check.outcome != HOST_JOURNAL_REFUSED;
}

// The layouts read or written in this run, by host path, as they were then.
std::vector<std::pair<std::string, HostFileStamp>>& noted() {
  static std::vector<std::pair<std::string, HostFileStamp>> files;
  return files;
}

std::string host_path_of(const char* dos_name) {
  char path[4096];
  return host_resolve_path(dos_name, path, sizeof path) ? std::string(path) : std::string();
}

HostFileStamp* noted_stamp(const char* dos_name) {
  const std::string path = host_path_of(dos_name);
  for (auto& [name, stamp] : noted()) {
    if (!path.empty() && name == path) return &stamp;
  }
  return nullptr;
}

void note(const char* dos_name, const HostFileStamp& stamp) {
  if (HostFileStamp* known = noted_stamp(dos_name)) {
    *known = stamp;
  } else if (const std::string path = host_path_of(dos_name); !path.empty()) {
    noted().emplace_back(path, stamp);
  }
}

std::string& lock_holder() {
  static std::string text;
  return text;
}

// Holds the layout's lock file for one write.
class LayoutLock {
 public:
  ~LayoutLock() { host_lock_file_release(&lock_); }
  // False (the holder noted) when another program holds it.
  bool take(const char* dos_name) {
    HostLockOwner owner;
    if (host_lock_file_take(dos_name, &lock_, &owner) != HOST_LOCK_FILE_BUSY) return true;
    // A box line: the lock file's host path stays out of it.
    lock_holder() = std::string("In use by ") + (owner.known ? host_lock_owner_text(owner) : "another program");
    return false;
  }

 private:
  HostLockFile lock_;
};

}  // namespace

const char* layout_lock_holder() { return lock_holder().c_str(); }

void layout_guard_reset() {
  noted().clear();
  lock_holder().clear();
}

long layout_read_noted(const char* dos_name, KeyDefinitionFileHeader* header, LinkedList* list, ListNode* before) {
  if (!journal_settled(dos_name)) return -1;
  // Noted before reading: a change while it is read then counts as a change.
  const HostFileStamp stamp = host_file_stamp(dos_name);
  bool cut_short = false;
  const long added = layout_read(dos_name, header, list, before, &cut_short);
  if (added >= 0) note(dos_name, stamp);
  if (cut_short) msgbox_show_lines(kTextCutShort, nullptr, MSGBOX_PROMPT | MSGBOX_STYLE_RED);
  return added;
}

bool layout_write_checked(const char* dos_name, const KeyDefinitionFileHeader& header, const LinkedList* list,
                          const ListNode* stop, int* error) {
  // Writing onto a FIFO would wait for a reader; onto a device, lose the layout.
  if (host_exists(dos_name) && !host_is_regular_file(dos_name)) {
    if (error) *error = ENOTSUP;
    return false;
  }
  LayoutLock lock;
  if (!lock.take(dos_name)) {
    if (error) *error = EBUSY;
    return false;
  }
  const char* target = dos_name;
  char beside[4096] = {};
  if (const HostFileStamp* stamp = noted_stamp(dos_name)) {
    switch (changed_file_choose(dos_name, *stamp, kTextChangedOnDisk, true, beside, sizeof beside)) {
      case CHANGED_FILE_WRITE:
        break;
      case CHANGED_FILE_BESIDE:
        target = beside;
        break;
      default:
        if (error) *error = errno;  // why no numbered name could be made
        return false;
    }
  }
  if (!layout_write(target, header, list, stop, error)) {
    if (target != dos_name)
      (void)host_remove(target);  // only the empty file that held the name: nothing lost if it stays
    return false;
  }
  if (target != dos_name) {
    char line[8300];
    std::snprintf(line, sizeof line,
                  "chordix: \"%s\" was changed by another program; your definitions were written to \"%s\"",
                  host_name_for_message(dos_name).c_str(), host_name_for_message(target).c_str());
    host_exit_notice(line);
  } else {
    note(dos_name, host_file_stamp(dos_name));  // its next write compares with this one
  }
  return true;
}
