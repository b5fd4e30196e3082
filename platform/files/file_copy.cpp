// A file's contents kept under a numbered name before a program replaces
// it, and the comparison that tells whether the copy was needed at all.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/files/fd_io.h"
#include "platform/files/host_file_access.h"
#include "platform/names/host_dos_files.h"
#include "platform/process/temp_files.h"

namespace {

constexpr std::size_t kBlock = 1 << 16;

int open_regular(const char* dos_name, struct stat* st) {
  char path[PATH_MAX];
  if (!host_resolve_path(dos_name, path, sizeof path)) return -1;
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

// Up to `size` bytes; fewer only at the end of the file.
ssize_t read_block(int fd, uint8_t* data, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = read(fd, data + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

}  // namespace

bool host_copy_numbered(const char* dos_name, char* out, std::size_t out_size) {
  struct stat st;
  const int from = open_regular(dos_name, &st);
  if (from < 0) return false;
  if (!host_create_numbered(dos_name, out, out_size)) {
    const int error = errno ? errno : EEXIST;
    close(from);
    errno = error;
    return false;
  }
  char path[PATH_MAX] = "";
  const int to = host_resolve_path(out, path, sizeof path) ? ::open(path, O_WRONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
  // Until it is whole, an ending signal takes the copy away with it.
  const int slot = to >= 0 ? temp_file_note(path) : -1;
  // The copy may be read by whom the book may be read, no more.
  bool ok = to >= 0 && fchmod(to, st.st_mode & 0777) == 0;
  std::vector<uint8_t> block(kBlock);
  while (ok) {
    const ssize_t got = read_block(from, block.data(), block.size());
    if (got < 0) ok = false;
    if (got <= 0) break;
    ok = host_write_whole(to, block.data(), static_cast<std::size_t>(got), -1);
  }
  if (ok) ok = fsync(to) == 0;
  const int error = errno;
  if (to >= 0 && close(to) != 0 && ok) ok = false;
  close(from);
  temp_file_forget(slot);
  if (!ok) {
    if (path[0] != '\0') unlink(path);
    errno = error ? error : EIO;
  }
  return ok;
}

bool host_same_contents(const char* dos_name, const char* other) {
  struct stat st_a;
  struct stat st_b;
  const int a = open_regular(dos_name, &st_a);
  if (a < 0) return false;
  const int b = open_regular(other, &st_b);
  bool same = b >= 0 && st_a.st_size == st_b.st_size;
  std::vector<uint8_t> block_a(kBlock);
  std::vector<uint8_t> block_b(kBlock);
  while (same) {
    const ssize_t got_a = read_block(a, block_a.data(), block_a.size());
    const ssize_t got_b = read_block(b, block_b.data(), block_b.size());
    same = got_a >= 0 && got_a == got_b &&
           std::memcmp(block_a.data(), block_b.data(), static_cast<std::size_t>(got_a)) == 0;
    if (got_a <= 0) break;
  }
  close(a);
  if (b >= 0) close(b);
  return same;
}
