// Replacing a file so that a failed write never costs the old contents: the
// new file is written beside the old one and renamed over it at the end.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host.h"

namespace {

bool copy_path(const std::string& path, char* out, std::size_t size) {
  if (path.size() >= size) return false;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return true;
}

// Creates a new file with a hidden name in the target's directory. Hidden, so
// that a directory listing never offers a half-written file.
int create_temp_beside(const std::string& target, std::string& temp, mode_t mode) {
  static unsigned counter = 0;
  const std::size_t slash = target.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%ld.%u.tmp", static_cast<long>(getpid()), counter++);
    temp = directory + ".~" + base + suffix;
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void reset(HostReplace* replace) {
  replace->file = nullptr;
  replace->direct = false;
  replace->target[0] = '\0';
  replace->temp[0] = '\0';
}

}  // namespace

bool host_replace_open(const char* dos_name, HostReplace* replace) {
  if (!replace) return false;
  reset(replace);
  char resolved[sizeof replace->target];
  if (!dos_name || !host_resolve_path(dos_name, resolved, sizeof resolved)) return false;
  std::string target = resolved;

  struct stat link_st;
  if (lstat(target.c_str(), &link_st) == 0 && S_ISLNK(link_st.st_mode)) {
    // Replace the file the link points to and keep the link.
    char real[PATH_MAX];
    if (realpath(target.c_str(), real)) target = real;
  }

  struct stat st;
  const bool exists = stat(target.c_str(), &st) == 0;
  if (!copy_path(target, replace->target, sizeof replace->target)) return false;

  if (exists && !S_ISREG(st.st_mode)) {
    replace->direct = true;
    replace->file = std::fopen(target.c_str(), "wb");
    if (!replace->file) {
      reset(replace);
      return false;
    }
    return true;
  }

  // A file the user may not write stays protected, as it would be from an
  // ordinary open for writing; the rename alone would not ask.
  if (exists && access(target.c_str(), W_OK) != 0) {
    reset(replace);
    return false;
  }

  std::string temp;
  // A new file gets what fopen would give it (0666 less the umask); a
  // replacement keeps the permission bits of the file it replaces.
  const int fd = create_temp_beside(target, temp, exists ? (st.st_mode & 07777) : 0666);
  if (fd < 0) {
    reset(replace);
    return false;
  }
  if (exists) (void)fchmod(fd, st.st_mode & 07777);  // the umask must not narrow them
  if (!copy_path(temp, replace->temp, sizeof replace->temp)) {
    close(fd);
    unlink(temp.c_str());
    reset(replace);
    return false;
  }
  replace->file = fdopen(fd, "wb");
  if (!replace->file) {
    close(fd);
    unlink(temp.c_str());
    reset(replace);
    return false;
  }
  return true;
}

bool host_replace_commit(HostReplace* replace) {
  if (!replace || !replace->file) return false;
  std::FILE* file = replace->file;
  replace->file = nullptr;
  bool ok = !std::ferror(file) && std::fflush(file) == 0;
  // A pipe or a terminal cannot be synced (EINVAL, ENOTSUP); only the write
  // errors count there.
  if (ok && fsync(fileno(file)) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EROFS) ok = false;
  if (std::fclose(file) != 0) ok = false;
  if (replace->direct) {
    reset(replace);
    return ok;
  }
  if (ok && std::rename(replace->temp, replace->target) != 0) ok = false;
  if (!ok) unlink(replace->temp);
  reset(replace);
  return ok;
}

void host_replace_abort(HostReplace* replace) {
  if (!replace) return;
  if (replace->file) std::fclose(replace->file);
  if (!replace->direct && replace->temp[0]) unlink(replace->temp);
  reset(replace);
}
