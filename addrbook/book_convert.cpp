// The address book conversion from the older record layout.
#include "addrbook/book_convert.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/host.h"

namespace {

// Copies the old text up to its first NUL; the new field is wider, so it
// always keeps a terminating NUL.
template <std::size_t OLD, std::size_t NEW>
void copy_text(const std::array<uint8_t, OLD>& from, std::array<uint8_t, NEW>& to) {
  static_assert(OLD < NEW);
  const auto end = std::find(from.begin(), from.end(), uint8_t{0});
  std::copy(from.begin(), end, to.begin());
}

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
  AddressEntry entry;
  entry.flags = old.flags;
  copy_text(old.short_name, entry.short_name);
  copy_text(old.name, entry.name);
  copy_text(old.address, entry.address);
  return entry;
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
      LegacyEntryBytes old_bytes;
      std::copy_n(old_block.begin() + i * LEGACY_ENTRY_SIZE, LEGACY_ENTRY_SIZE, old_bytes.begin());
      const BookEntryBytes new_bytes = book_entry_encode(book_convert_entry(legacy_entry_decode(old_bytes)));
      std::copy(new_bytes.begin(), new_bytes.end(), new_block.begin() + i * BOOK_ENTRY_SIZE);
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
