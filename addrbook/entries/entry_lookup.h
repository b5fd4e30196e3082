// What booklift shares with the editor: the order of a book after an add
// (for --import --merge) and the search's matching (for --query). Nothing
// here draws or reads a key, so booklift links it without the UI library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "addrbook/records/book_records.h"

// The book's order: indexes compared with ASCII letters folded (list_sort).
int16_t entry_compare(const void* a, const void* b);
// entry_compare's order of the first eight bytes of the index, as a number
// (list_sort_keyed).
uint64_t entry_sort_key(const void* a);

// Sorts entries as the editor sorts its book after an add (list_sort with
// entry_compare). False when the list could not be built.
bool entry_merge_sort(std::vector<AddressEntry>* entries);

// The index as the book's order sees it (ASCII letters in upper case), so
// that two entries the sort holds equal give the same text: for telling an
// entry that is already in a book and for names derived from the index.
std::string entry_index_folded(const AddressEntry& entry);

// The search's reading of what was typed: a text with a wildcard is a
// pattern that must match a whole field; a plain text is found anywhere in
// it (it becomes "*text*"). `pattern` has room for `size` bytes.
void search_pattern_make(const char* text, char* pattern, std::size_t size);

// booklift --query: the entries whose index, name or address match
// `pattern` (in the locale's character set) as the editor's search matches
// them, as mutt's query_command expects: a first line, then "address TAB
// name TAB index" a match, in the locale's character set. 0 with matches,
// 1 without (or when the book cannot be read), 2 when the output failed.
int entry_query(const char* pattern, const char* book_name);
