// Removing a file that may sit on a file server's share: the lock file, the
// journal and the temporary file of a save must not stay behind where every
// client of the server would see them.
#include "platform/files/shared_unlink.h"

#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kTries = 20;
constexpr useconds_t kWaitUs = 100'000;

}  // namespace

bool host_unlink_shared(const std::string& path, int fd) {
  // Removed while still open where the server allows it: a lock or a journal
  // stays held until its name is gone.
  if (unlink(path.c_str()) == 0 || errno == ENOENT) {
    if (fd >= 0) close(fd);
    return true;
  }
  if (fd >= 0) close(fd);
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (errno != EIO && errno != EBUSY) return false;
    usleep(kWaitUs);
    if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  }
  return false;
}
