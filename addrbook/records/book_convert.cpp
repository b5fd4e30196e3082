// The address book conversion from the older record layout.
#include "addrbook/records/book_convert.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/files/host_file_access.h"
#include "platform/files/host_replace.h"
#include "platform/process/host_process.h"

namespace {

// One old text field into its wider new one: the text up to its NUL or the
// field's end; the rest of the new field is the caller's zeros, so it always
// keeps a terminating NUL.
void copy_field(const uint8_t* old_record, std::size_t old_offset, std::size_t old_width, uint8_t* new_record,
                std::size_t new_offset) {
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

#if defined(__SSE2__)
// The same record sixteen bytes at a time, with no branch on the texts'
// lengths: where the lengths vary from record to record (as names do), the
// byte-wise way above spends most of its time on mispredicted branches.
// Every load lies inside the old record and every store inside the new one,
// so records convert back to back in any buffer; the chunks are laid out
// for exactly these two layouts.
static_assert(LEGACY_ENTRY_SIZE == 96 && LEGACY_SHORT_NAME_OFFSET == 1 && LEGACY_SHORT_NAME_WIDTH == 10 &&
              LEGACY_NAME_OFFSET == 11 && LEGACY_NAME_WIDTH == 30 && LEGACY_ADDRESS_OFFSET == 41 &&
              LEGACY_ADDRESS_WIDTH == 55);
static_assert(BOOK_ENTRY_SIZE == 123 && ENTRY_SHORT_NAME_OFFSET == 1 && ENTRY_NAME_OFFSET == 13 &&
              ENTRY_NAME_WIDTH == 50 && ENTRY_ADDRESS_OFFSET == 63 && ENTRY_ADDRESS_WIDTH == 60);

__m128i load16(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
void store16(uint8_t* at, __m128i bytes) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes); }

// Bit i set where byte i of the chunk is NUL.
uint64_t nul_bits(__m128i chunk) {
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_setzero_si128())));
}

// A text's length: its first NUL, or `width` when its field has none.
unsigned text_length(uint64_t nuls, unsigned width) {
  return static_cast<unsigned>(__builtin_ctzll(nuls | (uint64_t{1} << width)));
}

// The chunk holding a text's bytes `from` to `from` + 15, with the bytes
// from `length` on zeroed.
__m128i text_part(__m128i chunk, unsigned from, unsigned length) {
  const __m128i index = _mm_add_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                                     _mm_set1_epi8(static_cast<char>(from)));
  return _mm_and_si128(chunk, _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(length))));
}

void convert_record_wide(const uint8_t* old_record, uint8_t* new_record) {
  const __m128i short_name = load16(old_record + 1);
  const unsigned short_length = text_length(nul_bits(short_name), LEGACY_SHORT_NAME_WIDTH);
  const __m128i name0 = load16(old_record + 11);
  const __m128i name1 = load16(old_record + 27);
  const unsigned name_length = text_length(nul_bits(name0) | nul_bits(name1) << 16, LEGACY_NAME_WIDTH);
  const __m128i address0 = load16(old_record + 41);
  const __m128i address1 = load16(old_record + 57);
  const __m128i address2 = load16(old_record + 73);
  // The old record's last 16 bytes moved down by 5: address bytes 44 to 54,
  // then five zeros (bytes 55 to 59 of the new field).
  const __m128i address3 = _mm_srli_si128(load16(old_record + 80), 5);
  const unsigned address_length = text_length(nul_bits(address0) | nul_bits(address1) << 16 | nul_bits(address2) << 32 |
                                                  nul_bits(address3) << 44,
                                              LEGACY_ADDRESS_WIDTH);

  // Each store may run into the next field; that field's own stores follow.
  store16(new_record + 1, text_part(short_name, 0, short_length));
  new_record[ENTRY_FLAGS_OFFSET] = old_record[LEGACY_FLAGS_OFFSET];
  store16(new_record + 13, text_part(name0, 0, name_length));
  store16(new_record + 29, text_part(name1, 16, name_length));
  store16(new_record + 45, _mm_setzero_si128());
  store16(new_record + 47, _mm_setzero_si128());
  store16(new_record + 63, text_part(address0, 0, address_length));
  store16(new_record + 79, text_part(address1, 16, address_length));
  store16(new_record + 95, text_part(address2, 32, address_length));
  store16(new_record + 107, text_part(address3, 44, address_length));
}
#endif

// The old file is read in blocks of this many records, and the new one
// written in blocks of HOST_REPLACE_BLOCK bytes converted in place: the
// conversion streams in constant memory at about the speed of a plain copy.
constexpr std::size_t BLOCK_RECORDS = 1024;

// The size of the converted book, or 0 when the old file cannot tell (a
// pipe); the file is left at its start either way.
uint64_t converted_size(std::FILE* old_file) {
  const long old_size = std::fseek(old_file, 0, SEEK_END) == 0 ? std::ftell(old_file) : -1;
  std::rewind(old_file);  // clears what a failed seek left, too
  if (old_size < 0) return 0;
  return BOOK_HEADER_SIZE + static_cast<uint64_t>(old_size) / LEGACY_ENTRY_SIZE * BOOK_ENTRY_SIZE;
}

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

void book_convert_records(const uint8_t* old_records, std::size_t records, uint8_t* new_records) {
  for (std::size_t i = 0; i < records; ++i) {
#if defined(__SSE2__)
    convert_record_wide(old_records + i * LEGACY_ENTRY_SIZE, new_records + i * BOOK_ENTRY_SIZE);
#else
    convert_record(old_records + i * LEGACY_ENTRY_SIZE, new_records + i * BOOK_ENTRY_SIZE);
#endif
  }
}

BookConvertResult book_convert_file(const char* old_name, const char* new_name) {
  // A stop ends a wait for the old book's bytes (a pipe, a FIFO) at once.
  std::FILE* old_file = host_fopen_stoppable(old_name);
  if (!old_file) return CONVERT_OLD_UNREADABLE;

  HostReplace replace;
  if (!replace.open(new_name)) {
    std::fclose(old_file);
    errno = replace.error();  // booklift names the reason
    return CONVERT_NEW_UNWRITABLE;
  }

  replace.reserve(converted_size(old_file));

  // The new book is converted into `out` and leaves it in whole blocks; the
  // part of a record past a block's end moves to the front for the next.
  std::vector<uint8_t> old_block(BLOCK_RECORDS * LEGACY_ENTRY_SIZE);
  std::vector<uint8_t> out(HOST_REPLACE_BLOCK + BOOK_ENTRY_SIZE);
  const BookHeaderBytes header = book_header_encode(book_convert_header());
  std::memcpy(out.data(), header.data(), header.size());
  std::size_t filled = header.size();
  bool written = true;
  bool stopped = false;
  while (written) {
    // A short read means the end of the file (or a read error): only the
    // whole records in it count, a trailing partial one is ignored.
    const std::size_t got = std::fread(old_block.data(), 1, old_block.size(), old_file);
    const std::size_t records = got / LEGACY_ENTRY_SIZE;
    for (std::size_t done = 0; done < records && written;) {
      // Up to the first record that reaches the block's end.
      const std::size_t room = (HOST_REPLACE_BLOCK - filled + BOOK_ENTRY_SIZE - 1) / BOOK_ENTRY_SIZE;
      const std::size_t take = std::min(room, records - done);
      book_convert_records(old_block.data() + done * LEGACY_ENTRY_SIZE, take, out.data() + filled);
      done += take;
      filled += take * BOOK_ENTRY_SIZE;
      if (filled >= HOST_REPLACE_BLOCK) {
        written = replace.write(out.data(), HOST_REPLACE_BLOCK);
        filled -= HOST_REPLACE_BLOCK;
        std::memmove(out.data(), out.data() + HOST_REPLACE_BLOCK, filled);
      }
    }
    if (got < old_block.size()) break;
    // A request to stop gives the conversion up; the target stays as it was.
    if (host_stop_pending()) {
      stopped = true;
      break;
    }
  }
  if (written) written = replace.write(out.data(), filled);
  // A read error must not pass for the end of the book: the new file would
  // lose the rest, and when old and new are one file, the book itself would.
  const bool read_failed = std::ferror(old_file) != 0;
  std::fclose(old_file);

  // A stop before the last block is on its way gives the work up too.
  if (host_stop_pending()) stopped = true;
  // Any way out but the commit aborts the replacement (its destructor).
  if (!written || read_failed || stopped) {
    if (!read_failed) errno = replace.error();
    return read_failed && written ? CONVERT_OLD_UNREADABLE : CONVERT_NEW_UNWRITABLE;
  }
  if (replace.commit()) return CONVERT_DONE;
  errno = replace.error();
  return CONVERT_NEW_UNWRITABLE;
}
