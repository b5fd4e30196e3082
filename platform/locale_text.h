// Text between UTF-8 and the character set of the user's locale (LC_CTYPE,
// as the program set it with setlocale), and plain ASCII spellings of
// characters, through the C library's iconv.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// True when the locale's character set is UTF-8.
bool locale_is_utf8();

// UTF-8 text in the locale's character set: a character it lacks is spelled
// in ASCII where iconv knows a spelling, otherwise '?'.
std::string locale_from_utf8(std::string_view utf8);

// Text in the locale's character set as UTF-8; a byte that does not decode
// becomes '?'.
std::string locale_to_utf8(std::string_view text);

// A close ASCII spelling of a character ("L" for U+0141, "EUR" for U+20AC);
// empty when there is none.
std::string ascii_spelling(uint32_t code_point);
