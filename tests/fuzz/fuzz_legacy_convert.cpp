// Any bytes as an address book of the older layout, converted: every whole
// old record becomes one new record with its flag byte and its three texts
// cut at their NUL, and converting a file onto itself gives the same book.
#include <cstring>
#include <vector>

#include "addrbook/records/book_convert.h"
#include "addrbook/records/book_records.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The old text at `from` (up to its NUL or the end of its field) must be the
// start of the new field at `to`, zeros filling the rest.
void check_text(const uint8_t* from, std::size_t from_width, const uint8_t* to, std::size_t to_width) {
  std::size_t length = 0;
  while (length < from_width && from[length] != 0) ++length;
  FUZZ_CHECK(length < to_width);
  FUZZ_CHECK(std::memcmp(from, to, length) == 0);
  for (std::size_t i = length; i < to_width; ++i) FUZZ_CHECK(to[i] == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string old_name = fuzz_scratch().at("OLD.ADR");
  const std::string new_name = fuzz_scratch().at("NEW.QAD");
  fuzz_write_file(old_name, data, size);

  FUZZ_CHECK(book_convert_file(old_name.c_str(), new_name.c_str()) == CONVERT_DONE);
  const std::vector<uint8_t> book = fuzz_read_file(new_name);

  const std::size_t whole = size / LEGACY_ENTRY_SIZE;
  FUZZ_CHECK(book.size() == BOOK_HEADER_SIZE + whole * BOOK_ENTRY_SIZE);
  const std::size_t name_length = std::strlen(CONVERT_LONG_NAME);
  FUZZ_CHECK(std::memcmp(book.data(), CONVERT_LONG_NAME, name_length) == 0);
  for (std::size_t i = name_length; i < BOOK_HEADER_SIZE; ++i) FUZZ_CHECK(book[i] == 0);

  for (std::size_t n = 0; n < whole; ++n) {
    const uint8_t* old_record = data + n * LEGACY_ENTRY_SIZE;
    const uint8_t* new_record = book.data() + BOOK_HEADER_SIZE + n * BOOK_ENTRY_SIZE;
    FUZZ_CHECK(new_record[ENTRY_FLAGS_OFFSET] == old_record[LEGACY_FLAGS_OFFSET]);
    check_text(old_record + LEGACY_SHORT_NAME_OFFSET, LEGACY_SHORT_NAME_WIDTH, new_record + ENTRY_SHORT_NAME_OFFSET,
               ENTRY_SHORT_NAME_WIDTH);
    check_text(old_record + LEGACY_NAME_OFFSET, LEGACY_NAME_WIDTH, new_record + ENTRY_NAME_OFFSET, ENTRY_NAME_WIDTH);
    check_text(old_record + LEGACY_ADDRESS_OFFSET, LEGACY_ADDRESS_WIDTH, new_record + ENTRY_ADDRESS_OFFSET,
               ENTRY_ADDRESS_WIDTH);
  }

  // Old and new may be one file: the book is read whole before it is replaced.
  FUZZ_CHECK(book_convert_file(old_name.c_str(), old_name.c_str()) == CONVERT_DONE);
  FUZZ_CHECK(fuzz_read_file(old_name) == book);
  return 0;
}
