// booklift's --export, --import and --list over the formats of book_formats.h.
#include "addrbook/records/book_transfer.h"

#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "addrbook/records/book_convert.h"
#include "addrbook/records/book_text_map.h"
#include "addrbook/records/book_vdir.h"
#include "addrbook/records/card_uid.h"
#include "platform/files/host_file_access.h"
#include "platform/files/host_replace.h"
#include "platform/names/host_dos_files.h"
#include "platform/names/host_letter_case.h"
#include "platform/names/locale_text.h"
#include "platform/process/host_process.h"

namespace {

// Text and records go to the output in blocks as large as the replacement
// writes to disk.
constexpr std::size_t FLUSH_BYTES = HOST_REPLACE_BLOCK;

// `name` is the program's (code page 437) name; the message gives it as the
// host spells it.
void tell_failure(const char* name, const char* reason) {
  std::fprintf(stderr, "booklift: %s: %s\n", host_name_for_message(name).c_str(), reason);
}
void tell_errno(const char* name, int error) {
  // A reader that has gone (a pager quit) ends booklift quietly, as it
  // ends other tools.
  host_end_at_broken_pipe(error);
  // A name refused by the host's rules (a planted case variant) says why.
  if (error == EPERM) {
    if (const char* why = host_name_refusal()) {
      std::fprintf(stderr, "booklift: %s\n", why);
      return;
    }
  }
  tell_failure(name, error ? std::strerror(error) : "failed");
}

// The buffer is emptied whether or not the write succeeded, so a failed block is not tried again.
// Callers read errno straight after a false result.
bool write_text(std::FILE* out, std::string* buffer) {
  const bool ok = std::fwrite(buffer->data(), 1, buffer->size(), out) == buffer->size();
  buffer->clear();
  return ok;
}

// Puts the written file in place, or gives it up after a failed write; a
// failure is told with the file's name.
BookTransferStatus finish_replace(HostReplace* replace, bool write_failed, int write_errno, const char* shown) {
  // A stop before the last block is on its way gives the work up; the
  // caller ends by the signal.
  if (host_stop_pending()) {
    replace->abort();
    return TRANSFER_OUTPUT_FAILED;
  }
  if (write_failed) {
    replace->abort();
    tell_errno(shown, replace->error() ? replace->error() : write_errno);
    return TRANSFER_OUTPUT_FAILED;
  }
  if (!replace->commit()) {
    tell_errno(shown, replace->error());
    return TRANSFER_OUTPUT_FAILED;
  }
  return TRANSFER_DONE;
}

// A format's word on an entry, with the entry's place in the book.
void tell_notice(const char* book_name, unsigned long number, std::string* notice) {
  if (notice->empty()) return;
  std::fprintf(stderr, "booklift: %s: entry %lu: %s\n", host_name_for_message(book_name).c_str(), number,
               notice->c_str());
  notice->clear();
}

// The book's entries as its length tells (0 when it cannot be told), for
// sizing the tables of an export once; the file is left at its start.
std::size_t book_entry_count(std::FILE* book) {
  if (std::fseek(book, 0, SEEK_END) != 0) return 0;
  const long length = std::ftell(book);
  std::rewind(book);
  return length > static_cast<long>(BOOK_HEADER_SIZE)
             ? static_cast<std::size_t>(length - static_cast<long>(BOOK_HEADER_SIZE)) / BOOK_ENTRY_SIZE
             : 0;
}

struct ExportRun {
  const BookFormat* format = nullptr;
  std::FILE* out = nullptr;
  AddressBookHeader* header = nullptr;
  const char* book_name = nullptr;
  BookIndexFold fold = nullptr;
  bool wants_uid = false;
  OccurrenceTable uids;             // the index and address pairs met so far
  uint64_t pairs_without_text = 0;  // entries so far with neither index nor address
  BookExportContext context;
  std::string buffer;
  BookExportRow row;
  bool begun = false;
  bool stopped = false;  // a request to stop came: the output is given up
  bool write_failed = false;
  int write_errno = 0;
};

void begin_export(ExportRun* run) {
  if (run->begun) return;
  run->begun = true;
  // Room for a block and the entry that fills it, so the buffer never
  // doubles on its way to a flush.
  run->buffer.reserve(FLUSH_BYTES + 64 * 1024);
  run->context.long_name.clear();
  // The header's long name is a NUL-terminated text of at most 49 bytes.
  book_text_to_utf8(run->header->long_name.data(), run->header->long_name.size() - 1, &run->context.long_name);
  run->format->write_begin(&run->buffer, &run->context);
}

bool export_entry(const AddressEntry& entry, void* context) {
  auto* run = static_cast<ExportRun*>(context);
  if (host_stop_pending()) {
    run->stopped = true;
    return false;
  }
  begin_export(run);
  if (run->wants_uid) {
    // The pair's slot is fetched from memory while the texts are made.
    const std::string folded = run->fold(entry);
    const uint64_t pair = book_entry_pair_hash(folded, entry);
    run->uids.prefetch(pair);
    book_entry_row(entry, &run->row);
    book_entry_uid(folded, run->uids.count(pair), &run->row);
  } else {
    book_entry_row(entry, &run->row);
    // An entry with nothing to show still needs a name that is not empty:
    // its UID, which only needs a count of the entries without an index and
    // address, not the table of every pair.
    run->row.uid.clear();
    if (run->row.index.empty() && run->row.address.empty()) {
      ++run->pairs_without_text;
      if (run->row.name.empty() && run->fold) book_entry_uid("", run->pairs_without_text, &run->row);
    }
  }
  run->format->write_entry(&run->buffer, run->row, &run->context);
  ++run->context.count;
  tell_notice(run->book_name, run->context.count, &run->context.notice);
  if (run->buffer.size() >= FLUSH_BYTES && !write_text(run->out, &run->buffer)) {
    run->write_failed = true;
    run->write_errno = errno;
    return false;
  }
  return true;
}

// ---- import --------------------------------------------------------------

// The editor takes at most 11 characters for an index.
constexpr std::size_t MADE_INDEX_LENGTH = 11;

std::string bytes_index(const AddressEntry& entry) { return std::string(field_view(entry.short_name)); }

// The folded indexes an input and a book give, in constant memory: a Bloom
// filter, which may take an index for given that is not (a made index then
// gets a number it did not need) but never misses one that is. Its probes
// lie in one word, so that an entry costs one memory access.
class IndexFilter {
 public:
  IndexFilter() : words_(WORDS) {}
  // The word is fetched while the rest of the entry is converted.
  void prefetch(uint64_t h) const { __builtin_prefetch(&words_[h % WORDS], 1); }
  void add(uint64_t h) { words_[h % WORDS] |= mask(h); }
  bool may_hold(uint64_t h) const { return (words_[h % WORDS] & mask(h)) == mask(h); }

  static uint64_t hash(std::string_view text) {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (const char c : text) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    return h ^ (h >> 29);
  }

 private:
  static constexpr uint64_t WORDS = uint64_t{1} << 17;  // 1 MiB
  // Three bits of the word, from the hash's high bits.
  static uint64_t mask(uint64_t h) {
    return (uint64_t{1} << ((h >> 40) & 63)) | (uint64_t{1} << ((h >> 46) & 63)) | (uint64_t{1} << ((h >> 52) & 63));
  }
  std::vector<uint64_t> words_;
};

// An entry stored without an index, for which one is made at the end.
struct IndexWanted {
  std::size_t at;  // in the held or merged entries
  long line;       // in the input; 0 for an entry of the book merged into
};

struct ImportRun {
  const char* input_name;
  BookTextReport report;
  BookIndexFold fold = bytes_index;
  std::FILE* out = nullptr;                     // streaming: the new book
  std::vector<AddressEntry>* merged = nullptr;  // merging: the whole book
  // --merge: the book's entries as they were, to tell one already there.
  std::unordered_set<std::string> book_by_index;  // folded index, NUL, address
  std::unordered_set<std::string> book_by_name;   // address, NUL, name
  IndexFilter given;                              // every index of the book and the input
  std::vector<AddressEntry> held;                 // streaming: from the first entry without an index on
  bool holding = false;
  std::vector<IndexWanted> wanted;
  const char* book_name = "";  // as messages give it
  AddressBookHeader header;
  bool header_chosen = false;  // the long name is settled
  bool header_written = false;
  bool write_failed = false;
  int write_errno = 0;
  bool stopped = false;  // a request to stop came: nothing is written
  std::vector<uint8_t> block;
};

// Adds the encoded entry to the block and writes once the block has reached FLUSH_BYTES. A true
// result may therefore mean that the entry is still in memory; book_import must write the rest at
// the end.
bool put_entry_bytes(ImportRun* run, const AddressEntry& entry) {
  AddressEntry stored = entry;
  stored.flags |= ENTRY_FLAG_MARKED;  // as the editor writes every record
  const BookEntryBytes bytes = book_entry_encode(stored);
  run->block.insert(run->block.end(), bytes.begin(), bytes.end());
  if (run->block.size() < FLUSH_BYTES) return true;
  // The block is cleared on failure too, so the caller has to stop at a false result: the entries
  // in it are gone.
  const bool ok = std::fwrite(run->block.data(), 1, run->block.size(), run->out) == run->block.size();
  run->block.clear();
  return ok;
}

// Goes straight to the stream, past the block, so it must come before the first put_entry_bytes,
// which could otherwise write entries ahead of the header. The flag is set before the write, so a
// failed header is not written a second time.
bool put_header(ImportRun* run) {
  run->header_written = true;
  const BookHeaderBytes bytes = book_header_encode(run->header);
  return std::fwrite(bytes.data(), 1, bytes.size(), run->out) == bytes.size();
}

// A text of the input as a notice shows it: no control character reaches
// the terminal.
std::string printable(std::string_view text) {
  std::string shown(text);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto b = static_cast<uint8_t>(shown[i]);
    if (b < 0x20 || b == 0x7F) shown[i] = ' ';
    // U+0080 to U+009F, the C1 controls
    if (b == 0xC2 && i + 1 < shown.size() && static_cast<uint8_t>(shown[i + 1]) >= 0x80 &&
        static_cast<uint8_t>(shown[i + 1]) < 0xA0) {
      shown.replace(i, 2, " ");
    }
  }
  return shown;
}

void tell_row(const ImportRun* run, long line, const std::string& message) {
  std::fprintf(stderr, "booklift: %s: line %ld: %s\n", run->input_name, line, message.c_str());
}

std::string key_of(std::string_view first, std::string_view second) {
  std::string key(first);
  key += '\0';
  key += second;
  return key;
}

// The index made for an entry without one: its name (else its address's
// local part) in capitals, at most MADE_INDEX_LENGTH characters, with a
// number where the book has that index already. Tells what it made.
void make_index(ImportRun* run, std::unordered_set<std::string>* made, AddressEntry* entry, long line) {
  std::string_view source = field_view(entry->name);
  const char* from = "the name";
  if (source.find_first_not_of(' ') == std::string_view::npos) {
    source = field_view(entry->address);
    source = source.substr(0, source.rfind('@'));
    from = "the address";
  }
  std::string base;
  for (const char c : source) {
    if (c == ' ' && (base.empty() || base.back() == ' ')) continue;  // no leading or doubled spaces
    base += static_cast<char>(host_char_upcase(static_cast<uint8_t>(c)));
  }
  if (base.size() > MADE_INDEX_LENGTH) base.resize(MADE_INDEX_LENGTH);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base.empty()) base = "ENTRY";
  AddressEntry probe;
  const auto folded = [&](const std::string& index) {
    probe.short_name.fill(0);
    std::memcpy(probe.short_name.data(), index.data(), index.size());
    return run->fold(probe);
  };
  std::string index = base;
  const auto taken = [&](const std::string& candidate) {
    const std::string f = folded(candidate);
    return made->count(f) > 0 || run->given.may_hold(IndexFilter::hash(f));
  };
  for (unsigned long number = 2; taken(index); ++number) {
    const std::string suffix = std::to_string(number);
    index = base.substr(0, MADE_INDEX_LENGTH - suffix.size());
    while (!index.empty() && index.back() == ' ') index.pop_back();
    index += suffix;
  }
  made->insert(folded(index));
  entry->short_name.fill(0);
  std::memcpy(entry->short_name.data(), index.data(), index.size());
  std::string shown;
  book_text_to_utf8(entry->short_name.data(), entry->short_name.size(), &shown);
  if (line > 0) {
    tell_row(run, line, "index \"" + shown + "\" made from " + from);
    return;
  }
  std::string name, address;
  book_text_to_utf8(entry->name.data(), entry->name.size(), &name);
  book_text_to_utf8(entry->address.data(), entry->address.size(), &address);
  std::fprintf(stderr, "booklift: %s: index \"%s\" made from %s of \"%s\" <%s>, which had none\n", run->book_name,
               shown.c_str(), from, name.c_str(), address.c_str());
}

void make_indexes(ImportRun* run, std::vector<AddressEntry>* entries) {
  std::unordered_set<std::string> made;
  for (const IndexWanted& w : run->wanted) make_index(run, &made, &(*entries)[w.at], w.line);
}

bool import_row(const BookImportRow& row, void* context) {
  auto* run = static_cast<ImportRun*>(context);
  if (host_stop_pending()) {
    run->stopped = true;
    return false;
  }
  if (!row.notes.empty()) {
    std::string notes = row.notes;
    while (!notes.empty() && (notes.back() == ' ' || notes.back() == ';')) notes.pop_back();
    tell_row(run, row.line, printable(notes));
  }
  if (!run->header_chosen) {
    run->header_chosen = true;
    if (row.has_long_name) {
      book_text_from_utf8(row.long_name, run->header.long_name.data(), run->header.long_name.size() - 1, "long name",
                          row.line, &run->report);
    }
  }
  if (row.passed_over) return true;
  AddressEntry entry;
  book_text_from_utf8(row.index, entry.short_name.data(), entry.short_name.size(), "index", row.line, &run->report);
  const bool has_index = entry.short_name[0] != 0;
  const std::string folded = has_index ? run->fold(entry) : std::string();
  const uint64_t folded_hash = IndexFilter::hash(folded);
  run->given.prefetch(folded_hash);
  // A cut address is a wrong address: such an entry is not stored. The
  // changes to one that fits are told once it is known to fit.
  BookTextReport quiet{nullptr, run->report.source, 0};
  const std::size_t address_length = book_text_from_utf8(row.address, entry.address.data(), entry.address.size(),
                                                         "address", row.line, &quiet, false);
  if (address_length > entry.address.size()) {
    tell_row(run, row.line,
             "the address \"" + printable(row.address) + "\" is " + std::to_string(address_length) +
                 " bytes long (the book holds " + std::to_string(entry.address.size()) + "): the entry is passed over");
    return true;
  }
  if (quiet.changes > 0) {
    book_text_from_utf8(row.address, entry.address.data(), entry.address.size(), "address", row.line, &run->report,
                        false);
  }
  book_text_from_utf8(row.name, entry.name.data(), entry.name.size(), "name", row.line, &run->report);
  if (!has_index && entry.name[0] == 0 && entry.address[0] == 0) {
    tell_row(run, row.line, "an entry without an index, a name or an address is passed over");
    return true;
  }
  // Already in the book: compared as the input gives it, before any index
  // is made.
  if (run->merged && !run->book_by_index.empty()) {
    const bool there = has_index
                           ? run->book_by_index.count(key_of(folded, field_view(entry.address))) > 0
                           : run->book_by_name.count(key_of(field_view(entry.address), field_view(entry.name))) > 0;
    if (there) {
      tell_row(run, row.line,
               "\"" + printable(row.name) + "\" <" + printable(row.address) + "> is in the book already: passed over");
      return true;
    }
  }
  if (has_index) {
    run->given.add(folded_hash);
  } else {
    run->holding = run->holding || !run->merged;
  }
  std::vector<AddressEntry>* kept = run->merged ? run->merged : run->holding ? &run->held : nullptr;
  if (kept) {
    if (!has_index) run->wanted.push_back({kept->size(), row.line});
    kept->push_back(entry);
    return true;
  }
  if ((!run->header_written && !put_header(run)) || !put_entry_bytes(run, entry)) {
    run->write_failed = true;
    run->write_errno = errno;
    return false;
  }
  return true;
}

}  // namespace

uint64_t book_entry_pair_hash(const std::string& folded_index, const AddressEntry& entry) {
  return occurrence_hash(card_uid_key(folded_index, field_view(entry.address)));
}

void book_entry_uid(const std::string& folded_index, uint64_t occurrence, BookExportRow* row) {
  std::string index;
  book_text_to_utf8(reinterpret_cast<const uint8_t*>(folded_index.data()), folded_index.size(), &index);
  row->uid = card_uid(index, row->address, occurrence);
}

// The strings are cleared here because book_text_to_utf8 appends. Callers reuse one row for a
// whole book, which keeps the strings' storage from entry to entry.
void book_entry_row(const AddressEntry& entry, BookExportRow* row) {
  row->index.clear();
  row->name.clear();
  row->address.clear();
  book_text_to_utf8(entry.short_name.data(), entry.short_name.size(), &row->index);
  book_text_to_utf8(entry.name.data(), entry.name.size(), &row->name);
  book_text_to_utf8(entry.address.data(), entry.address.size(), &row->address);
}

bool book_load_all(const char* book_name, AddressBookHeader* header, std::vector<AddressEntry>* entries) {
  std::FILE* file = host_fopen_stoppable(book_name);
  if (!file) {
    if (!host_stop_pending()) tell_errno(book_name, errno);
    return false;
  }
  const BookReadResult result = book_read_records(file, header, entries);
  const int error = errno;
  std::fclose(file);
  if (result != BOOK_READ_DONE) {
    if (!host_stop_pending()) tell_errno(book_name, error);
    return false;
  }
  return true;
}

BookTransferStatus book_export(const BookFormat* format, const char* book_name, const char* output_name,
                               const BookExportOptions& options) {
  if ((format->wants_uid || options.base_dn) && !options.fold) {
    tell_failure(book_name, "cannot be exported: no folding of the index was given for the UIDs");
    return TRANSFER_OUTPUT_FAILED;
  }
  if (format->directory) return book_vdir_export(format, book_name, output_name, options);
  std::FILE* book = host_fopen_stoppable(book_name);
  if (!book) {
    if (host_stop_pending()) return TRANSFER_INPUT_FAILED;
    tell_errno(book_name, errno);
    return TRANSFER_INPUT_FAILED;
  }
  // The records are read one by one from the stoppable input's 1 MiB buffer.
  const std::size_t expected = book_entry_count(book);
  const bool to_stdout = !output_name || std::strcmp(output_name, "-") == 0;
  const char* shown = to_stdout ? "standard output" : output_name;
  // Standard output is written through the descriptor the program was
  // given, from where it stands, as a named one (/dev/stdout) is.
  HostReplace replace;
  if (!(to_stdout ? replace.open_inherited(1) : replace.open(output_name))) {
    tell_errno(shown, replace.error());
    std::fclose(book);
    return TRANSFER_OUTPUT_FAILED;
  }
  AddressBookHeader header;
  ExportRun run;
  run.format = format;
  run.out = replace.stream();
  run.header = &header;
  run.book_name = book_name;
  run.fold = options.fold;
  run.context.vcard_version = options.vcard_version;
  run.context.expected_entries = expected;
  if (options.base_dn) run.context.base_dn = options.base_dn;
  run.wants_uid = format->wants_uid || options.base_dn;
  if (run.wants_uid) run.uids.reserve(expected);
  const BookReadResult result = book_read_records(book, &header, export_entry, &run);
  const int read_errno = errno;
  std::fclose(book);
  // The caller ends by the signal; the replacement aborts itself.
  if (run.stopped || host_stop_pending()) return TRANSFER_OUTPUT_FAILED;
  if (result == BOOK_READ_ERROR) {
    tell_errno(book_name, read_errno);
    return TRANSFER_INPUT_FAILED;
  }
  begin_export(&run);  // an empty book still gets the format's header
  if (!run.write_failed && !write_text(run.out, &run.buffer)) {
    run.write_failed = true;
    run.write_errno = errno;
  }
  return finish_replace(&replace, run.write_failed, run.write_errno, shown);
}

BookTransferStatus book_import(const BookFormat* format, const char* input_name, const char* book_name,
                               const BookImportOptions& options) {
  const bool from_stdin = std::strcmp(input_name, "-") == 0;
  const std::string input_shown = from_stdin ? "standard input" : host_name_for_message(input_name);
  const char* shown = input_shown.c_str();
  // A pipe, a device or a descriptor (/dev/stdout) holds no book to keep.
  const bool exists = host_exists(book_name) && !host_is_stream_target(book_name);
  if (exists && !options.force && !options.merge) {
    tell_failure(book_name, "the book exists (--force replaces it, --merge adds to it)");
    return TRANSFER_OUTPUT_FAILED;
  }
  // A directory format reads the cards of the directory, one file each.
  std::vector<std::string> cards;
  if (format->directory) {
    if (from_stdin || !host_is_directory(input_name)) {
      tell_failure(from_stdin ? "standard input" : input_name, "not a directory");
      return TRANSFER_INPUT_FAILED;
    }
    cards = book_vdir_cards(input_name);
  }
  // A stop ends a wait for the input's bytes (a terminal, a pipe) at once.
  std::FILE* input = nullptr;
  if (!format->directory) {
    input = from_stdin ? host_stdin_stoppable() : host_fopen_stoppable(input_name);
    if (!input) {
      if (host_stop_pending()) return TRANSFER_INPUT_FAILED;
      tell_errno(input_name, errno);
      return TRANSFER_INPUT_FAILED;
    }
  }
  const auto close_input = [&] {
    if (input) std::fclose(input);
  };

  ImportRun run;
  run.input_name = shown;
  const std::string book_shown = host_name_for_message(book_name);
  run.book_name = book_shown.c_str();
  if (options.fold) run.fold = options.fold;
  run.report.to = stderr;
  run.report.source = shown;
  run.header = book_convert_header();
  std::vector<AddressEntry> merged;
  if (options.merge && exists) {
    if (!book_load_all(book_name, &run.header, &merged)) {
      close_input();
      return TRANSFER_INPUT_FAILED;
    }
    run.header_chosen = true;  // the book keeps its own header
    // An entry of the book without an index (as older imports left them)
    // gets one too, so that sysbook can show it.
    for (std::size_t i = 0; i < merged.size(); ++i) {
      if (merged[i].short_name[0] == 0) run.wanted.push_back({i, 0});
    }
    for (const AddressEntry& entry : merged) {
      const std::string folded = run.fold(entry);
      run.book_by_index.insert(key_of(folded, field_view(entry.address)));
      run.book_by_name.insert(key_of(field_view(entry.address), field_view(entry.name)));
      run.given.add(IndexFilter::hash(folded));
    }
  }
  if (options.merge) run.merged = &merged;
  if (options.long_name) {
    run.header.long_name.fill(0);
    book_text_from_utf8(options.long_name, run.header.long_name.data(), run.header.long_name.size() - 1, "long name", 0,
                        &run.report);
    run.header_chosen = true;
  }

  HostReplace replace;
  if (!replace.open(book_name)) {
    tell_errno(book_name, replace.error());
    close_input();
    return TRANSFER_OUTPUT_FAILED;
  }
  run.out = replace.stream();

  // One input, or each card of a directory with its own name in messages.
  const auto read_input = [&](std::FILE* file, const char* name, const char* name_shown) {
    BookLineReader reader;
    reader.file = file;
    run.input_name = name_shown;
    run.report.source = name_shown;
    BookParseError error;
    const bool parsed = format->read(&reader, import_row, &run, &error);
    const int read_errno = errno;
    if (parsed && !reader.read_failed) return true;
    // A stop cut the input short: the stop's own message says so.
    if (run.stopped || host_stop_pending()) return false;
    if (!parsed) {
      std::fprintf(stderr, "booklift: %s: line %ld: %s\n", name_shown, error.line, error.message.c_str());
    } else {
      tell_errno(name, read_errno);
    }
    return false;
  };
  bool read_all = true;
  if (!format->directory) {
    read_all = read_input(input, from_stdin ? "standard input" : input_name, shown);
    close_input();
  }
  for (const std::string& card : cards) {
    if (!read_all || run.stopped) break;
    const std::string card_shown = host_name_for_message(card.c_str());
    std::FILE* file = host_fopen_stoppable(card.c_str());
    if (!file) {
      tell_errno(card.c_str(), errno);
      read_all = false;
      break;
    }
    read_all = read_input(file, card.c_str(), card_shown.c_str());
    std::fclose(file);
  }
  // The caller ends by the signal; the replacement aborts itself.
  if (run.stopped || host_stop_pending()) return TRANSFER_OUTPUT_FAILED;
  if (!read_all) return TRANSFER_INPUT_FAILED;
  if (options.merge && !run.write_failed) {
    make_indexes(&run, &merged);
    if (options.sort) options.sort(&merged);
    for (const AddressEntry& entry : merged) {
      if ((!run.header_written && !put_header(&run)) || !put_entry_bytes(&run, entry)) {
        run.write_failed = true;
        run.write_errno = errno;
        break;
      }
    }
  }
  if (!options.merge && !run.write_failed) {
    make_indexes(&run, &run.held);
    for (const AddressEntry& entry : run.held) {
      if ((!run.header_written && !put_header(&run)) || !put_entry_bytes(&run, entry)) {
        run.write_failed = true;
        run.write_errno = errno;
        break;
      }
    }
  }
  if (!run.write_failed && !run.header_written && !put_header(&run)) {
    run.write_failed = true;
    run.write_errno = errno;
  }
  if (!run.write_failed && !run.block.empty() &&
      std::fwrite(run.block.data(), 1, run.block.size(), run.out) != run.block.size()) {
    run.write_failed = true;
    run.write_errno = errno;
  }
  return finish_replace(&replace, run.write_failed, run.write_errno, book_name);
}

BookTransferStatus book_list(const char* book_name) {
  AddressBookHeader header;
  std::vector<AddressEntry> entries;
  // Two columns sized to the widest value: a byte of the book is one glyph,
  // one column wide.
  if (!book_load_all(book_name, &header, &entries)) return TRANSFER_INPUT_FAILED;
  HostReplace out;
  if (!out.open_inherited(1)) {
    tell_errno("standard output", out.error());
    return TRANSFER_OUTPUT_FAILED;
  }
  bool write_failed = false;
  std::size_t index_width = std::strlen("Index");
  std::size_t name_width = std::strlen("Name");
  for (const AddressEntry& e : entries) {
    index_width = std::max(index_width, field_view(e.short_name).size());
    name_width = std::max(name_width, field_view(e.name).size());
  }
  std::string text;
  const auto cell = [&](const std::string& value, std::size_t glyphs, std::size_t width) {
    text += value;
    text.append(width - glyphs + 2, ' ');
  };
  const auto put_row = [&](const std::string& index, std::size_t index_glyphs, const std::string& name,
                           std::size_t name_glyphs, const std::string& address) {
    cell(index, index_glyphs, index_width);
    cell(name, name_glyphs, name_width);
    text += address;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text += '\n';
    const std::string shown = locale_from_utf8(text);
    if (!write_failed && !out.write(shown.data(), shown.size())) write_failed = true;
    text.clear();
  };
  put_row("Index", 5, "Name", 4, "Address");
  BookExportRow row;
  for (const AddressEntry& e : entries) {
    book_entry_row(e, &row);
    put_row(row.index, field_view(e.short_name).size(), row.name, field_view(e.name).size(), row.address);
  }
  return finish_replace(&out, write_failed, out.error(), "standard output");
}
