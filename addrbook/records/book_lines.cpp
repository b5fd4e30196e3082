// Reading an exchange file line by line, in blocks, as UTF-8.
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "addrbook/records/book_formats.h"
#include "addrbook/records/book_text_map.h"

namespace {

constexpr std::size_t BLOCK_BYTES = 1 << 20;

// Whether the UTF-8 sequence that begins at text[at] is whole and valid: 1
// yes, 0 no, -1 when it runs past the end of the text.
int utf8_sequence_at(std::string_view text, std::size_t at) {
  const auto lead = static_cast<uint8_t>(text[at]);
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0) return 0;
  const std::size_t have = std::min(length, text.size() - at);
  for (std::size_t i = 1; i < have; ++i) {
    if ((static_cast<uint8_t>(text[at + i]) & 0xC0) != 0x80) return 0;
  }
  if (have < length) return -1;
  std::size_t next = at;
  return utf8_decode_next(text, &next) >= 0 ? 1 : 0;
}

// Appends up to `size` bytes of the file to the block, or puts them in its
// place once it is used up (`refill`), into the memory it has: resizing a
// used-up block would clear a MiB first. Where the new bytes begin.
std::size_t read_raw(BookLineReader* reader, std::size_t size) {
  std::size_t old = reader->block.size();
  if (reader->refill) {
    old = 0;
    reader->refill = false;
  }
  if (reader->block.size() != old + size) reader->block.resize(old + size);
  const std::size_t got = std::fread(reader->block.data() + old, 1, size, reader->file);
  reader->block.resize(old + got);
  if (got < size) {
    reader->at_end = true;
    if (std::ferror(reader->file)) reader->read_failed = true;
  }
  return old;
}

// Moves the block's bytes from `from` on through the decoder.
void decode_tail(BookLineReader* reader, std::size_t from) {
  const std::string raw = reader->block.substr(from);
  reader->block.resize(from);
  reader->decoder.decode(raw, reader->at_end, &reader->block);
}

// Reads up to `size` bytes of the file onto the end of the block, as UTF-8.
void read_piece(BookLineReader* reader, std::size_t size) {
  const std::size_t old = read_raw(reader, size);
  const bool first = !reader->begun;
  reader->begun = true;
  if (first) {
    // A byte order mark says what the file is; it is no text.
    const std::string_view head = std::string_view(reader->block).substr(old);
    const char* utf16 = head.starts_with("\xFF\xFE") ? "UTF-16LE" : head.starts_with("\xFE\xFF") ? "UTF-16BE" : nullptr;
    if (utf16 && reader->decoder.open(utf16)) {
      reader->block.erase(old, 2);
      reader->decoded_from = utf16;
      reader->charset_known = true;
    } else if (head.starts_with("\xEF\xBB\xBF")) {
      reader->block.erase(old, 3);
      reader->charset_known = true;
    }
  }
  if (reader->decoder.is_open()) {
    decode_tail(reader, old);
    return;
  }
  if (reader->charset_known || !reader->fallback_charset) return;
  // Until the first byte beyond ASCII the file reads the same either way;
  // that byte's sequence decides.
  std::size_t at = old;
  while (at < reader->block.size() && static_cast<uint8_t>(reader->block[at]) < 0x80) ++at;
  if (at == reader->block.size()) return;
  int verdict;
  while ((verdict = utf8_sequence_at(reader->block, at)) < 0 && !reader->at_end) read_raw(reader, 1);
  reader->charset_known = true;
  if (verdict == 1) return;
  if (!reader->decoder.open(reader->fallback_charset)) return;
  reader->decoded_from = reader->fallback_charset;
  long line = reader->physical + 1;
  for (std::size_t i = reader->at; i < at; ++i) line += reader->block[i] == '\n';
  reader->decoded_line = line;
  decode_tail(reader, at);
}

// Refills the block when it is used up; false when nothing is left. A block
// never ends on a CR unless the file does, so a CR LF or CR CR LF is seen
// whole.
bool fill(BookLineReader* reader) {
  if (reader->at < reader->block.size()) return true;
  reader->refill = true;
  reader->at = 0;
  // Room for the bytes after a CR at the block's end, without a larger block.
  if (reader->block.capacity() < BLOCK_BYTES + 16) reader->block.reserve(BLOCK_BYTES + 16);
  do {
    if (reader->at_end) {
      reader->block.clear();
      return false;
    }
    read_piece(reader, BLOCK_BYTES);
  } while (reader->refill || reader->block.empty());
  while (!reader->at_end && reader->block.back() == '\r') read_piece(reader, 2);
  return true;
}

// The first CR or LF in base[0, size), or size: sixteen bytes at a time
// where the machine has SSE2, since every line of the input passes here.
std::size_t line_end_at(const char* base, std::size_t size) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; i + 16 <= size; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
    const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
    if (hits != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
  }
#endif
  for (; i < size; ++i) {
    if (base[i] == '\r' || base[i] == '\n') return i;
  }
  return size;
}

// One line, without its end: LF, CR LF, CR CR LF (as some phones write) or
// a lone CR (as old Macintosh programs write).
bool physical_line(BookLineReader* reader, std::string* line) {
  line->clear();
  bool any = false;
  while (fill(reader)) {
    any = true;
    const char* base = reader->block.data() + reader->at;
    const std::size_t left = reader->block.size() - reader->at;
    const std::size_t end = line_end_at(base, left);
    line->append(base, end);
    if (end == left) {
      reader->at += left;
      continue;
    }
    std::size_t skip = 1;
    if (base[end] == '\r' && end + 1 < left && base[end + 1] == '\n') {
      skip = 2;
    } else if (base[end] == '\r' && end + 2 < left && base[end + 1] == '\r' && base[end + 2] == '\n') {
      skip = 3;
    }
    reader->at += end + skip;
    break;
  }
  if (!any) return false;
  ++reader->physical;
  return true;
}

}  // namespace

bool book_line_next(BookLineReader* reader, std::string* line) {
  // The line read ahead by book_line_unfolded goes first, with its own number, or it would be
  // lost.
  if (reader->has_pending) {
    reader->has_pending = false;
    line->swap(reader->pending);
    reader->line = reader->pending_number;
    return true;
  }
  if (!physical_line(reader, line)) return false;
  reader->line = reader->physical;
  return true;
}

bool book_line_unfolded(BookLineReader* reader, std::string* line, long* first) {
  if (!book_line_next(reader, line)) return false;
  *first = reader->line;
  std::string next;
  // Only the following line shows whether this one continues, so one line is read too many and
  // kept as pending: "cn: Jan" and " e" give "cn: Jane", numbered by the first. An empty line ends
  // the joining and is returned next, which keeps record separators intact. Calling physical_line
  // directly is right because book_line_next has just used up any pending line.
  while (physical_line(reader, &next)) {
    if (!next.empty() && (next[0] == ' ' || next[0] == '\t')) {
      line->append(next, 1, std::string::npos);
      continue;
    }
    reader->pending.swap(next);
    reader->pending_number = reader->physical;
    reader->has_pending = true;
    break;
  }
  return true;
}
