// Whether a name could be a file at all: the directory that would hold it
// must exist. A mistyped directory would otherwise open as a new, empty file
// whose first save fails.
#include <sys/stat.h>

#include <string>

#include "platform/files/host_file_access.h"
#include "platform/names/host_dos_files.h"

bool host_directory_of_exists(const char* dos_name) {
  char path[4096];
  if (!dos_name || !host_resolve_path(dos_name, path, sizeof path)) return false;
  std::string directory = path;
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  const std::size_t slash = directory.rfind('/');
  if (slash == std::string::npos) return true;  // the current directory
  directory.resize(slash == 0 ? 1 : slash);
  struct stat st;
  return stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
