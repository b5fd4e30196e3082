// The address book conversion from the older record layout.
#include "addrbook/book_convert.h"

#include <algorithm>
#include <cstring>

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

// Large buffers: the conversion streams the file, and big blocks keep it
// near the speed of a plain copy.
constexpr std::size_t STREAM_BUFFER = 1 << 16;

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
  std::setvbuf(old_file, nullptr, _IOFBF, STREAM_BUFFER);

  HostReplace replace;
  if (!host_replace_open(new_name, &replace)) {
    std::fclose(old_file);
    return CONVERT_NEW_UNWRITABLE;
  }
  std::setvbuf(replace.file, nullptr, _IOFBF, STREAM_BUFFER);

  bool written = true;
  const BookHeaderBytes header = book_header_encode(book_convert_header());
  if (std::fwrite(header.data(), 1, header.size(), replace.file) != header.size()) written = false;

  LegacyEntryBytes old_bytes;
  while (written && std::fread(old_bytes.data(), 1, old_bytes.size(), old_file) == old_bytes.size()) {
    const BookEntryBytes new_bytes = book_entry_encode(book_convert_entry(legacy_entry_decode(old_bytes)));
    if (std::fwrite(new_bytes.data(), 1, new_bytes.size(), replace.file) != new_bytes.size()) written = false;
  }
  // A read error must not pass for the end of the book: the new file would
  // lose the rest, and when old and new are one file, the book itself would.
  const bool read_failed = std::ferror(old_file) != 0;
  std::fclose(old_file);

  if (!written || read_failed) {
    host_replace_abort(&replace);
    return read_failed && written ? CONVERT_OLD_UNREADABLE : CONVERT_NEW_UNWRITABLE;
  }
  return host_replace_commit(&replace) ? CONVERT_DONE : CONVERT_NEW_UNWRITABLE;
}
