// The self-pipe of the signal handlers (wake_pipe.h).
#include "platform/process/wake_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace {

// Set once before any handler can use them, read by the handlers.
volatile std::sig_atomic_t read_end = -1;
volatile std::sig_atomic_t write_end = -1;

}  // namespace

bool wake_pipe_open() {
  if (write_end >= 0) return true;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  read_end = ends[0];
  write_end = ends[1];
  return true;
}

int wake_pipe_fd() { return read_end; }

void wake_pipe_signal() {
  const int fd = write_end;
  if (fd < 0) return;
  const char byte = 0;
  const ssize_t ignored = write(fd, &byte, 1);
  (void)ignored;
}

void wake_pipe_drain() {
  const int fd = read_end;
  if (fd < 0) return;
  char buffer[64];
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
}
