// The book file as the editor reads and writes it: the whole book into the
// list at start, the whole list back into the file when leaving.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "addrbook/address_book_editor.h"
#include "platform/host.h"
#include "ui/input/dialogs/message_box.h"
#include "ui/screen/attr_resolve.h"
#include "ui/screen/video.h"

namespace {

constexpr int kBoxMargin = 5;
// The most of a file name a box line shows.
constexpr std::size_t kMostNameShown = 60;

bool append_to_list(const AddressEntry& entry, void* context) {
  return list_append(static_cast<LinkedList*>(context), &entry) != 0;
}

// Hands out the entries after the add-new entry, in list order.
struct ListSource {
  const LinkedList* list;
  ListNode* next;
};

const AddressEntry* next_from_list(void* context) {
  auto* source = static_cast<ListSource*>(context);
  if (!source->next) return nullptr;
  const auto* entry = static_cast<const AddressEntry*>(list_element(source->list, source->next));
  source->next = source->next->next;
  return entry;
}

}  // namespace

// Told once, when it happens; the book is then never written over.
void book_not_held_box(const char* what) {
  MessageBox box;
  msgbox_init(&box);
  msgbox_add_line(&box, static_cast<uint16_t>(attr_bright | ATTR_CENTRE), what);
  msgbox_add_line(&box, static_cast<uint16_t>(attr_normal | ATTR_CENTRE), text_not_saved);
  msgbox_run(&box, nullptr, MSGBOX_PROMPT | MSGBOX_STYLE_RED, kBoxMargin);
}

namespace {

// The book is read in blocks of this size: a large book takes a few dozen
// reads instead of thousands.
constexpr std::size_t kReadBlock = 1 << 20;

// The book as book_open left it for book_load: opened once, before the
// screen, so that what was checked is what is read.
struct OpenedBook {
  std::FILE* file = nullptr;
  std::string name;
  std::vector<char> buffer;
  void close() {
    if (file) std::fclose(file);
    file = nullptr;
    name.clear();
    std::vector<char>().swap(buffer);
  }
};
OpenedBook opened_book;

void report_unreadable(const char* file_name, const char* reason) {
  std::fprintf(stderr, "sysbook: cannot read the address book \"%s\": %s\n", host_name_for_message(file_name).c_str(),
               reason);
}

}  // namespace

int book_settle_journal(const char* file_name) {
  const HostJournalCheck check = host_journal_recover(file_name);
  if (!check.message.empty()) std::fprintf(stderr, "sysbook: %s\n", check.message.c_str());
  return check.outcome == HOST_JOURNAL_REFUSED ? SYSBOOK_UNREADABLE : 0;
}

int book_open(const char* file_name) {
  opened_book.close();
  if (!host_exists(file_name)) {
    // Only a book that is not there starts empty; a name that exists and
    // does not open (no permission, no descriptors left) must not.
    errno = 0;
    std::FILE* probe = host_fopen(file_name, "rb");
    const int error = errno;
    // A planted case variant is refused by name, never shadowed by a new book.
    const char* refused = host_name_refusal();
    if (!probe && !refused && (error == 0 || error == ENOENT || error == ENOTDIR)) return 0;
    if (probe) std::fclose(probe);
    report_unreadable(file_name, refused ? refused : std::strerror(error ? error : EIO));
    return SYSBOOK_UNREADABLE;
  }
  // A device or a pipe would never end (or never open); only a file can be
  // read whole and written back in its place.
  if (!host_is_regular_file(file_name)) {
    report_unreadable(file_name, host_is_directory(file_name) ? std::strerror(EISDIR) : "not a regular file");
    return SYSBOOK_UNREADABLE;
  }
  errno = 0;
  std::FILE* file = host_fopen(file_name, "rb");
  if (!file) {
    report_unreadable(file_name, std::strerror(errno ? errno : EIO));
    return SYSBOOK_UNREADABLE;
  }
  opened_book.file = file;
  opened_book.name = file_name;
  opened_book.buffer.resize(kReadBlock);
  std::setvbuf(file, opened_book.buffer.data(), _IOFBF, opened_book.buffer.size());
  return 0;
}

void book_load(LinkedList* list, const char* file_name) {
  book_header = AddressBookHeader{};
  if (!opened_book.file || opened_book.name != file_name) {
    if (book_open(file_name) != 0) {
      book_incomplete = 1;  // told on standard error; never written over
      return;
    }
  }
  if (!opened_book.file) return;  // no book yet: it is created when something changes
  const BookReadResult result = book_read_records(opened_book.file, &book_header, append_to_list, list);
  opened_book.close();
  if (result == BOOK_READ_STOPPED) {
    book_incomplete = 1;
    book_not_held_box(text_no_memory_load);
  } else if (result == BOOK_READ_ERROR) {
    book_incomplete = 1;
    book_not_held_box(text_read_error);
  }
}

bool book_save(LinkedList* list, const char* file_name, bool quiet, BookSaveFailure* failure) {
  HostReplace out;
  bool written = false;
  bool opened = out.open(file_name);
  if (opened) {
    ListSource source{list, list->head ? list->head->next : nullptr};
    written = book_write_records(out.stream(), &book_header, next_from_list, &source) && out.commit();
  }
  const int error = out.error() ? out.error() : EIO;
  const bool unreachable = !opened && host_error_unreachable(error);
  if (!written && failure) *failure = BookSaveFailure{error, unreachable};
  if (!written && !quiet) save_error_box(file_name, error, unreachable);
  return written;  // anything not committed was aborted: the book is as it was
}

void save_error_box(const char* file_name, int error, bool unreachable) {
  MessageBox box;
  msgbox_init(&box);
  msgbox_add_line(&box, static_cast<uint16_t>(attr_bright | ATTR_CENTRE), text_write_error);
  if (file_name) {
    // The end of a long name says most about which file it was.
    const std::size_t length = std::strlen(file_name);
    const char* shown = length > kMostNameShown ? file_name + length - kMostNameShown : file_name;
    msgbox_add_line(&box, static_cast<uint16_t>(attr_normal | ATTR_CENTRE), shown);
    const std::string reason = std::string(unreachable ? text_unreachable : "") + std::strerror(error ? error : EIO);
    msgbox_add_line(&box, static_cast<uint16_t>(attr_normal | ATTR_CENTRE), reason.c_str());
  }
  msgbox_run(&box, nullptr, MSGBOX_PROMPT | MSGBOX_STYLE_RED, kBoxMargin);
}

int book_keep_copy(LinkedList* list, const char* file_name, const BookSaveFailure& failure, bool quiet) {
  const std::string shown = host_name_for_message(file_name);
  const char* reason = std::strerror(failure.error ? failure.error : EIO);
  // Beside the book, as the other version's No keeps it; a server that
  // cannot be reached takes no copy either.
  // (A full disk may still make the empty file beside the book, then fail
  // to write it: HOME is tried then too.)
  char copy[4096] = {};
  bool named = !failure.unreachable && host_create_numbered(file_name, copy, sizeof copy);
  bool kept = named && book_save(list, copy, true);
  // Only the empty file that held the name: one left behind loses nothing.
  if (named && !kept) (void)host_remove(copy);
  if (!kept) {
    named = host_create_numbered_at_home(file_name, copy, sizeof copy);
    kept = named && book_save(list, copy, true);
    if (named && !kept) (void)host_remove(copy);
  }
  if (kept) {
    char line[8400];
    std::snprintf(line, sizeof line,
                  "sysbook: the address book \"%s\" could not be written (%s%s); your version was saved as \"%s\"",
                  shown.c_str(), failure.unreachable ? "its server cannot be reached: " : "", reason,
                  host_name_for_message(copy).c_str());
    host_exit_notice(line);
    return SYSBOOK_NOT_WRITTEN;
  }
  if (quiet) {
    char line[4400];
    std::snprintf(line, sizeof line,
                  "sysbook: the address book \"%s\" could not be written (%s%s), nor a copy of it: "
                  "the edits could not be kept",
                  shown.c_str(), failure.unreachable ? "its server cannot be reached: " : "", reason);
    host_exit_notice(line);
    return SYSBOOK_NOT_WRITTEN;
  }
  MessageBox box;
  msgbox_init(&box);
  msgbox_add_line(&box, static_cast<uint16_t>(attr_bright | ATTR_CENTRE), text_no_copy);
  msgbox_add_line(&box, static_cast<uint16_t>(attr_normal | ATTR_CENTRE), text_no_copy_hint);
  msgbox_run(&box, nullptr, MSGBOX_PROMPT | MSGBOX_STYLE_RED, kBoxMargin);
  return SYSBOOK_KEEP_EDITING;
}
