// Whole writes on a descriptor, shared by every writer of the host layer
// (the replacement of a file, its journal, a kept copy).
#include "platform/files/fd_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/process/host_process.h"
#include "platform/process/stop_note.h"
#include "platform/process/wake_pipe.h"

namespace {

// For a program that gives its work up at a stop: false (EINTR) once a stop
// is noted, otherwise true when `fd` takes bytes. A pipe whose reader has
// stalled is waited for in poll beside the self-pipe, so the stop ends the
// wait wherever it lands.
bool writable_until_stop(int fd) {
  if (!stop_note_gives_up_waits()) return true;
  for (;;) {
    if (host_stop_pending()) {
      errno = EINTR;
      return false;
    }
    struct pollfd fds[2] = {{fd, POLLOUT, 0}, {wake_pipe_fd(), POLLIN, 0}};
    const int ready = poll(fds, 2, -1);
    if (ready < 0 && errno != EINTR) return true;  // the write tells what is wrong
    if (ready > 0 && fds[1].revents) wake_pipe_drain();
    if (ready > 0 && fds[0].revents && !host_stop_pending()) return true;
  }
}

}  // namespace

bool host_write_whole(int fd, const uint8_t* data, std::size_t size, int64_t offset) {
  while (size > 0) {
    if (offset < 0 && !writable_until_stop(fd)) return false;
    const ssize_t n = offset < 0 ? ::write(fd, data, size) : pwrite(fd, data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    if (offset >= 0) offset += n;
  }
  return true;
}
