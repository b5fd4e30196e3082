// Telling whether a file is still the one that was read: another program
// (booklift, a second editor without the lock, a copy from elsewhere, the
// same book through another client of its file server) may have replaced or
// rewritten it in the meantime.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/files/host_sharing.h"
#include "platform/names/host_dos_files.h"

namespace {

constexpr std::size_t kChunk = 1 << 16;

int64_t to_ns(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// Fills `chunk` as far as the file goes: a network file system may answer a
// read with fewer bytes, and the digest must not depend on how it did.
ssize_t read_chunk(int fd, std::vector<char>& chunk) {
  std::size_t have = 0;
  while (have < chunk.size()) {
    const ssize_t got = read(fd, chunk.data() + have, chunk.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(have);
}

// The contents' digest, the file opened anew (which makes the clients of
// network file systems fetch them from the server). False with errno set
// when it cannot be read.
bool digest_of(const char* path, uint64_t* digest) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  std::vector<char> chunk(kChunk);
  uint64_t value = 0xcbf29ce484222325ull;
  bool ok = true;
  for (;;) {
    const ssize_t got = read_chunk(fd, chunk);
    if (got < 0) ok = false;
    if (got <= 0) break;
    const std::size_t h = std::hash<std::string_view>{}(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    value = (value ^ h) * 0x100000001b3ull + static_cast<uint64_t>(got);
    if (static_cast<std::size_t>(got) < chunk.size()) break;
  }
  const int error = errno;
  close(fd);
  errno = error;
  *digest = value;
  return ok;
}

// False (errno set) when the file's state cannot be told.
bool stamp_of(const char* dos_name, HostFileStamp* stamp, bool digest) {
  *stamp = HostFileStamp{};
  char path[4096];
  if (!dos_name || !host_resolve_path(dos_name, path, sizeof path)) return false;
  struct stat st;
  if (stat(path, &st) != 0) return errno == ENOENT || errno == ENOTDIR;
  stamp->exists = true;
  stamp->device = st.st_dev;
  stamp->inode = st.st_ino;
  stamp->size = static_cast<uint64_t>(st.st_size);
  stamp->mtime_ns = to_ns(st.st_mtim);
  if (digest && S_ISREG(st.st_mode)) {
    stamp->digested = digest_of(path, &stamp->digest);
    if (!stamp->digested && host_error_unreachable(errno)) return false;
  }
  return true;
}

}  // namespace

bool host_error_unreachable(int error) {
  switch (error) {
    case ENOTCONN:
    case EIO:
    case ESTALE:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ECONNABORTED:
    case ECONNRESET:
    case ENETDOWN:
    case ENETUNREACH:
      return true;
    default:
      return false;
  }
}

HostFileStamp host_file_stamp(const char* dos_name) {
  HostFileStamp stamp;
  stamp_of(dos_name, &stamp, true);
  return stamp;
}

HostFileCheck host_file_check(const char* dos_name, const HostFileStamp& stamp, int* error) {
  if (error) *error = 0;
  HostFileStamp now;
  errno = 0;
  if (!stamp_of(dos_name, &now, false)) {
    const int why = errno;
    if (error) *error = why;
    return host_error_unreachable(why) ? HOST_FILE_UNREACHABLE : HOST_FILE_CHANGED;  // cannot tell: ask
  }
  if (now.exists != stamp.exists) return HOST_FILE_CHANGED;
  if (!now.exists) return HOST_FILE_SAME;
  if (now.device != stamp.device || now.inode != stamp.inode || now.size != stamp.size ||
      now.mtime_ns != stamp.mtime_ns) {
    return HOST_FILE_CHANGED;
  }
  // The stamp alike says little on a client that keeps a file's attributes
  // for a while: the contents, read anew, decide.
  if (!stamp.digested) return HOST_FILE_SAME;  // its contents could not be read then
  errno = 0;
  if (!stamp_of(dos_name, &now, true)) {
    const int why = errno;
    if (error) *error = why;
    return host_error_unreachable(why) ? HOST_FILE_UNREACHABLE : HOST_FILE_CHANGED;
  }
  if (!now.exists || !now.digested || now.digest != stamp.digest) return HOST_FILE_CHANGED;
  return HOST_FILE_SAME;
}

bool host_file_changed(const char* dos_name, const HostFileStamp& stamp) {
  return host_file_check(dos_name, stamp, nullptr) != HOST_FILE_SAME;
}
