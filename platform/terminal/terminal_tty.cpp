// The controlling terminal: opened on first use, put into raw mode and the
// alternate screen, and put back on every way out: normal exit, host_exit,
// the interrupting signals and the fatal ones.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host.h"
#include "platform/signal_sets.h"
#include "platform/terminal/terminal.h"

namespace {

// Alternate screen, auto-wrap off (the bottom-right cell must not scroll),
// then the keyboard reports that tell Ctrl-Enter from Enter: xterm's
// modifyOtherKeys and the kitty protocol's first level. Terminals that know
// neither ignore them.
constexpr char kEnterScreen[] = "\x1b[?1049h\x1b[?7l";
constexpr char kEnterKeyboard[] = "\x1b[>4;1m\x1b[>1u";
// The way back, in reverse order; leaving the alternate screen restores the
// cursor and the attributes saved on entering it.
constexpr char kRestore[] = "\x1b[<u\x1b[>4m\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";
constexpr char kRestoreNoKeyboard[] = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";

// Everything a signal handler touches is set up before the handlers are
// installed and never changes afterwards, except the flags.
int tty_fd = -1;
int wake_pipe[2] = {-1, -1};
struct termios saved_termios;
bool keyboard_modes = false;
volatile std::sig_atomic_t modes_active = 0;  // raw mode and screen modes are on
volatile std::sig_atomic_t resize_noted = 0;
volatile std::sig_atomic_t continue_noted = 0;
volatile std::sig_atomic_t stop_noted = 0;
bool gone = false;


void wake() {
  if (wake_pipe[1] >= 0) {
    const char byte = 0;
    const ssize_t ignored = write(wake_pipe[1], &byte, 1);  // a full pipe is awake enough
    (void)ignored;
  }
}

// Async-signal-safe: only write() and tcsetattr().
void restore_from_handler() {
  if (!modes_active) return;
  modes_active = 0;
  const char* text = keyboard_modes ? kRestore : kRestoreNoKeyboard;
  const std::size_t length = keyboard_modes ? sizeof kRestore - 1 : sizeof kRestoreNoKeyboard - 1;
  const ssize_t ignored = write(tty_fd, text, length);
  (void)ignored;
  tcsetattr(tty_fd, TCSAFLUSH, &saved_termios);
}

// Every other signal that ends the program: restore, remove the temporary
// files of a save in progress, then die of the same signal (the handler is
// installed with SA_RESETHAND | SA_NODEFER, so raise() takes the default
// action at once).
void on_deadly_signal(int signal_number) {
  const int saved_errno = errno;
  restore_from_handler();
  host_temp_files_remove();
  raise(signal_number);
  errno = saved_errno;
}

// SIGHUP, SIGINT and SIGTERM: the program may want to save its work, so the
// request is only noted and serviced at the next wait for a key.
void on_stop_signal(int signal_number) {
  const int saved_errno = errno;
  stop_noted = 1;
  host_note_stop_request(signal_number);
  wake();
  errno = saved_errno;
}

void on_resize(int) {
  const int saved_errno = errno;
  resize_noted = 1;
  wake();
  errno = saved_errno;
}

// After a stop by SIGSTOP (or a job-control shell) the shell may have put
// its own settings back: raw mode and the screen are set up again.
void on_continue(int) {
  const int saved_errno = errno;
  continue_noted = 1;
  wake();
  errno = saved_errno;
}

void install(int signal_number, void (*handler)(int), int flags) { signal_install(signal_number, handler, flags); }

struct termios raw_termios(const struct termios& from) {
  struct termios raw = from;
  // No break, parity or CR/LF translation, no flow control: Ctrl-S and
  // Ctrl-Q are keys.
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // No echo, no line editing, no signals from Ctrl-C, Ctrl-Z or Ctrl-\.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

void enter_modes() {
  const struct termios raw = raw_termios(saved_termios);
  tcsetattr(tty_fd, TCSAFLUSH, &raw);
  modes_active = 1;
  terminal_write(kEnterScreen, sizeof kEnterScreen - 1);
  if (keyboard_modes) terminal_write(kEnterKeyboard, sizeof kEnterKeyboard - 1);
}

void restore_at_exit() {
  terminal_restore();
  host_temp_files_remove();
}

}  // namespace

void terminal_open() {
  if (tty_fd >= 0) return;
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "cannot open the terminal (/dev/tty): %s\n", std::strerror(errno));
    std::exit(1);
  }
  if (tcgetattr(fd, &saved_termios) != 0) {
    std::fprintf(stderr, "/dev/tty is not a terminal: %s\n", std::strerror(errno));
    close(fd);
    std::exit(1);
  }
  if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    wake_pipe[0] = wake_pipe[1] = -1;
  }
  tty_fd = fd;
  // The Linux console knows neither keyboard report and may take them for
  // colour changes.
  const char* term = std::getenv("TERM");
  keyboard_modes = !(term && std::strcmp(term, "linux") == 0);

  for (const int s : kFaultSignals) install(s, on_deadly_signal, SA_RESETHAND | SA_NODEFER);
  for (const int s : kEndingSignals) install(s, on_deadly_signal, SA_RESETHAND | SA_NODEFER);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) install(s, on_deadly_signal, SA_RESETHAND | SA_NODEFER);
  for (const int s : kStopSignals) install(s, on_stop_signal, 0);
  for (const int s : kIgnoredSignals) install(s, SIG_IGN, 0);
  install(SIGWINCH, on_resize, SA_RESTART);
  install(SIGCONT, on_continue, SA_RESTART);
  std::atexit(restore_at_exit);
  enter_modes();
}

bool terminal_is_open() { return tty_fd >= 0; }

int terminal_fd() { return tty_fd; }

int terminal_wake_fd() { return wake_pipe[0]; }

void terminal_drain_wake() {
  if (wake_pipe[0] < 0) return;
  char buffer[64];
  while (read(wake_pipe[0], buffer, sizeof buffer) > 0) {
  }
}

void terminal_write(const char* data, std::size_t length) {
  if (tty_fd < 0) return;
  while (length > 0) {
    const ssize_t n = write(tty_fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // the terminal has gone; nothing more can be shown
    }
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

void terminal_restore() {
  if (tty_fd < 0 || !modes_active) return;
  const char* text = keyboard_modes ? kRestore : kRestoreNoKeyboard;
  const std::size_t length = keyboard_modes ? sizeof kRestore - 1 : sizeof kRestoreNoKeyboard - 1;
  terminal_write(text, length);
  modes_active = 0;
  tcsetattr(tty_fd, TCSADRAIN, &saved_termios);
}

bool terminal_take_resize() {
  if (!resize_noted) return false;
  resize_noted = 0;
  return true;
}

bool terminal_take_continue() {
  if (!continue_noted) return false;
  continue_noted = 0;
  if (tty_fd >= 0 && modes_active) enter_modes();
  return true;
}

bool terminal_stop_noted() { return stop_noted != 0; }

void terminal_note_gone() {
  if (gone) return;
  gone = true;
  stop_noted = 1;
  host_note_stop_request(SIGHUP);
}

bool terminal_gone() { return gone; }

void terminal_size(int* cols, int* rows) {
  struct winsize size;
  std::memset(&size, 0, sizeof size);
  if (tty_fd < 0 || ioctl(tty_fd, TIOCGWINSZ, &size) != 0) {
    *cols = 0;
    *rows = 0;
    return;
  }
  *cols = size.ws_col;
  *rows = size.ws_row;
}
