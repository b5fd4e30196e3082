// A fresh name for the user's version of a file that another program changed:
// the same name with a number before the extension, so that both versions
// sit side by side and neither is lost.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host.h"

namespace {

constexpr int kMaxNumber = 9999;

bool is_separator(char c) { return c == '/' || c == '\\'; }

// Creates `stem`-n`extension` for the first n that is free. A directory that
// cannot take the file ends the search at once.
bool create_first_free(const std::string& stem, const std::string& extension, char* out, std::size_t out_size) {
  for (int n = 1; n <= kMaxNumber; ++n) {
    const std::string name = stem + "-" + std::to_string(n) + extension;
    char path[4096];
    if (!host_resolve_path(name.c_str(), path, sizeof path)) return false;
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    close(fd);
    if (name.size() >= out_size) {
      unlink(path);
      return false;
    }
    std::memcpy(out, name.c_str(), name.size() + 1);
    return true;
  }
  return false;
}

}  // namespace

bool host_create_numbered(const char* dos_name, char* out, std::size_t out_size) {
  if (!dos_name || !*dos_name || !out || out_size == 0) return false;
  const std::string name = dos_name;
  std::size_t base = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (is_separator(name[i]) || (name[i] == ':' && base == 0)) base = i + 1;
  }
  const std::size_t dot = name.rfind('.');
  const std::size_t cut = dot != std::string::npos && dot > base ? dot : name.size();
  const std::string extension = name.substr(cut);
  if (create_first_free(name.substr(0, cut), extension, out, out_size)) return true;

  const char* home = host_getenv("HOME");
  if (!home || !*home) return false;
  std::string in_home = host_name_from_host(home);  // the host's spelling to the program's
  if (!is_separator(in_home.back())) in_home += '/';
  in_home += name.substr(base, cut - base);
  return create_first_free(in_home, extension, out, out_size);
}
