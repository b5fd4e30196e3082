// The exchange sort's result over an array of element pointers, worked out
// in O(n log n) comparisons instead of the passes' n x (n - 1) / 2.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui/lists/container/linked_list.h"

enum class ExchangeSortOutcome {
  Done,      // `elements` holds what the passes would have left
  Stopped,   // a stop request came and the sort was far from its end
  NoMemory,  // the work arrays could not be had
};

// Puts the elements in the order the literal passes give: for each position
// P from the first, for each later Q, P's and Q's elements change places
// when compare(P's, Q's) > 0. The comparison must order consistently (a
// before b and b before c: a before c). `stop` (may be null) is asked every
// few tens of thousands of comparisons; once it answers non-zero the sort
// still finishes within `grace` more comparisons, and otherwise leaves
// `elements` as they were.
// `key` (may be null) stands in for the comparison wherever two keys differ.
ExchangeSortOutcome exchange_sort_result(void** elements, std::size_t count, ListCompareFn compare, ListSortKeyFn key,
                                         int (*stop)(), uint64_t grace);
