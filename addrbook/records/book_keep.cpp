// The old book kept beside a conversion's target (book_keep.h).
#include "addrbook/records/book_keep.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files/host_file_access.h"
#include "platform/files/host_sharing.h"
#include "platform/names/host_dos_files.h"

bool book_keep_before(const char* old_name, const char* new_name, KeptBook* kept) {
  kept->name.clear();
  if (!host_is_regular_file(new_name) || host_is_stream_target(new_name)) return true;
  const HostFileStamp old_stamp = host_file_stamp(old_name);
  const HostFileStamp new_stamp = host_file_stamp(new_name);
  if (old_stamp.exists && old_stamp.device == new_stamp.device && old_stamp.inode == new_stamp.inode) return true;
  char copy[4096];
  errno = 0;
  if (!host_copy_numbered(new_name, copy, sizeof copy)) {
    std::fprintf(stderr, "booklift: %s: the book there could not be kept (%s); it was not replaced\n",
                 host_name_for_message(new_name).c_str(), errno ? std::strerror(errno) : "no free name");
    return false;
  }
  kept->name = copy;
  return true;
}

void book_keep_after(bool replaced, const char* new_name, KeptBook* kept) {
  if (kept->name.empty()) return;
  if (!replaced || host_same_contents(new_name, kept->name.c_str())) {
    // One that stays is only a spare copy of the book now in place: nothing is lost, so nothing is told.
    (void)host_remove(kept->name.c_str());
  } else {
    std::fprintf(stderr, "booklift: the book that was in %s is kept as %s\n", host_name_for_message(new_name).c_str(),
                 host_name_for_message(kept->name.c_str()).c_str());
  }
  kept->name.clear();
}
