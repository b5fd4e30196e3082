// Reading a file only when it is a plain file: a FIFO would hang the open
// until some writer came, a device such as /dev/zero would never end, and a
// directory reads as nothing useful.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/host_file_access.h"
#include "platform/names/host_dos_files.h"

std::FILE* host_fopen_regular(const char* dos_name) {
  char path[4096];
  if (!dos_name || !host_resolve_path(dos_name, path, sizeof path)) return nullptr;
  // Open without waiting, look at what was opened, and only then read.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) (void)fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* file = fdopen(fd, "rb");
  if (!file) close(fd);
  return file;
}
