// Any bytes as a csv, vCard or LDIF input (the first byte picks the format):
// the reader either parses them or names a line, never crashes; and what it
// took into a book, written out in the same format and read again, comes
// back byte for byte with nothing to change.
#include <cstring>
#include <string>
#include <vector>

#include "addrbook/records/book_formats.h"
#include "addrbook/records/book_text_map.h"
#include "addrbook/records/book_transfer.h"
#include "addrbook/records/card_uid.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

struct Taken {
  std::vector<AddressEntry> entries;
  BookTextReport report;  // tells nobody, only counts
};

bool take(const BookImportRow& row, void* context) {
  auto* taken = static_cast<Taken*>(context);
  AddressEntry entry;
  book_text_from_utf8(row.index, entry.short_name.data(), entry.short_name.size(), "index", row.line, &taken->report);
  book_text_from_utf8(row.name, entry.name.data(), entry.name.size(), "name", row.line, &taken->report);
  book_text_from_utf8(row.address, entry.address.data(), entry.address.size(), "address", row.line, &taken->report);
  taken->entries.push_back(entry);
  return taken->entries.size() < 2000;
}

bool read_text(const BookFormat* format, const std::string& text, Taken* taken) {
  std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  if (text.empty()) file = std::tmpfile();
  FUZZ_CHECK(file != nullptr);
  BookLineReader reader;
  reader.file = file;
  BookParseError error;
  const bool parsed = format->read(&reader, take, taken, &error);
  std::fclose(file);
  if (!parsed) FUZZ_CHECK(!error.message.empty() && error.line >= 0);
  return parsed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const names[] = {"csv", "vcard", "ldif"};
  const BookFormat* format = book_format_find(names[data[0] % 3]);
  const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);

  Taken first;
  if (!read_text(format, input, &first)) return 0;

  BookExportContext context;
  std::string text;
  format->write_begin(&text, &context);
  BookExportRow row;
  for (const AddressEntry& entry : first.entries) {
    book_entry_row(entry, &row);
    // A UID as the exports give one (of the index unfolded: enough here),
    // so that a card without anything else to show takes it as its name.
    row.uid = card_uid(row.index, row.address, context.count + 1);
    format->write_entry(&text, row, &context);
    ++context.count;
  }
  Taken second;
  FUZZ_CHECK(read_text(format, text, &second));
  FUZZ_CHECK(second.report.changes == 0);
  FUZZ_CHECK(second.entries.size() == first.entries.size());
  for (std::size_t i = 0; i < first.entries.size(); ++i) {
    FUZZ_CHECK(book_entry_encode(first.entries[i]) == book_entry_encode(second.entries[i]));
  }
  return 0;
}
