// Words of other scripts (Cyrillic, Greek, CJK, ...) spelled in Latin
// letters, for a book whose code page has only a few letters beyond ASCII.
#pragma once

#include <string>
#include <string_view>

// The Latin spelling of a UTF-8 text (one word, as book_text_map asks it)
// with ICU's transliterator "Any-Latin", then "Latin-ASCII" for the letters
// code page 437 lacks; what code page 437 has (ü, é, ñ) stays as it is.
// The transliterator is made at the first call. False, *latin untouched,
// where the program was built without ICU or ICU cannot make it.
bool latin_spelling(std::string_view utf8, std::string* latin);
