// Any bytes as an address book: the reader keeps the header and every whole
// entry as the file has them, drops a partial tail, and a book written back
// from what it read is the file again, with the editor's marks set.
#include <algorithm>
#include <cstring>
#include <vector>

#include "addrbook/records/book_records.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

struct StopAfter {
  std::size_t limit;
  std::size_t seen;
};

bool take_until_limit(const AddressEntry&, void* context) {
  auto* stop = static_cast<StopAfter*>(context);
  ++stop->seen;
  return stop->seen <= stop->limit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string book = fuzz_scratch().at("BOOK.QAD");
  const std::string copy = fuzz_scratch().at("COPY.QAD");
  fuzz_write_file(book, data, size);

  const std::size_t whole = size < BOOK_HEADER_SIZE ? 0 : (size - BOOK_HEADER_SIZE) / BOOK_ENTRY_SIZE;

  std::FILE* in = std::fopen(book.c_str(), "rb");
  FUZZ_CHECK(in != nullptr);
  AddressBookHeader header;
  header.long_name.fill(0xA5);  // the reader must not keep what was there
  std::vector<AddressEntry> entries;
  FUZZ_CHECK(book_read_records(in, &header, &entries) == BOOK_READ_DONE);
  std::fclose(in);

  FUZZ_CHECK(entries.size() == whole);
  const BookHeaderBytes header_bytes = book_header_encode(header);
  for (std::size_t i = 0; i < BOOK_HEADER_SIZE; ++i) {
    FUZZ_CHECK(header_bytes[i] == (i < size ? data[i] : 0));
  }
  for (std::size_t n = 0; n < whole; ++n) {
    const BookEntryBytes bytes = book_entry_encode(entries[n]);
    const uint8_t* record = data + BOOK_HEADER_SIZE + n * BOOK_ENTRY_SIZE;
    FUZZ_CHECK(bytes[ENTRY_FLAGS_OFFSET] == 0);
    FUZZ_CHECK(std::memcmp(bytes.data() + 1, record + 1, BOOK_ENTRY_SIZE - 1) == 0);
  }

  // A sink that refuses: the reading stops there and says so.
  if (whole > 0) {
    StopAfter stop{size % whole, 0};
    in = std::fopen(book.c_str(), "rb");
    FUZZ_CHECK(in != nullptr);
    AddressBookHeader again;
    FUZZ_CHECK(book_read_records(in, &again, take_until_limit, &stop) == BOOK_READ_STOPPED);
    std::fclose(in);
    FUZZ_CHECK(stop.seen == stop.limit + 1);
  }

  // Written back: the same bytes, but the editor's byte in the header and
  // the mark of every entry, and without the partial tail.
  std::FILE* out = std::fopen(copy.c_str(), "wb");
  FUZZ_CHECK(out != nullptr);
  FUZZ_CHECK(book_write_records(out, &header, entries));
  FUZZ_CHECK(std::fclose(out) == 0);
  std::vector<uint8_t> expected(BOOK_HEADER_SIZE + whole * BOOK_ENTRY_SIZE, 0);
  std::memcpy(expected.data(), data, std::min(size, expected.size()));
  expected[HEADER_WRITTEN_BY_EDITOR_OFFSET] = 1;
  for (std::size_t n = 0; n < whole; ++n) {
    expected[BOOK_HEADER_SIZE + n * BOOK_ENTRY_SIZE + ENTRY_FLAGS_OFFSET] = ENTRY_FLAG_MARKED;
  }
  FUZZ_CHECK(fuzz_read_file(copy) == expected);
  return 0;
}
