// Words of other scripts (Cyrillic, Greek, CJK, ...) spelled in Latin
// letters, for a book whose code page has only a few letters beyond ASCII.
#pragma once

#include <string>
#include <string_view>

// The Latin spelling of a UTF-8 text (one word, as book_text_map asks it)
// with ICU's transliterators: a word with letters of another script wholly
// in plain Latin letters ("Any-Latin; Latin-ASCII": "Иван" to "Ivan"); a
// Latin word only its letters that code page 437 lacks ("Łódź" to "Lódz",
// ü, é and ñ stay). Each transliterator is made at its first use. False,
// *latin untouched, where the program was built without ICU or ICU cannot
// make it.
bool latin_spelling(std::string_view utf8, std::string* latin);
