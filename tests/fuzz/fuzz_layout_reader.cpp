// Any bytes as a layout file: the reader takes what the header holds, every
// whole binding in file order up to what the list can take, keeps unknown
// key codes and commands as they are, and a file written back from what it
// read is the file again.
//
// The list's limit and where the records are inserted come from the input's
// last byte, so the same bytes are also read as a file.
#include <algorithm>
#include <cstring>
#include <vector>

#include "keylayout/layout_file.h"
#include "tests/fuzz/fuzz_support.h"
#include "ui/lists/container/linked_list.h"

namespace {

// Stays behind the records read when they are inserted before it.
constexpr KeyDefinition kMarker = {{0x4820, 0x5020, 0}, 0xBEEF};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = fuzz_scratch().at("LAYOUT.QLY");
  const std::string copy = fuzz_scratch().at("COPY.QLY");
  fuzz_write_file(file, data, size);

  const uint8_t choice = size > 0 ? data[size - 1] : 0;
  const int32_t limit = choice & 0x0F;  // 0: no limit
  const bool before_marker = (choice & 0x10) != 0;

  LinkedList list;
  list_init(&list, sizeof(KeyDefinition), LIST_COPY, limit == 0 ? 0 : limit + 1);
  ListNode* marker = nullptr;
  if (before_marker) {
    FUZZ_CHECK(list_append(&list, &kMarker) != 0);
    marker = list.head;
  }

  KeyDefinitionFileHeader header;
  std::memset(&header, 0x5A, sizeof header);  // a short file replaces only its own bytes
  const long added = layout_read(file.c_str(), &header, &list, marker);

  const std::size_t whole = size < KEY_FILE_HEADER_SIZE ? 0 : (size - KEY_FILE_HEADER_SIZE) / KEY_DEFINITION_SIZE;
  const std::size_t room = limit == 0 ? whole : static_cast<std::size_t>(limit + (before_marker ? 0 : 1));
  const std::size_t expected = std::min(whole, room);
  FUZZ_CHECK(added >= 0 && static_cast<std::size_t>(added) == expected);
  FUZZ_CHECK(static_cast<std::size_t>(list.count) == expected + (before_marker ? 1 : 0));

  const KeyFileHeaderBytes header_bytes = key_header_encode(header);
  for (std::size_t i = 0; i < KEY_FILE_HEADER_SIZE; ++i) {
    FUZZ_CHECK(header_bytes[i] == (i < size ? data[i] : 0x5A));
  }

  std::size_t n = 0;
  for (ListNode* node = list.head; node && node != marker; node = node->next, ++n) {
    const auto* definition = static_cast<const KeyDefinition*>(list_element(&list, node));
    const KeyDefinitionBytes bytes = key_definition_encode(*definition);
    FUZZ_CHECK(std::memcmp(bytes.data(), data + KEY_FILE_HEADER_SIZE + n * KEY_DEFINITION_SIZE, KEY_DEFINITION_SIZE) ==
               0);
  }
  FUZZ_CHECK(n == expected);
  if (before_marker) FUZZ_CHECK(list.tail == marker);

  // Written back up to the marker: the header and the records read, byte for byte.
  FUZZ_CHECK(layout_write(copy.c_str(), header, &list, marker));
  std::vector<uint8_t> written = fuzz_read_file(copy);
  std::vector<uint8_t> original(header_bytes.begin(), header_bytes.end());
  if (size >= KEY_FILE_HEADER_SIZE) {
    original.insert(original.end(), data + KEY_FILE_HEADER_SIZE,
                    data + KEY_FILE_HEADER_SIZE + expected * KEY_DEFINITION_SIZE);
  }
  FUZZ_CHECK(written == original);

  list_clear(&list);
  return 0;
}
