// A fresh name for the user's version of a file that another program changed
// (or that could not be written): the same name with a number before the
// extension, so that both versions sit side by side and neither is lost.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files/host_file_access.h"
#include "platform/names/host_dos_files.h"
#include "platform/names/host_names.h"
#include "platform/process/host_process.h"

namespace {

constexpr int kMaxNumber = 9999;
constexpr long kNameMaxUnknown = 255;

bool is_separator(char c) { return c == '/' || c == '\\'; }

// The start of a UTF-8 character (not a continuation byte).
bool starts_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// `stem` cut to at most `room` bytes, at a character boundary.
std::string fitted(const std::string& stem, std::size_t room) {
  if (stem.size() <= room) return stem;
  std::size_t cut = room;
  while (cut > 0 && !starts_character(stem[cut])) --cut;
  return stem.substr(0, cut);
}

std::size_t name_max_of(const std::string& directory) {
  errno = 0;
  const long limit = pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
  return static_cast<std::size_t>(limit > 0 ? limit : kNameMaxUnknown);
}

// Creates STEM-n.EXT in the host directory `host_dir` (its DOS name starts
// with `dos_dir`), from the host's spelling of the base name, for the first n
// that is free; the stem is shortened where the name would pass the
// directory's name limit. A directory that cannot take the file ends the
// search at once.
bool create_first_free(const std::string& host_dir, const std::string& dos_dir, const std::string& host_base, char* out,
                       std::size_t out_size) {
  const std::size_t dot = host_base.rfind('.');
  const std::size_t cut = dot != std::string::npos && dot > 0 ? dot : host_base.size();
  const std::string stem = host_base.substr(0, cut);
  const std::string extension = host_base.substr(cut);
  std::size_t name_max = name_max_of(host_dir);
  for (int n = 1; n <= kMaxNumber; ++n) {
    const std::string suffix = "-" + std::to_string(n) + extension;
    if (suffix.size() >= name_max) return false;
    const std::string base = fitted(stem, name_max - suffix.size()) + suffix;
    const std::string path = (host_dir.empty() ? "" : host_dir == "/" ? "/" : host_dir + "/") + base;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      if (errno == ENAMETOOLONG && base.size() > suffix.size() + 1) {
        name_max = base.size() - 1;  // the limit told was too kind: shorter again
        --n;
        continue;
      }
      return false;
    }
    close(fd);
    // The program's name for it, which opens this very file again.
    bool substituted = false;
    const std::string dos_base = host_name_to_dos(base, &substituted);
    if (substituted) host_name_remember(host_dir, dos_base, base, true);
    const std::string name = dos_dir + dos_base;
    char again[4096];
    if (name.size() >= out_size || !host_resolve_path(name.c_str(), again, sizeof again) || path != again) {
      unlink(path.c_str());
      if (name.size() >= out_size) return false;
      continue;
    }
    std::memcpy(out, name.c_str(), name.size() + 1);
    return true;
  }
  return false;
}

// The DOS directory part of `dos_name`: up to its last separator, or its
// volume prefix with the colon.
std::string dos_directory_of(const std::string& name) {
  std::size_t base = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (is_separator(name[i]) || (name[i] == ':' && base == 0)) base = i + 1;
  }
  return name.substr(0, base);
}

bool in_home(const std::string& host_base, char* out, std::size_t out_size) {
  const char* home = host_getenv("HOME");
  if (!home || !*home) return false;
  std::string dos_home = host_name_from_host(home);  // the host's spelling to the program's
  if (!is_separator(dos_home.back())) dos_home += '/';
  char host_home[4096];
  if (!host_resolve_path(dos_home.c_str(), host_home, sizeof host_home)) return false;
  std::string directory = host_home;
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return create_first_free(directory, dos_home, host_base, out, out_size);
}

bool split(const char* dos_name, std::string* host_dir, std::string* host_base, std::string* dos_dir) {
  if (!dos_name || !*dos_name) return false;
  char path[4096];
  if (!host_resolve_path(dos_name, path, sizeof path)) return false;
  const std::string host = path;
  if (host.empty() || host.back() == '/') return false;
  *host_dir = host_name_directory(host);
  *host_base = host.substr(host.rfind('/') == std::string::npos ? 0 : host.rfind('/') + 1);
  *dos_dir = dos_directory_of(dos_name);
  return true;
}

}  // namespace

bool host_create_numbered(const char* dos_name, char* out, std::size_t out_size) {
  std::string host_dir, host_base, dos_dir;
  if (!out || out_size == 0 || !split(dos_name, &host_dir, &host_base, &dos_dir)) return false;
  if (create_first_free(host_dir, dos_dir, host_base, out, out_size)) return true;
  return in_home(host_base, out, out_size);
}

bool host_create_numbered_at_home(const char* dos_name, char* out, std::size_t out_size) {
  std::string host_dir, host_base, dos_dir;
  if (!out || out_size == 0) return false;
  if (!split(dos_name, &host_dir, &host_base, &dos_dir)) {
    // The server is gone: the name as given is all there is to go by.
    const std::string name = dos_name ? dos_name : "";
    const std::string base = name.substr(dos_directory_of(name).size());
    if (base.empty()) return false;
    host_base = host_name_from_dos(base);
  }
  return in_home(host_base, out, out_size);
}
