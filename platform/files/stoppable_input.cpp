// Input streams for a program that gives its work up at a stop (booklift):
// every read first waits in poll on its descriptor beside the signal
// handlers' self-pipe, so a stop request ends a wait on a pipe, a FIFO, a
// terminal or a socket at once, whenever it lands; a regular file is always
// ready, so there the request is seen at the next block.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>

#include "platform/files/host_file_access.h"
#include "platform/names/host_dos_files.h"
#include "platform/process/host_process.h"
#include "platform/process/wake_pipe.h"

namespace {

constexpr std::size_t kBufferBytes = 1 << 20;

struct Input {
  int fd = -1;
  bool owned = false;  // opened here, closed with the stream
  // stdio takes a buffer's size only with the buffer itself.
  std::unique_ptr<char[]> buffer = std::make_unique<char[]>(kBufferBytes);
};

ssize_t input_read(void* cookie, char* data, std::size_t size) {
  const Input& input = *static_cast<Input*>(cookie);
  for (;;) {
    if (host_stop_pending()) {
      errno = EINTR;
      return -1;
    }
    struct pollfd fds[2] = {{input.fd, POLLIN, 0}, {wake_pipe_fd(), POLLIN, 0}};
    const int ready = poll(fds, 2, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (fds[1].revents) wake_pipe_drain();
    if (!fds[0].revents) continue;
    const ssize_t got = read(input.fd, data, size);
    // A FIFO opened here does not block; a wakeup without bytes waits again.
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return got;
  }
}

int input_seek(void* cookie, off64_t* offset, int whence) {
  const off_t at = lseek(static_cast<Input*>(cookie)->fd, static_cast<off_t>(*offset), whence);
  if (at < 0) return -1;
  *offset = at;
  return 0;
}

int input_close(void* cookie) {
  auto* input = static_cast<Input*>(cookie);
  const int status = input->owned ? close(input->fd) : 0;
  delete input;
  return status;
}

std::FILE* stream_on(int fd, bool owned) {
  (void)wake_pipe_open();  // a request noted before it exists is still seen first
  auto* input = new Input;
  input->fd = fd;
  input->owned = owned;
  std::FILE* file = fopencookie(input, "rb", cookie_io_functions_t{input_read, nullptr, input_seek, input_close});
  if (!file) {
    const int error = errno;
    if (owned) close(fd);
    delete input;
    errno = error;
    return nullptr;
  }
  // Few large reads, as from a plain file: each one costs a poll too.
  std::setvbuf(file, input->buffer.get(), _IOFBF, kBufferBytes);
  return file;
}

}  // namespace

std::FILE* host_fopen_stoppable(const char* dos_name) {
  char path[PATH_MAX];
  if (!dos_name || !host_resolve_path(dos_name, path, sizeof path)) return nullptr;
  // Without O_NONBLOCK, opening a FIFO would wait for its writer where no
  // stop can end the wait; poll waits for the writer's first bytes instead.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {  // as host_fopen refuses it
    close(fd);
    errno = EISDIR;
    return nullptr;
  }
  return stream_on(fd, true);
}

std::FILE* host_stdin_stoppable() { return stream_on(0, false); }
