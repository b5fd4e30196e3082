// Telling whether a file is still the one that was read: another program
// (booklift, a second editor without the lock, a copy from elsewhere) may have
// replaced or rewritten it in the meantime.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace {

// A file modified this close to the moment it was looked at may be modified
// again within the same time stamp (coarse clocks of FAT and of network
// servers, clocks that differ between machines): then only its contents tell.
constexpr int64_t kRacyNs = 5'000'000'000;
constexpr std::size_t kChunk = 1 << 16;

int64_t to_ns(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

bool digest_of(const char* path, uint64_t* digest) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  std::vector<char> chunk(kChunk);
  uint64_t value = 0xcbf29ce484222325ull;
  bool ok = true;
  for (;;) {
    const ssize_t got = read(fd, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    const std::size_t h = std::hash<std::string_view>{}(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    value = (value ^ h) * 0x100000001b3ull + static_cast<uint64_t>(got);
  }
  close(fd);
  *digest = value;
  return ok;
}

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
  if (digest && S_ISREG(st.st_mode)) stamp->digested = digest_of(path, &stamp->digest);
  return true;
}

}  // namespace

HostFileStamp host_file_stamp(const char* dos_name) {
  HostFileStamp stamp;
  struct timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  if (!stamp_of(dos_name, &stamp, false) || !stamp.exists) return stamp;
  const int64_t age = to_ns(now) - stamp.mtime_ns;
  if (age < kRacyNs && age > -kRacyNs) stamp_of(dos_name, &stamp, true);
  return stamp;
}

bool host_file_changed(const char* dos_name, const HostFileStamp& stamp) {
  HostFileStamp now;
  if (!stamp_of(dos_name, &now, stamp.digested)) return true;  // cannot tell: ask
  if (now.exists != stamp.exists) return true;
  if (!now.exists) return false;
  if (now.device != stamp.device || now.inode != stamp.inode || now.size != stamp.size ||
      now.mtime_ns != stamp.mtime_ns) {
    return true;
  }
  return stamp.digested && (!now.digested || now.digest != stamp.digest);
}
