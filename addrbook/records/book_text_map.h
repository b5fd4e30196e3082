// The texts of a book (code page 437) as UTF-8 and back, for the formats
// other mail programs read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// Appends a field's text, up to its NUL or its end, as UTF-8: every byte as
// the glyph it shows, so the control-range bytes become the PC's symbols and
// no byte is lost or invisible.
void book_text_to_utf8(const uint8_t* field, std::size_t width, std::string* out);

// Where the changes made while taking text into a book are told.
struct BookTextReport {
  std::FILE* to = nullptr;    // standard error; null tells nobody
  const char* source = "";    // the input's name, as the messages give it
  unsigned long changes = 0;  // counted whether told or not
};

// Takes UTF-8 text into a field of `width` bytes (cleared first, so it is
// NUL-terminated when shorter): the code page's characters, the glyphs of
// its control range included, as their bytes; with `latin_words` a word
// (between spaces) with a letter the code page lacks spelled in Latin
// letters as a whole (latin_spelling.h), where that is built; another
// character as a close ASCII spelling or '?'; a line break or other control
// character as a space; bytes that are not UTF-8 as '?'; a combining mark is
// left out; a longer text is cut to the field. The changes are told with
// `line` and `what` (the field), one notice a kind of change: the text and
// what was written for it, a line break, a control character, the cut.
// Nothing is folded to capitals. The length the whole text takes in the
// code page (more than `width` when it was cut).
std::size_t book_text_from_utf8(std::string_view utf8, uint8_t* field, std::size_t width, const char* what, long line,
                                BookTextReport* report, bool latin_words = true);

// Decodes one UTF-8 sequence at `text[*at]`, moving *at past it; -1 (and one
// byte skipped) for a byte that begins no valid sequence.
long utf8_decode_next(std::string_view text, std::size_t* at);
