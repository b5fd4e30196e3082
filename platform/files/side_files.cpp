// The names of the files kept beside a book or a layout for its sake.
#include "platform/files/side_files.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/names/host_dos_files.h"

namespace {

// Turns a name into a real path, and a real path into that of its lock or journal in the same
// directory. host_real_path follows the links; host_side_path takes such a path, asks the
// directory for its name limit and lets host_side_name fit the name to it. No state is kept
// between calls.
constexpr std::size_t kNameMaxUnknown = 255;

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool real_of(const std::string& path, std::string& out) {
  // On failure there is nothing to free, so realpath's errno reaches host_real_path, which tests
  // it for ENOENT.
  std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
  if (!real) return false;
  out = real.get();
  return true;
}

const char* suffix_of(HostSideKind kind) { return kind == HOST_SIDE_LOCK ? "lock" : "journal"; }

}  // namespace

uint64_t host_name_digest(std::string_view text) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : text) {
    // Without the cast, bytes from 0x80 up would be sign-extended where char is signed, changing
    // the digest and the names made from it.
    hash ^= static_cast<uint8_t>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

bool host_real_path(const char* dos_name, std::string& out) {
  char path[4096];
  if (!dos_name || !host_resolve_path(dos_name, path, sizeof path)) return false;
  if (real_of(path, out)) return true;
  if (errno != ENOENT) return false;
  // Not there yet: the directory's real path and the name as it will be made.
  const std::string given = path;
  std::string directory;
  if (!real_of(directory_of(given), directory)) return false;
  // The root is emptied so that "/" and "a" give "/a", not "//a".
  out = (directory == "/" ? "" : directory) + "/" + base_of(given);
  return true;
}

std::string host_side_name(const std::string& real, HostSideKind kind, std::size_t name_max) {
  const std::string base = base_of(real);
  std::string name = "." + base + ".corvane-" + suffix_of(kind);
  // At a limit of 255, a lock keeps the plain form for names up to 241 bytes, a journal up to 238.
  if (name.size() <= name_max) return name;
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(host_name_digest(base)));
  return std::string(".corvane-") + digest + "." + suffix_of(kind);
}

std::string host_side_path(const std::string& real, HostSideKind kind) {
  const std::string directory = directory_of(real);
  errno = 0;
  const long limit = pathconf(directory.c_str(), _PC_NAME_MAX);
  // pathconf returns -1 both on failure and for no limit.
  const std::size_t name_max = limit > 0 ? static_cast<std::size_t>(limit) : kNameMaxUnknown;
  return (directory == "/" ? "" : directory) + "/" + host_side_name(real, kind, name_max);
}
