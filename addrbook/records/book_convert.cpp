// The address book conversion from the older record layout.
#include "addrbook/records/book_convert.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/host.h"

namespace {

// One old text field into its wider new one: the text up to its NUL or the
// field's end; the rest of the new field is the caller's zeros, so it always
// keeps a terminating NUL.
void copy_field(const uint8_t* old_record, std::size_t old_offset, std::size_t old_width,
                uint8_t* new_record, std::size_t new_offset) {
  const uint8_t* from = old_record + old_offset;
  const void* nul = std::memchr(from, 0, old_width);
  const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const uint8_t*>(nul) - from) : old_width;
  std::memcpy(new_record + new_offset, from, length);
}

// One old record's bytes straight into a new record's: the conversion's
// inner loop copies each record once, with no records in between.
void convert_record(const uint8_t* old_record, uint8_t* new_record) {
  std::memset(new_record, 0, BOOK_ENTRY_SIZE);
  new_record[ENTRY_FLAGS_OFFSET] = old_record[LEGACY_FLAGS_OFFSET];
  copy_field(old_record, LEGACY_SHORT_NAME_OFFSET, LEGACY_SHORT_NAME_WIDTH, new_record, ENTRY_SHORT_NAME_OFFSET);
  copy_field(old_record, LEGACY_NAME_OFFSET, LEGACY_NAME_WIDTH, new_record, ENTRY_NAME_OFFSET);
  copy_field(old_record, LEGACY_ADDRESS_OFFSET, LEGACY_ADDRESS_WIDTH, new_record, ENTRY_ADDRESS_OFFSET);
}
static_assert(LEGACY_SHORT_NAME_WIDTH < ENTRY_SHORT_NAME_WIDTH && LEGACY_NAME_WIDTH < ENTRY_NAME_WIDTH &&
              LEGACY_ADDRESS_WIDTH < ENTRY_ADDRESS_WIDTH);

// The old file is read and the new one written in blocks of this many
// records: the conversion streams in constant memory at about the speed of a
// plain copy.
constexpr std::size_t BLOCK_RECORDS = 1024;

}  // namespace

AddressBookHeader book_convert_header() {
  AddressBookHeader header;
  std::memcpy(header.long_name.data(), CONVERT_LONG_NAME, sizeof CONVERT_LONG_NAME);
  return header;
}

AddressEntry book_convert_entry(const LegacyAddressEntry& old) {
  const LegacyEntryBytes old_bytes = legacy_entry_encode(old);
  BookEntryBytes new_bytes;
  convert_record(old_bytes.data(), new_bytes.data());
  return book_entry_decode(new_bytes);
}

BookConvertResult book_convert_file(const char* old_name, const char* new_name) {
  std::FILE* old_file = host_fopen(old_name, "rb");
  if (!old_file) return CONVERT_OLD_UNREADABLE;

  HostReplace replace;
  if (!replace.open(new_name)) {
    std::fclose(old_file);
    errno = replace.error();  // booklift names the reason
    return CONVERT_NEW_UNWRITABLE;
  }

  const BookHeaderBytes header = book_header_encode(book_convert_header());
  bool written = replace.write(header.data(), header.size());
  bool stopped = false;

  std::vector<uint8_t> old_block(BLOCK_RECORDS * LEGACY_ENTRY_SIZE);
  std::vector<uint8_t> new_block(BLOCK_RECORDS * BOOK_ENTRY_SIZE);
  while (written) {
    // A short read means the end of the file (or a read error): only the
    // whole records in it count, a trailing partial one is ignored.
    const std::size_t got = std::fread(old_block.data(), 1, old_block.size(), old_file);
    const std::size_t records = got / LEGACY_ENTRY_SIZE;
    for (std::size_t i = 0; i < records; ++i) {
      convert_record(old_block.data() + i * LEGACY_ENTRY_SIZE, new_block.data() + i * BOOK_ENTRY_SIZE);
    }
    if (!replace.write(new_block.data(), records * BOOK_ENTRY_SIZE)) written = false;
    if (got < old_block.size()) break;
    // A request to stop gives the conversion up; the target stays as it was.
    if (host_stop_pending()) {
      stopped = true;
      break;
    }
  }
  // A read error must not pass for the end of the book: the new file would
  // lose the rest, and when old and new are one file, the book itself would.
  const bool read_failed = std::ferror(old_file) != 0;
  std::fclose(old_file);

  // Any way out but the commit aborts the replacement (its destructor).
  if (!written || read_failed || stopped) {
    if (!read_failed) errno = replace.error();
    return read_failed && written ? CONVERT_OLD_UNREADABLE : CONVERT_NEW_UNWRITABLE;
  }
  if (replace.commit()) return CONVERT_DONE;
  errno = replace.error();
  return CONVERT_NEW_UNWRITABLE;
}
