// A conversion onto a book that already exists keeps that book beside it
// under a numbered name (NAME-n.EXT), as the editors keep a second version,
// so that an edited book is never lost to a conversion run once more.
#pragma once

#include <string>

struct KeptBook {
  std::string name;  // the copy's DOS name; empty when none was made
};

// Before converting `old_name` into `new_name` (DOS names): copies the book
// at `new_name` to its numbered name. Nothing is copied when there is no
// book to keep: `new_name` is missing, a pipe, a device or a descriptor
// (/dev/stdout), or the same file as `old_name` (converted in place on
// purpose). False, after saying why on standard error, when the copy could
// not be made: the conversion must then not go ahead.
bool book_keep_before(const char* old_name, const char* new_name, KeptBook* kept);

// After the conversion: the copy stays, and standard error names it, only
// when the book was replaced (`replaced`) by different bytes; otherwise it
// is removed.
void book_keep_after(bool replaced, const char* new_name, KeptBook* kept);
