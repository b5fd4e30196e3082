// The lock an editor holds on the file it edits, so that a second editor on
// the same file (here or on another machine) is told instead of writing over
// the first one's work.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/files/host_sharing.h"
#include "platform/names/host_dos_files.h"

namespace {

// One byte far beyond the end of any file: a server that enforces byte-range
// locks (SMB) then never refuses a reader the file's real bytes.
constexpr off_t kLockStart = static_cast<off_t>(INT64_MAX - 1);
constexpr off_t kLockLength = 1;
// How often a file renamed in under the lock is followed before giving up.
constexpr int kAttempts = 8;

struct flock lock_range(short type) {
  struct flock range = {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = kLockStart;
  range.l_len = kLockLength;
  range.l_pid = 0;  // open-file-description locks require 0
  return range;
}

bool same_file(int fd, const char* path) {
  struct stat held, named;
  return fstat(fd, &held) == 0 && stat(path, &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

HostLockResult host_lock_take(const char* dos_name, HostFileLock* lock) {
  host_lock_release(lock);
  char path[4096];
  if (!dos_name || !host_resolve_path(dos_name, path, sizeof path)) return HOST_LOCK_NO_FILE;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // Non-blocking: a FIFO put in the book's place must not hang the open.
    const int fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      if (errno == ENOENT) return HOST_LOCK_NO_FILE;
      if (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY) return HOST_LOCK_READ_ONLY;
      return HOST_LOCK_UNSUPPORTED;
    }
    struct flock range = lock_range(F_WRLCK);
    if (fcntl(fd, F_OFD_SETLK, &range) != 0) {
      const int error = errno;
      close(fd);
      if (error == EAGAIN || error == EACCES) return HOST_LOCK_BUSY;
      return HOST_LOCK_UNSUPPORTED;  // ENOLCK, EINVAL: a file system without locks
    }
    if (same_file(fd, path)) {
      lock->fd = fd;
      return HOST_LOCK_TAKEN;
    }
    close(fd);  // locked a file that is no longer the book: lock the new one
  }
  return HOST_LOCK_UNSUPPORTED;
}

void host_lock_release(HostFileLock* lock) {
  if (!lock || lock->fd < 0) return;
  close(lock->fd);  // the lock belongs to this descriptor's file description alone
  lock->fd = -1;
}

bool host_file_locked(const char* dos_name) {
  char path[4096];
  if (!dos_name || !host_resolve_path(dos_name, path, sizeof path)) return false;
  // The lock file tells of editors on other clients of a file server, and
  // of a book that is being made and does not exist yet.
  if (host_lock_file_owner(dos_name, nullptr)) return true;
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  // Asking needs no write access: whoever may read the book may learn that
  // it is being edited.
  struct flock range = lock_range(F_WRLCK);
  const bool locked = fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
  close(fd);
  return locked;
}
