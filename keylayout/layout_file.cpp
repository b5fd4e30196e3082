// Layout files: read from regular files only, written through a safe
// replacement, records through the codec of key_definition.cpp.
#include "keylayout/layout_file.h"

#include <cstdio>

#include "platform/host.h"

namespace {

// Closes the file on every way out of the reader.
struct FileCloser {
  std::FILE* file;
  ~FileCloser() {
    if (file) std::fclose(file);
  }
};

}  // namespace

long layout_read(const char* dos_name, KeyDefinitionFileHeader* header, LinkedList* list, ListNode* before,
                 bool* cut_short) {
  if (cut_short) *cut_short = false;
  FileCloser in{host_fopen_regular(dos_name)};
  if (!in.file) return -1;

  // Whatever part of the header the file holds replaces the held bytes.
  KeyFileHeaderBytes header_bytes = key_header_encode(*header);
  const std::size_t got = std::fread(header_bytes.data(), 1, header_bytes.size(), in.file);
  *header = key_header_decode(header_bytes);
  if (got < header_bytes.size()) return 0;

  long added = 0;
  KeyDefinitionBytes record{};
  while (std::fread(record.data(), 1, record.size(), in.file) == record.size()) {
    if (added == LAYOUT_MAX_BINDINGS) {
      if (cut_short) *cut_short = true;
      break;
    }
    const KeyDefinition definition = key_definition_decode(record);
    const bool stored = before ? list_insert(list, before, &definition) != nullptr
                               : list_append(list, &definition) != 0;
    if (!stored) break;
    ++added;
  }
  return added;
}

bool layout_write(const char* dos_name, const KeyDefinitionFileHeader& header, const LinkedList* list,
                  const ListNode* stop, int* error) {
  HostReplace replace;
  if (!replace.open(dos_name)) {
    if (error) *error = replace.error();
    return false;
  }

  const KeyFileHeaderBytes header_bytes = key_header_encode(header);
  bool ok = replace.write(header_bytes.data(), header_bytes.size());
  for (ListNode* node = list->head; ok && node && node != stop; node = node->next) {
    const auto* definition = static_cast<const KeyDefinition*>(list_element(list, node));
    const KeyDefinitionBytes record = key_definition_encode(*definition);
    ok = replace.write(record.data(), record.size());
  }
  if (ok && replace.commit()) return true;
  if (error) *error = replace.error();
  return false;  // the old file stays: the destructor aborts what was not committed
}
