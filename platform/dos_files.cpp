// File names as DOS gives them, mapped onto the host's file system.
//
// DOS programs write "\" between directories, never mind the case of a name
// and reach NetWare volumes as "SYS:MAIL/...". The host is case-sensitive and
// knows only "/", so every name goes through host_resolve_path first.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host.h"

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool equal_ignoring_case(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (ascii_upper(*a) != ascii_upper(*b)) return false;
  }
  return *a == *b;
}

void append_component(std::string& path, const std::string& component) {
  if (!path.empty() && path.back() != '/') path += '/';
  path += component;
}

// The entry of `directory` whose name equals `component` but for case. With
// several such entries the one first in byte order is taken, so the choice
// does not depend on the order the directory happens to list them in.
bool find_case_variant(const std::string& directory, const std::string& component, std::string& found) {
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return false;
  bool any = false;
  while (const dirent* entry = readdir(dir)) {
    if (!equal_ignoring_case(entry->d_name, component.c_str())) continue;
    if (!any || std::strcmp(entry->d_name, found.c_str()) < 0) found = entry->d_name;
    any = true;
  }
  closedir(dir);
  return any;
}

bool resolve(const char* dos_name, std::string& host) {
  const char* rest = dos_name;
  std::string path;
  const char* colon = nullptr;
  for (const char* p = dos_name; *p && !is_separator(*p); ++p) {
    if (*p == ':') {
      colon = p;
      break;
    }
  }
  if (colon) {
    if (colon == dos_name) return false;
    const std::string volume(dos_name, colon);
    const char* directory = host_volume_directory(volume.c_str());
    if (!directory || !*directory) return false;  // like a drive that is not there
    path = directory;
    rest = colon + 1;  // "SYS:MAIL" and "SYS:\MAIL" both start at the volume's root
  } else if (is_separator(*dos_name)) {
    path = "/";
  }

  bool missing = false;  // once a component is missing, the rest is kept as given
  const char* p = rest;
  while (*p) {
    while (is_separator(*p)) ++p;
    if (!*p) break;
    const char* end = p;
    while (*end && !is_separator(*end)) ++end;
    const std::string component(p, end);
    p = end;

    if (missing || component == "." || component == "..") {
      append_component(path, component);
      continue;
    }
    std::string candidate = path;
    append_component(candidate, component);
    struct stat st;
    if (lstat(candidate.c_str(), &st) == 0) {
      path = candidate;  // the exact name wins
      continue;
    }
    std::string variant;
    if (find_case_variant(path, component, variant)) {
      append_component(path, variant);
    } else {
      path = candidate;
      missing = true;
    }
  }
  if (path.empty()) path.assign(1, '.');  // not = ".": g++ 12 warns falsely (restrict) at -O3
  const std::size_t length = std::strlen(dos_name);
  if (length > 0 && is_separator(dos_name[length - 1]) && path.back() != '/') path += '/';
  host = path;
  return true;
}

bool resolve_stat(const char* dos_name, struct stat* st) {
  std::string path;
  return dos_name && resolve(dos_name, path) && stat(path.c_str(), st) == 0;
}

}  // namespace

const char* host_volume_directory(const char* name) {
  if (!name || !*name) return nullptr;
  std::string variable = "NETWARE_VOLUME_";
  for (const char* p = name; *p; ++p) variable += ascii_upper(*p);
  return std::getenv(variable.c_str());
}

bool host_resolve_path(const char* dos_name, char* out, std::size_t out_size) {
  std::string path;
  if (!dos_name || !out || out_size == 0 || !resolve(dos_name, path)) return false;
  if (path.size() >= out_size) return false;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return true;
}

std::FILE* host_fopen(const char* dos_name, const char* mode) {
  std::string path;
  if (!dos_name || !mode || !resolve(dos_name, path)) return nullptr;
  std::FILE* file = std::fopen(path.c_str(), mode);
  if (!file) return nullptr;
  // DOS opens no directory as a file; the host would, and then fail every read.
  struct stat st;
  if (fstat(fileno(file), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(file);
    errno = EISDIR;
    return nullptr;
  }
  return file;
}

bool host_rename(const char* from, const char* to) {
  std::string from_path, to_path;
  if (!from || !to || !resolve(from, from_path) || !resolve(to, to_path)) return false;
  return std::rename(from_path.c_str(), to_path.c_str()) == 0;
}

bool host_remove(const char* dos_name) {
  std::string path;
  if (!dos_name || !resolve(dos_name, path)) return false;
  return unlink(path.c_str()) == 0;  // files only, as DOS deletes them
}

bool host_is_regular_file(const char* dos_name) {
  struct stat st;
  return resolve_stat(dos_name, &st) && S_ISREG(st.st_mode);
}

bool host_exists(const char* dos_name) {
  struct stat st;
  return resolve_stat(dos_name, &st);
}

bool host_is_directory(const char* dos_name) {
  struct stat st;
  return resolve_stat(dos_name, &st) && S_ISDIR(st.st_mode);
}
