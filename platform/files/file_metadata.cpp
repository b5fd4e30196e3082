// Copying a file's owner, permissions, extended attributes and ACL onto its
// replacement, and checking that they took.
#include "platform/files/file_metadata.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The access ACL is an extended attribute too; it goes last.
constexpr char kAccessAcl[] = "system.posix_acl_access";

bool starts_with(const std::string& name, const char* prefix) {
  return name.compare(0, std::strlen(prefix), prefix) == 0;
}

// Copied when the kernel lets us; a label or a trusted attribute the user
// may not set does not stop the save.
bool optional_attribute(const std::string& name) {
  return starts_with(name, "security.") || starts_with(name, "trusted.");
}

// The names of the attributes, from a path (l*) or from a descriptor (f*).
std::vector<std::string> split_names(const std::vector<char>& list, ssize_t length) {
  std::vector<std::string> names;
  for (ssize_t at = 0; at < length;) {
    const std::string name(&list[static_cast<std::size_t>(at)]);
    at += static_cast<ssize_t>(name.size()) + 1;
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

bool not_supported(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

// The listing of a path's or a descriptor's attributes: names, or the errno
// of the listing (0 when listed).
int list_names(const char* path, int fd, std::vector<std::string>* names) {
  names->clear();
  for (;;) {
    const ssize_t size = path ? llistxattr(path, nullptr, 0) : flistxattr(fd, nullptr, 0);
    if (size < 0) return errno;
    std::vector<char> list(static_cast<std::size_t>(size) + 1);
    const ssize_t got = path ? llistxattr(path, list.data(), list.size()) : flistxattr(fd, list.data(), list.size());
    if (got < 0 && errno == ERANGE) continue;  // grew meanwhile
    if (got < 0) return errno;
    *names = split_names(list, got);
    return 0;
  }
}

// A FUSE client of SMB (smbnetfs) loses its connection to the server at an
// attribute call and answers EIO to everything for a few seconds after;
// the save goes on once the target answers again.
constexpr int kAnswerTries = 60;
constexpr useconds_t kAnswerWaitUs = 100'000;

void wait_for_answers(const char* target) {
  struct stat st;
  for (int attempt = 0; attempt < kAnswerTries; ++attempt) {
    if (lstat(target, &st) == 0 || errno != EIO) return;
    usleep(kAnswerWaitUs);
  }
}

// Both listings, with what each error means (file_metadata.h).
bool both_names(const char* target, int fd, std::vector<std::string>* wanted, std::vector<std::string>* inherited,
                bool* failed) {
  const int target_error = list_names(target, -1, wanted);
  const int fd_error = list_names(nullptr, fd, inherited);
  if (target_error == 0 && fd_error == 0) return true;
  if (not_supported(target_error) && (fd_error == 0 || not_supported(fd_error))) return true;  // none there
  if (target_error == 0 && not_supported(fd_error)) {
    if (!wanted->empty()) {
      errno = ENOTSUP;  // the old file has some and the new one can take none: rewrite in place
      return false;
    }
    return true;
  }
  if (target_error == EIO && fd_error == EIO) {
    std::vector<char> acl(64);
    const bool no_acl = lgetxattr(target, "system.posix_acl_access", acl.data(), acl.size()) < 0 &&
                        (not_supported(errno) || errno == ENODATA || errno == EIO);
    if (no_acl) {
      wanted->clear();
      inherited->clear();
      wait_for_answers(target);
      return true;
    }
  }
  *failed = target_error == EIO || fd_error == EIO;
  errno = target_error ? target_error : fd_error;
  return false;
}

bool path_value(const char* path, const std::string& name, std::vector<char>* value) {
  for (;;) {
    const ssize_t size = lgetxattr(path, name.c_str(), nullptr, 0);
    if (size < 0) return false;
    value->resize(static_cast<std::size_t>(size));
    const ssize_t got = lgetxattr(path, name.c_str(), value->data(), value->size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0) return false;
    value->resize(static_cast<std::size_t>(got));
    return true;
  }
}

bool fd_value_equals(int fd, const std::string& name, const std::vector<char>& value) {
  std::vector<char> got(value.size() + 1);
  const ssize_t size = fgetxattr(fd, name.c_str(), got.data(), got.size());
  return size >= 0 && static_cast<std::size_t>(size) == value.size() &&
         std::memcmp(got.data(), value.data(), value.size()) == 0;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names) {
    if (n == name) return true;
  }
  return false;
}

}  // namespace

bool file_metadata_copy(const char* target, const struct stat& target_stat, int fd, bool* failed) {
  *failed = false;
  std::vector<std::string> wanted;
  std::vector<std::string> inherited;
  if (!both_names(target, fd, &wanted, &inherited, failed)) return false;
  // A default ACL of the directory (or a label) gave the new file what the
  // old one does not have.
  for (const std::string& name : inherited) {
    if (contains(wanted, name)) continue;
    if (fremovexattr(fd, name.c_str()) != 0 && !optional_attribute(name)) return false;
  }

  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  if ((st.st_uid != target_stat.st_uid || st.st_gid != target_stat.st_gid) &&
      fchown(fd, target_stat.st_uid, target_stat.st_gid) != 0) {
    return false;
  }
  // After fchown, which clears the set-ID bits.
  if (fchmod(fd, target_stat.st_mode & 07777) != 0) return false;

  std::vector<char> acl;
  bool has_acl = false;
  for (const std::string& name : wanted) {
    std::vector<char> value;
    if (!path_value(target, name, &value)) {
      if (errno == ENODATA) continue;  // removed meanwhile
      return false;
    }
    if (name == kAccessAcl) {
      acl = value;
      has_acl = true;
      continue;
    }
    if (fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) {
      if (optional_attribute(name)) continue;
      return false;
    }
    if (!fd_value_equals(fd, name, value)) {
      errno = EPERM;
      return false;
    }
  }
  if (has_acl) {
    if (fsetxattr(fd, kAccessAcl, acl.data(), acl.size(), 0) != 0) return false;
    if (!fd_value_equals(fd, kAccessAcl, acl)) {
      errno = EPERM;
      return false;
    }
  }

  // Check that what must be kept took: an owner or a mode that a file
  // system maps or squashes (root on NFS) would change hands silently.
  if (fstat(fd, &st) != 0) return false;
  if (st.st_uid != target_stat.st_uid || st.st_gid != target_stat.st_gid ||
      (st.st_mode & 07777) != (target_stat.st_mode & 07777)) {
    errno = EPERM;
    return false;
  }
  return true;
}
