// booklift --query: the book's entries that the editor's search would find,
// in the lines mutt's query_command reads.
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "addrbook/entries/entry_lookup.h"
#include "addrbook/entries/wildcard_match.h"
#include "addrbook/records/book_text_map.h"
#include "addrbook/records/book_transfer.h"
#include "platform/files/host_file_access.h"
#include "platform/files/host_replace.h"
#include "platform/names/host_dos_files.h"
#include "platform/names/locale_text.h"
#include "platform/process/host_process.h"

namespace {

constexpr std::size_t PATTERN_BYTES = 256;

struct QueryRun {
  char pattern[PATTERN_BYTES + 2];
  CompiledPattern compiled;  // points into `pattern`
  unsigned long matches = 0;
  std::string lines;
};

template <std::size_t N>
bool field_matches(const CompiledPattern& compiled, const std::array<uint8_t, N>& field) {
  const std::string_view text = field_view(field);
  return pattern_match(compiled, text.data(), text.size()) != 0;
}

bool query_entry(const AddressEntry& entry, void* context) {
  auto* run = static_cast<QueryRun*>(context);
  if (!field_matches(run->compiled, entry.short_name) && !field_matches(run->compiled, entry.name) &&
      !field_matches(run->compiled, entry.address)) {
    return true;
  }
  ++run->matches;
  BookExportRow row;
  book_entry_row(entry, &row);
  run->lines += row.address + '\t' + row.name + '\t' + row.index + '\n';
  return true;
}

}  // namespace

int entry_query(const char* pattern, const char* book_name) {
  QueryRun run;
  // The pattern as the book's bytes, so that it matches what the book holds.
  uint8_t typed[PATTERN_BYTES + 1] = {};
  book_text_from_utf8(locale_to_utf8(pattern), typed, PATTERN_BYTES, "pattern", 0, nullptr);
  search_pattern_make(reinterpret_cast<const char*>(typed), run.pattern, sizeof run.pattern);
  pattern_compile(&run.compiled, run.pattern);

  std::FILE* book = host_fopen_stoppable(book_name);
  if (!book) {
    if (host_stop_pending()) return TRANSFER_INPUT_FAILED;  // booklift ends by the signal
    std::fprintf(stderr, "booklift: %s: %s\n", host_name_for_message(book_name).c_str(), std::strerror(errno));
    return TRANSFER_INPUT_FAILED;
  }
  AddressBookHeader header;
  const BookReadResult result = book_read_records(book, &header, query_entry, &run);
  const int read_errno = errno;
  std::fclose(book);
  if (host_stop_pending()) return TRANSFER_INPUT_FAILED;
  if (result != BOOK_READ_DONE) {
    std::fprintf(stderr, "booklift: %s: %s\n", host_name_for_message(book_name).c_str(), std::strerror(read_errno));
    return TRANSFER_INPUT_FAILED;
  }
  const std::string shown_name = host_name_for_message(book_name);
  std::string text;
  if (run.matches == 0) {
    text = "No entry of " + shown_name + " matches\n";
  } else {
    text = std::to_string(run.matches) + (run.matches == 1 ? " entry" : " entries") + " of " + shown_name +
           (run.matches == 1 ? " matches\n" : " match\n") + run.lines;
  }
  const std::string shown = locale_from_utf8(text);
  // Through the descriptor itself, as booklift writes its other outputs: a
  // stop ends a wait on a stalled pipe, a reader that has gone ends quietly.
  HostReplace out;
  if (!out.open_inherited(1) || !out.write(shown.data(), shown.size()) || !out.commit()) {
    if (host_stop_pending()) return TRANSFER_OUTPUT_FAILED;
    host_end_at_broken_pipe(out.error());
    std::fprintf(stderr, "booklift: standard output: %s\n", std::strerror(out.error()));
    return TRANSFER_OUTPUT_FAILED;
  }
  return run.matches ? TRANSFER_DONE : TRANSFER_INPUT_FAILED;
}
