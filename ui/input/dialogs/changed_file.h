// Before an editor writes over a file it read: whether another program changed
// the file since, and if so, which version goes in its place. Neither answer
// loses anything: No writes the user's version beside the other one.
#pragma once

#include <cstddef>

#include "platform/host.h"

enum ChangedFileChoice {
  CHANGED_FILE_WRITE,        // write over the file: unchanged, or the user said yes
  CHANGED_FILE_BESIDE,       // write to the numbered name made in `beside`
  CHANGED_FILE_NOWHERE,      // changed, and no numbered name could be made
  CHANGED_FILE_UNREACHABLE,  // its server cannot be reached: errno says why
};

// Compares `dos_name` with `stamp`. When it changed, makes the numbered name
// (host_create_numbered) and, when `ask`, shows a question whose first line is
// `what`: yes replaces the other version, no keeps it. Without `ask` (a stop
// request, with nobody to answer) the choice is no. A file whose server
// cannot be reached is never asked about: the write would fail anyway.
ChangedFileChoice changed_file_choose(const char* dos_name, const HostFileStamp& stamp, const char* what, bool ask,
                                      char* beside, std::size_t beside_size);
