// How many times each text has come up so far, in a flat table of 8-byte
// slots: 48 bits of the text's hash and a 16-bit count. Two texts whose
// hashes agree in those bits count as one, which only makes a number
// larger than it had to be; for what the exports number (the entries of one
// index and address, names made unique) that is harmless, and the table
// stays small and linear in the book.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// A 64-bit hash of a text, every bit depending on every byte.
uint64_t occurrence_hash(std::string_view text);

class OccurrenceTable {
 public:
  // Room for `expected` texts before the table has to grow.
  void reserve(std::size_t expected);
  // Counts `hash` once more; the count so far, this one included (1 the
  // first time).
  uint64_t count(uint64_t hash);
  // Asks the processor for the slot where count(hash) begins, so that a
  // large table's lookup can overlap other work.
  void prefetch(uint64_t hash) const;
  std::size_t bytes() const { return slots_.size() * sizeof(uint64_t); }

 private:
  void grow(std::size_t capacity);
  std::vector<uint64_t> slots_;
  std::size_t used_ = 0;
};
