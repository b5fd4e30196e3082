// How the search reads what was typed: a pattern, or a text found anywhere.
#include <cstdio>
#include <cstring>

#include "addrbook/entries/entry_lookup.h"

void search_pattern_make(const char* text, char* pattern, std::size_t size) {
  if (std::strpbrk(text, "[]*?")) {
    std::snprintf(pattern, size, "%s", text);
  } else {
    std::snprintf(pattern, size, "*%s*", text);
  }
}
