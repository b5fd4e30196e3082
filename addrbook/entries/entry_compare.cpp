// The order of the book: short names compared with ASCII letters folded.
#include "addrbook/entries/entry_lookup.h"

namespace {

int fold(uint8_t c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

}  // namespace

std::string entry_index_folded(const AddressEntry& entry) {
  // Folded into a buffer and made a string once: an import folds every
  // entry's index.
  char folded[ENTRY_SHORT_NAME_WIDTH];
  std::size_t length = 0;
  while (length < entry.short_name.size() && entry.short_name[length] != 0) {
    folded[length] = static_cast<char>(fold(entry.short_name[length]));
    ++length;
  }
  return std::string(folded, length);
}

int16_t entry_compare(const void* a, const void* b) {
  const auto& first = static_cast<const AddressEntry*>(a)->short_name;
  const auto& second = static_cast<const AddressEntry*>(b)->short_name;
  // A name that fills its field has no NUL: its end is the field's end.
  for (std::size_t i = 0; i < first.size(); ++i) {
    const int x = fold(first[i]);
    const int y = fold(second[i]);
    if (x != y) return static_cast<int16_t>(x - y);
    if (x == 0) return 0;
  }
  return 0;
}

uint64_t entry_sort_key(const void* a) {
  const auto& name = static_cast<const AddressEntry*>(a)->short_name;
  // The first eight folded bytes, big-endian, zeros from the end of the
  // name on: numbers ordered as entry_compare orders the names.
  uint64_t key = 0;
  std::size_t i = 0;
  for (; i < 8 && i < name.size() && name[i] != 0; ++i) key = (key << 8) | static_cast<uint64_t>(fold(name[i]));
  return i == 0 ? 0 : key << (8 * (8 - i));
}
