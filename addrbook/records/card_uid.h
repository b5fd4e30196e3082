// The UID of an exported card. The book has no room to keep one, so it is
// derived: a name-based UUID (RFC 4122, version 5) in the namespace
// a7debe73-7081-55f5-bb7f-788829eb9d16 of the text
//   <index, folded as the book's order folds it> NUL <address> NUL <n>
// (UTF-8, n in decimal: which entry of that index and address in book order
// this is, from 1). The same entry gets the same UID at every export; one
// whose index or address was edited is another card.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "xxxxxxxx-xxxx-5xxx-yxxx-xxxxxxxxxxxx" in lower case.
std::string card_uid(std::string_view folded_index, std::string_view address, uint64_t occurrence);

// The text the UID and its occurrence count are made from, without the
// number.
std::string card_uid_key(std::string_view folded_index, std::string_view address);

// True when `text` has the form card_uid gives (version 5, RFC 4122 variant,
// lower case).
bool card_uid_form(std::string_view text);
