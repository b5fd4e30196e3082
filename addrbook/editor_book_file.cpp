// The book file as the editor reads and writes it: the whole book into the
// list at start, the whole list back into the file when leaving.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "addrbook/address_book_editor.h"
#include "platform/host.h"
#include "ui/input/message_box.h"
#include "ui/screen/video.h"

namespace {

constexpr int kBoxMargin = 5;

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

int book_check_readable(const char* file_name) {
  if (!host_exists(file_name)) {
    // A planted case variant is refused by name, never shadowed by a new book.
    if (const char* why = host_name_refusal()) {
      std::fprintf(stderr, "sysbook: cannot read the address book \"%s\": %s\n", file_name, why);
      return SYSBOOK_UNREADABLE;
    }
    return 0;  // a new book
  }
  // A device or a pipe would never end (or never open); only a file can be
  // read whole and written back in its place.
  if (!host_is_regular_file(file_name)) {
    std::fprintf(stderr, "sysbook: cannot read the address book \"%s\": %s\n", file_name,
                 host_is_directory(file_name) ? std::strerror(EISDIR) : "not a regular file");
    return SYSBOOK_UNREADABLE;
  }
  errno = 0;
  std::FILE* file = host_fopen(file_name, "rb");
  int error = errno;
  bool readable = file != nullptr;
  if (file) {
    // Read it through once, so that a directory or a read error shows
    // here, before the screen starts, and not as an empty book.
    char chunk[4096];
    while (std::fread(chunk, 1, sizeof chunk, file) == sizeof chunk) {
    }
    if (std::ferror(file)) {
      readable = false;
      error = errno;
    }
    std::fclose(file);
  }
  if (readable) return 0;
  std::fprintf(stderr, "sysbook: cannot read the address book \"%s\": %s\n", file_name,
               error ? std::strerror(error) : "not readable");
  return SYSBOOK_UNREADABLE;
}

void book_load(LinkedList* list, const char* file_name) {
  book_header = AddressBookHeader{};
  std::FILE* file = host_fopen(file_name, "rb");
  if (!file) return;  // no book yet: it is created when something changes
  const BookReadResult result = book_read_records(file, &book_header, append_to_list, list);
  std::fclose(file);
  if (result == BOOK_READ_STOPPED) {
    book_incomplete = 1;
    book_not_held_box(text_no_memory_load);
  } else if (result == BOOK_READ_ERROR) {
    book_incomplete = 1;
    book_not_held_box(text_read_error);
  }
}

bool book_save(LinkedList* list, const char* file_name, bool quiet) {
  HostReplace out;
  bool written = false;
  if (host_replace_open(file_name, &out)) {
    ListSource source{list, list->head ? list->head->next : nullptr};
    if (book_write_records(out.file, &book_header, next_from_list, &source)) {
      written = host_replace_commit(&out);
    } else {
      host_replace_abort(&out);
    }
  }
  if (!written && !quiet) save_error_box();
  return written;
}

void save_error_box() {
  MessageBox box;
  msgbox_init(&box);
  msgbox_add_line(&box, static_cast<uint16_t>(attr_bright | ATTR_CENTRE), text_write_error);
  msgbox_run(&box, nullptr, MSGBOX_PROMPT | MSGBOX_STYLE_RED, kBoxMargin);
}
