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

#include "platform/names/host_dos_files.h"
#include "platform/names/host_letter_case.h"
#include "platform/names/host_names.h"

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// How closely a directory entry matches a component the program gave (both
// in code page 437): the lower, the better.
enum Closeness { SAME_TEXT, ASCII_CASE, NATIONAL_CASE, NO_MATCH };

Closeness closeness(const std::string& entry, const std::string& wanted) {
  if (entry.size() != wanted.size()) return NO_MATCH;
  if (entry == wanted) return SAME_TEXT;
  Closeness result = ASCII_CASE;
  for (std::size_t i = 0; i < entry.size(); ++i) {
    const char a = entry[i], b = wanted[i];
    if (ascii_upper(a) == ascii_upper(b)) continue;
    if (host_char_upcase(static_cast<uint8_t>(a)) != host_char_upcase(static_cast<uint8_t>(b))) return NO_MATCH;
    result = NATIONAL_CASE;
  }
  return result;
}

void append_component(std::string& path, const std::string& component) {
  if (!path.empty() && path.back() != '/') path += '/';
  path += component;
}

// The latest refusal, for the program's message.
std::string refusal;

// A host name for a message, its control bytes shown as '?' (a planted name
// must not reach a terminal as an escape sequence).
std::string without_controls(std::string name) {
  for (char& c : name) {
    if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return name;
}

std::string shown(const std::string& host_name) { return "\"" + without_controls(host_name) + "\""; }

// The entry of `directory` that `component` names in another spelling: the
// same code page 437 text, then one that differs only in ASCII case, then in
// the case of national letters; among equals the first in code page 437 order,
// so the choice does not depend on the order the directory lists them in.
bool find_case_variant(const std::string& directory, const std::string& component, std::string& found, Closeness& how) {
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return false;
  how = NO_MATCH;
  std::string found_dos;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string dos = host_name_to_dos(name);
    const Closeness c = closeness(dos, component);
    if (c == NO_MATCH || c > how) continue;
    if (c == how && !host_name_before(dos, found_dos) && !(dos == found_dos && host_name_before(name, found))) {
      continue;
    }
    how = c;
    found = name;
    found_dos = dos;
  }
  closedir(dir);
  return how != NO_MATCH;
}

// Others than the user may plant names in a directory that the group or the
// world may write, or that belongs to another user (root is trusted).
bool others_can_write(const struct stat& dir) {
  return (dir.st_mode & (S_IWGRP | S_IWOTH)) != 0 || (dir.st_uid != geteuid() && dir.st_uid != 0);
}

// A name found only in another spelling (case, encoding, substitutes) is
// taken when it is a regular file or a directory, and not one that another
// user could have planted; otherwise the
// name is refused, so that nothing is written through a planted link or into
// a planted file, and no new file appears beside it either.
bool case_variant_safe(const std::string& directory, const std::string& path, const std::string& component) {
  struct stat st, dir;
  if (lstat(path.c_str(), &st) != 0) return false;
  const char* why = nullptr;
  if (S_ISLNK(st.st_mode)) {
    why = "is a symbolic link";
  } else if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    why = "is no regular file or directory";
  } else if (st.st_uid != geteuid() && st.st_uid != 0 && stat(directory.empty() ? "." : directory.c_str(), &dir) == 0 &&
             others_can_write(dir)) {
    why = "belongs to another user in a directory others can write";
  }
  if (!why) return true;
  refusal = shown(host_name_from_dos(component)) + " is refused: " + shown(path) +
            ", which it names in another case or spelling, " + why;
  return false;
}

// Drops the last component of a host path built here ("a/b" -> "a").
void pop_component(std::string& path, std::size_t floor) {
  std::size_t end = path.size();
  while (end > floor && path[end - 1] == '/') --end;
  while (end > floor && path[end - 1] != '/') --end;
  path.resize(end);
}

bool resolve(const char* dos_name, std::string& host, bool* volume_root) {
  refusal.clear();
  if (volume_root) *volume_root = false;
  const char* rest = dos_name;
  std::string path;
  const char* colon = nullptr;
  for (const char* p = dos_name; *p && !is_separator(*p); ++p) {
    if (*p == ':') {
      colon = p;
      break;
    }
  }
  bool in_volume = false;
  if (colon) {
    const std::string volume(dos_name, colon);
    const char* directory = colon == dos_name ? nullptr : host_volume_directory(volume.c_str());
    if (directory && *directory) {
      path = directory;
      rest = colon + 1;  // "SYS:MAIL" and "SYS:\MAIL" both start at the volume's root
      in_volume = true;
    } else {
      // A host name such as "old:2020.adr": no volume, but a file of that
      // exact name. A drive letter stays a drive that is not there.
      struct stat st;
      const std::string first(dos_name, std::strcspn(dos_name, "\\/"));
      if (volume.size() < 2 || lstat(host_name_from_dos(first).c_str(), &st) != 0) {
        errno = ENOENT;
        return false;
      }
    }
  }
  if (!in_volume && is_separator(*dos_name)) path = "/";
  // Inside a volume, "." and ".." are resolved on the text, and ".." at the
  // volume's root is refused like a missing directory: nothing above the
  // directory that stands for the volume is reachable.
  const std::size_t floor = path.size();
  int depth = 0;

  bool missing = false;  // once a component is missing, the rest is kept as given
  const char* p = rest;
  while (*p) {
    while (is_separator(*p)) ++p;
    if (!*p) break;
    const char* end = p;
    while (*end && !is_separator(*end)) ++end;
    const std::string component(p, end);
    p = end;

    if (in_volume && (component == "." || component == "..")) {
      if (component == ".") continue;
      if (depth == 0) {
        refusal = shown(host_name_from_dos(dos_name)) + " is refused: it leads out of its volume";
        errno = ENOENT;
        return false;
      }
      pop_component(path, floor);
      --depth;
      missing = false;
      continue;
    }
    ++depth;
    const std::string spelled = host_name_from_dos(component);
    if (missing || component == "." || component == "..") {
      append_component(path, spelled);
      continue;
    }
    std::string candidate = path;
    append_component(candidate, spelled);
    // A name the user gave in the host's spelling, with characters code
    // page 437 lacks, is that very name, whether or not it exists yet.
    std::string given_name;
    bool given = false;
    if (spelled != component || component.find(HOST_NAME_SUBSTITUTE) != std::string::npos) {
      if (host_name_recall(path, component, given_name, &given) && given) {
        append_component(path, given_name);
        struct stat given_st;
        if (lstat(path.c_str(), &given_st) != 0) missing = true;
        continue;
      }
    }
    struct stat st;
    if (lstat(candidate.c_str(), &st) == 0) {
      path = candidate;  // the exact name wins
      continue;
    }
    // Another spelling: a name as a listing showed it (with substitutes),
    // or the same text in another case or another encoding.
    std::string variant;
    Closeness how;
    if (host_name_recall(path, component, variant) || find_case_variant(path, component, variant, how)) {
      std::string found = path;
      append_component(found, variant);
      if (!case_variant_safe(path, found, component)) {
        errno = EPERM;
        return false;
      }
      path = found;
    } else {
      path = candidate;
      missing = true;
    }
  }
  if (volume_root) *volume_root = in_volume && depth == 0;
  if (path.empty()) path.assign(1, '.');  // not = ".": g++ 12 warns falsely (restrict) at -O3
  const std::size_t length = std::strlen(dos_name);
  if (length > 0 && is_separator(dos_name[length - 1]) && path.back() != '/') path += '/';
  host = path;
  return true;
}

bool resolve_stat(const char* dos_name, struct stat* st) {
  std::string path;
  return dos_name && resolve(dos_name, path, nullptr) && stat(path.c_str(), st) == 0;
}

}  // namespace

bool host_resolve_name(const char* dos_name, std::string& host, bool* volume_root) {
  return dos_name && resolve(dos_name, host, volume_root);
}

std::string host_name_from_host(const char* host_name) {
  if (!host_name) return {};
  bool substituted = false;
  std::string dos = host_name_to_dos(host_name, &substituted);
  if (!substituted) return dos;
  // The code page lacks some of its characters: each component that shows
  // substitutes is remembered, so that the name opens (or creates) the file
  // exactly as the host spells it.
  const std::string host = host_name;
  std::string directory = !host.empty() && host[0] == '/' ? "/" : "";
  for (std::size_t at = 0; at < host.size();) {
    std::size_t end = host.find('/', at);
    if (end == std::string::npos) end = host.size();
    const std::string component = host.substr(at, end - at);
    at = end + 1;
    if (component.empty()) continue;
    bool component_substituted = false;
    const std::string component_dos = host_name_to_dos(component, &component_substituted);
    if (component_substituted) host_name_remember(directory, component_dos, component, true);
    append_component(directory, component);
  }
  return dos;
}

std::string host_name_for_message(const char* dos_name) {
  return dos_name ? without_controls(host_name_from_dos(dos_name)) : std::string();
}

const char* host_name_refusal() { return refusal.empty() ? nullptr : refusal.c_str(); }

const char* host_volume_directory(const char* name) {
  if (!name || !*name) return nullptr;
  std::string variable = "NETWARE_VOLUME_";
  for (const char* p = name; *p; ++p) variable += ascii_upper(*p);
  return std::getenv(variable.c_str());
}

bool host_resolve_path(const char* dos_name, char* out, std::size_t out_size) {
  std::string path;
  if (!dos_name || !out || out_size == 0 || !resolve(dos_name, path, nullptr)) return false;
  if (path.size() >= out_size) return false;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return true;
}

std::FILE* host_fopen(const char* dos_name, const char* mode) {
  std::string path;
  if (!dos_name || !mode || !resolve(dos_name, path, nullptr)) return nullptr;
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
  if (!from || !to || !resolve(from, from_path, nullptr) || !resolve(to, to_path, nullptr)) return false;
  return std::rename(from_path.c_str(), to_path.c_str()) == 0;
}

bool host_remove(const char* dos_name) {
  std::string path;
  if (!dos_name || !resolve(dos_name, path, nullptr)) return false;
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
