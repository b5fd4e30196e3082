// Reading an exchange file line by line, in blocks.
#include "addrbook/records/book_formats.h"

namespace {

constexpr std::size_t BLOCK_BYTES = 1 << 20;

// Refills the block when it is used up; false when nothing is left.
bool fill(BookLineReader* reader) {
  if (reader->at < reader->block.size()) return true;
  if (reader->at_end) return false;
  reader->block.resize(BLOCK_BYTES);
  const std::size_t got = std::fread(reader->block.data(), 1, BLOCK_BYTES, reader->file);
  reader->block.resize(got);
  reader->at = 0;
  // A short fread means the end or an error. Both set at_end, so the file is not read again;
  // read_failed is what tells a caller that the input was cut off.
  if (got < BLOCK_BYTES) {
    reader->at_end = true;
    if (std::ferror(reader->file)) reader->read_failed = true;
  }
  return got > 0;
}

// A line that crosses blocks is gathered piece by piece. `any` separates an empty line from the
// end of the input, and a last line without a newline still counts.
bool physical_line(BookLineReader* reader, std::string* line) {
  line->clear();
  bool any = false;
  while (fill(reader)) {
    any = true;
    const std::size_t end = reader->block.find('\n', reader->at);
    if (end == std::string::npos) {
      line->append(reader->block, reader->at, std::string::npos);
      reader->at = reader->block.size();
      continue;
    }
    line->append(reader->block, reader->at, end - reader->at);
    reader->at = end + 1;
    break;
  }
  if (!any) return false;
  // Done on the joined line, so a CR and LF split between two blocks are still both removed.
  if (!line->empty() && line->back() == '\r') line->pop_back();
  // A byte order mark, as some spreadsheets write before UTF-8, is no text.
  if (reader->physical == 0 && line->compare(0, 3, "\xEF\xBB\xBF") == 0) line->erase(0, 3);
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
