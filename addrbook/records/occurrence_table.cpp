// Linear probing over a table sized once from the book's length (7 slots
// for 6 entries: a million-entry book in about 9 MB), grown by doubling
// only when more distinct texts come than that.
#include "addrbook/records/occurrence_table.h"

namespace {

constexpr int COUNT_BITS = 16;
constexpr uint64_t COUNT_MASK = (uint64_t{1} << COUNT_BITS) - 1;
constexpr std::size_t SMALLEST = 64;

uint64_t mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// The slot a fingerprint starts from, from its own bits, so that growing
// can place the stored slots again.
std::size_t home(uint64_t fingerprint, std::size_t capacity) {
  return static_cast<std::size_t>((static_cast<unsigned __int128>(mix(fingerprint)) * capacity) >> 64);
}

}  // namespace

uint64_t occurrence_hash(std::string_view text) {
  // Eight bytes a step (little-endian order, whatever the machine's), the
  // length in the start value so that trailing NULs count.
  uint64_t hash = 0x9E3779B97F4A7C15ULL ^ text.size();
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    uint64_t word = 0;
    for (int i = 7; i >= 0; --i) word = (word << 8) | static_cast<uint8_t>(text[at + static_cast<std::size_t>(i)]);
    hash = mix(hash ^ word);
  }
  uint64_t tail = 0;
  for (std::size_t i = text.size(); i > at; --i) tail = (tail << 8) | static_cast<uint8_t>(text[i - 1]);
  return mix(hash ^ tail ^ 0xFF51AFD7ED558CCDULL);
}

void OccurrenceTable::reserve(std::size_t expected) {
  const std::size_t capacity = expected + expected / 6 + SMALLEST;
  if (capacity > slots_.size()) grow(capacity);
}

void OccurrenceTable::grow(std::size_t capacity) {
  std::vector<uint64_t> old;
  old.swap(slots_);
  slots_.assign(capacity, 0);
  for (const uint64_t slot : old) {
    if (slot == 0) continue;
    std::size_t at = home(slot >> COUNT_BITS, capacity);
    while (slots_[at] != 0) at = at + 1 == capacity ? 0 : at + 1;
    slots_[at] = slot;
  }
}

namespace {

uint64_t fingerprint_of(uint64_t hash) {
  // Fingerprint 0 would read as an empty slot.
  const uint64_t fingerprint = hash >> COUNT_BITS;
  return fingerprint == 0 ? 1 : fingerprint;
}

}  // namespace

void OccurrenceTable::prefetch(uint64_t hash) const {
  if (!slots_.empty()) __builtin_prefetch(&slots_[home(fingerprint_of(hash), slots_.size())]);
}

uint64_t OccurrenceTable::count(uint64_t hash) {
  if (slots_.empty()) reserve(0);
  const uint64_t fingerprint = fingerprint_of(hash);
  const std::size_t capacity = slots_.size();
  // A slot whose count is full passes on to another of the same fingerprint
  // further on: the counts of all of them add up.
  uint64_t before = 0;
  std::size_t at = home(fingerprint, capacity);
  for (;;) {
    const uint64_t slot = slots_[at];
    if (slot == 0) break;
    if ((slot >> COUNT_BITS) == fingerprint) {
      if ((slot & COUNT_MASK) != COUNT_MASK) {
        slots_[at] = slot + 1;
        return before + (slot & COUNT_MASK) + 1;
      }
      before += COUNT_MASK;
    }
    at = at + 1 == capacity ? 0 : at + 1;
  }
  slots_[at] = (fingerprint << COUNT_BITS) | 1;
  if (++used_ * 7 > capacity * 6) grow(capacity * 2);
  return before + 1;
}
