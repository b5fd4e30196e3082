// The book to and from a vdir. A card is small: it is compared with the file
// of its name whole, in memory.
#include "addrbook/records/book_vdir.h"

#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "addrbook/records/book_text_map.h"
#include "addrbook/records/card_uid.h"
#include "platform/files/host_file_access.h"
#include "platform/files/host_replace.h"
#include "platform/names/host_dos_files.h"
#include "platform/process/host_process.h"

namespace {

// Exports a book as a directory holding one card file per entry, and lists the card files of such
// a directory. The export streams the book through a callback that builds each card in memory,
// writes it only where the file's bytes differ, and records its UID in a run state shared with the
// caller. Only after a complete pass is that set of UIDs used to remove cards the book no longer
// gives, so writing has to come before removal.
constexpr char CARD_EXTENSION[] = ".vcf";

void tell(const char* name, const char* reason) {
  std::fprintf(stderr, "booklift: %s: %s\n", host_name_for_message(name).c_str(), reason);
}
void tell_errno(const char* name, int error) { tell(name, error ? std::strerror(error) : "failed"); }

// A separator is added only where one is needed: "cards" and "cards/" both give "cards/a.vcf", and
// an empty `dir` leaves the bare file name.
std::string in_dir(const char* dir, const std::string& file) {
  std::string path = dir;
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + file;
}

// The file's bytes equal `text` (false when it cannot be read).
bool file_holds(const std::string& path, const std::string& text) {
  std::FILE* file = host_fopen_regular(path.c_str());
  if (!file) return false;
  // One byte more than the text, so that a longer file shows itself: for a card of 200 bytes, a
  // file of 250 reads as 201 and does not match.
  std::string bytes(text.size() + 1, '\0');
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return !failed && got == text.size() && std::memcmp(bytes.data(), text.data(), got) == 0;
}

struct VdirRun {
  const BookFormat* format = nullptr;
  const char* dir = nullptr;
  const char* book_name = nullptr;
  // Called for every entry without a null check, so the export's options must supply it.
  BookIndexFold fold = nullptr;
  AddressBookHeader* header = nullptr;
  BookExportContext context;
  OccurrenceTable pairs;
  BookExportRow row;
  std::string card;
  std::unordered_set<std::string> given;  // the UIDs the book gives
  bool begun = false;
  bool failed = false;
  bool stopped = false;
};

// Returning false ends the reading; `stopped` or `failed` then tells the exporter why, since the
// reader's result is checked only for a read error.
bool vdir_entry(const AddressEntry& entry, void* context) {
  auto* run = static_cast<VdirRun*>(context);
  if (host_stop_pending()) {
    run->stopped = true;
    return false;
  }
  // The header is filled in by the same read that delivers the entries, so its long name can be
  // converted no earlier than the first one.
  if (!run->begun) {
    run->begun = true;
    book_text_to_utf8(run->header->long_name.data(), run->header->long_name.size() - 1, &run->context.long_name);
  }
  const std::string folded = run->fold(entry);
  book_entry_row(entry, &run->row);
  // Counting the pair gives entries with equal index and address different occurrence numbers, and
  // so their UIDs, which are also file names, depend on book order.
  book_entry_uid(folded, run->pairs.count(book_entry_pair_hash(folded, entry)), &run->row);
  run->card.clear();
  // Begun anew for each entry, because every card is a file of its own.
  run->format->write_begin(&run->card, &run->context);
  run->format->write_entry(&run->card, run->row, &run->context);
  ++run->context.count;
  run->given.insert(run->row.uid);
  const std::string path = in_dir(run->dir, run->row.uid + CARD_EXTENSION);
  if (file_holds(path, run->card)) return true;
  HostReplace replace;
  if (!replace.open(path.c_str()) || !replace.write(run->card.data(), run->card.size()) || !replace.commit()) {
    tell_errno(path.c_str(), replace.error());
    run->failed = true;
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> book_vdir_cards(const char* dir) {
  std::vector<std::string> cards;
  HostFindData found;
  const std::string pattern = in_dir(dir, "*.vcf");
  for (bool more = host_find_first(pattern.c_str(), 0, &found); more; more = host_find_next(&found)) {
    if (found.attributes & HOST_ATTR_DIRECTORY) continue;
    const std::string path = in_dir(dir, found.name);
    if (host_is_regular_file(path.c_str())) cards.push_back(path);
  }
  return cards;
}

BookTransferStatus book_vdir_export(const BookFormat* format, const char* book_name, const char* dir,
                                    const BookExportOptions& options) {
  if (!dir || std::strcmp(dir, "-") == 0) {
    tell(book_name, "a vdir is written into a directory, not to standard output");
    return TRANSFER_OUTPUT_FAILED;
  }
  if (!host_is_directory(dir)) {
    tell(dir, "not a directory");
    return TRANSFER_OUTPUT_FAILED;
  }
  std::FILE* book = host_fopen(book_name, "rb");
  if (!book) {
    tell_errno(book_name, errno);
    return TRANSFER_INPUT_FAILED;
  }
  std::vector<char> read_buffer(HOST_REPLACE_BLOCK);
  // The stream uses this buffer until it is closed, so the vector must outlive `book`.
  std::setvbuf(book, read_buffer.data(), _IOFBF, read_buffer.size());
  AddressBookHeader header;
  VdirRun run;
  run.format = format;
  run.dir = dir;
  run.book_name = book_name;
  run.fold = options.fold;
  run.header = &header;
  run.context.vcard_version = options.vcard_version;
  const BookReadResult result = book_read_records(book, &header, vdir_entry, &run);
  // Saved before fclose, which may change errno.
  const int read_errno = errno;
  std::fclose(book);
  if (result == BOOK_READ_ERROR) {
    tell_errno(book_name, read_errno);
    return TRANSFER_INPUT_FAILED;
  }
  // Cards already written stay (each is whole); nothing is removed.
  if (run.stopped || host_stop_pending() || run.failed) return TRANSFER_OUTPUT_FAILED;
  // The names are all collected before the first removal, so deleting does not disturb the
  // directory search.
  for (const std::string& path : book_vdir_cards(dir)) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string file = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // sizeof counts the terminating NUL, hence the 1: "a.vcf" has 5 characters, less 4 leaves a
    // stem of 1.
    const std::size_t stem = file.size() - (sizeof CARD_EXTENSION - 1);
    // Only our own extension's spelling: "X.VCF" was not named by us.
    if (file.compare(stem, std::string::npos, CARD_EXTENSION) != 0) continue;
    const std::string uid = file.substr(0, stem);
    // A file whose stem lacks the form of a derived UID is left alone. A book without entries
    // gives no UIDs, so every card of that form goes.
    if (!card_uid_form(uid) || run.given.count(uid)) continue;
    if (!host_remove(path.c_str())) {
      tell_errno(path.c_str(), errno);
      return TRANSFER_OUTPUT_FAILED;
    }
  }
  return TRANSFER_DONE;
}
