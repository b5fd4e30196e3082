// Names of inherited descriptors (descriptor_names.h) and the targets that
// are written as they stand rather than replaced.
#include "platform/files/descriptor_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/files/host_file_access.h"
#include "platform/names/host_dos_files.h"

namespace {

// A descriptor number of plain digits, nothing after it.
int number_after(const std::string& path, const std::string& prefix) {
  if (path.compare(0, prefix.size(), prefix) != 0 || path.size() == prefix.size()) return -1;
  long value = 0;
  for (std::size_t i = prefix.size(); i < path.size(); ++i) {
    if (path[i] < '0' || path[i] > '9') return -1;
    value = value * 10 + (path[i] - '0');
    if (value > INT_MAX) return -1;
  }
  return static_cast<int>(value);
}

}  // namespace

int descriptor_named(const std::string& path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  const std::string own = "/proc/" + std::to_string(getpid()) + "/fd/";
  for (const char* prefix : {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"}) {
    const int fd = number_after(path, prefix);
    if (fd >= 0) return fd;
  }
  return number_after(path, own);
}

bool host_is_stream_target(const char* dos_name) {
  char path[PATH_MAX];
  if (!dos_name || !host_resolve_path(dos_name, path, sizeof path)) return false;
  if (descriptor_named(path) >= 0) return true;
  struct stat st;
  return stat(path, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}
