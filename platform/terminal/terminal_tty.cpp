// The controlling terminal: opened on first use, put into raw mode and the
// alternate screen, and put back on every way out: normal exit, host_exit,
// the interrupting signals, the fatal ones and a stop (SIGTSTP), after
// which it is set up again once the program is in the foreground.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/process/host_process.h"
#include "platform/process/program_options.h"
#include "platform/process/signal_sets.h"
#include "platform/process/wake_pipe.h"
#include "platform/terminal/terminal.h"

namespace {

// The strings that turn the terminal's modes on and off. From terminfo where
// TERM has an entry, xterm's otherwise: the alternate screen, auto-wrap off
// (the bottom-right cell must not scroll), the application keypad (kept
// numeric by the decoder; not on the rxvt family, whose numeric keypad
// gives the editing keys with NumLock off), then for the xterm family the keyboard reports
// that tell Alt and Ctrl-Enter apart: metaSendsEscape (saved and restored),
// modifyOtherKeys (raised, never lowered) and the kitty protocol's first
// level. The way back undoes them in reverse order.
struct ModeText {
  std::array<char, 512> text{};
  std::size_t length = 0;
};

void append(ModeText* mode, const char* text) {
  if (!text) return;
  const std::size_t n = std::min(std::strlen(text), mode->text.size() - mode->length);
  std::memcpy(mode->text.data() + mode->length, text, n);
  mode->length += n;
}

// xterm's modifyOtherKeys level as XTQMODKEYS reported it; -1: not known.
int other_keys_level = -1;

// Everything a signal handler touches is set up before the handlers are
// installed and never changes afterwards, except the flags.
int tty_fd = -1;
struct termios saved_termios;
ModeText enter_text;
ModeText leave_text;
// Keys typed before the program asked its questions, with the replies taken out.
std::array<uint8_t, 256> typeahead{};
std::size_t typeahead_length = 0;
volatile std::sig_atomic_t modes_active = 0;   // raw mode and screen modes are on
volatile std::sig_atomic_t resume_wanted = 0;  // stopped by SIGTSTP with the modes on
volatile std::sig_atomic_t resize_noted = 0;
volatile std::sig_atomic_t continue_noted = 0;
volatile std::sig_atomic_t stop_noted = 0;
bool gone = false;

void wake() { wake_pipe_signal(); }

// Async-signal-safe: only write() and tcsetattr().
void restore_from_handler() {
  if (!modes_active) return;
  modes_active = 0;
  const ssize_t ignored = write(tty_fd, leave_text.text.data(), leave_text.length);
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

void install(int signal_number, void (*handler)(int), int flags);

// Ctrl-Z from a job-control shell or kill -TSTP: the terminal is given back
// as the program found it, then the program stops as asked. It carries on
// here once continued; the modes are set up again from ordinary code, and
// only when the program is in the foreground.
void on_terminal_stop(int signal_number) {
  const int saved_errno = errno;
  if (modes_active) {
    restore_from_handler();
    resume_wanted = 1;
  }
  install(signal_number, SIG_DFL, 0);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal_number);
  install(signal_number, on_terminal_stop, SA_RESTART);
  // Continued; or the stop was never carried out (a process group without a
  // job-control shell above it is not stopped), and no SIGCONT will come.
  continue_noted = 1;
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

// The terminals that take xterm's keyboard requests. The Linux console and
// the VT100 line know none of them and may show them as text or colours.
bool xterm_keyboard(const char* term) {
  if (!term || !*term) return true;  // unknown: the xterm family, as the decoder assumes
  return !(text_starts_with(term, "linux") || text_starts_with(term, "vt") || text_starts_with(term, "ansi") ||
           text_starts_with(term, "dumb") || text_starts_with(term, "cons"));
}

// A capability from terminfo where TERM has an entry, xterm's otherwise.
const char* capability(bool described, const char* name, const char* xterm) {
  return described ? terminfo_string(name) : xterm;
}

bool alternate_screen = false;

void build_mode_texts() {
  const char* term = std::getenv("TERM");
  const bool described = terminfo_for_term();
  const char* smcup = capability(described, "smcup", "\x1b[?1049h");
  const char* rmcup = capability(described, "rmcup", "\x1b[?1049l");
  alternate_screen = smcup && rmcup;
  const bool keyboard = xterm_keyboard(term);
  enter_text = {};
  leave_text = {};
  if (alternate_screen) append(&enter_text, smcup);
  // Every terminal of the VT100 line knows DECAWM, whether its entry says so or not.
  const char* rmam = capability(described, "rmam", nullptr);
  append(&enter_text, rmam ? rmam : "\x1b[?7l");
  // rxvt's keypad in its numeric mode gives the editing keys with NumLock
  // off and the digits with it on, as a PC keypad does.
  const bool keypad_mode = !text_starts_with(term, "rxvt");
  if (keypad_mode) append(&enter_text, capability(described, "smkx", "\x1b[?1h\x1b="));
  if (keyboard) {
    append(&enter_text, "\x1b[?1036s\x1b[?1036h");
    if (other_keys_level < 1) append(&enter_text, "\x1b[>4;1m");
    append(&enter_text, "\x1b[>1u");
    append(&leave_text, "\x1b[<u");
    // Back to the level XTQMODKEYS reported; not known: to xterm's resource.
    if (other_keys_level == 0) append(&leave_text, "\x1b[>4;0m");
    if (other_keys_level < 0) append(&leave_text, "\x1b[>4m");
    append(&leave_text, "\x1b[?1036r");
  }
  if (keypad_mode) append(&leave_text, capability(described, "rmkx", "\x1b[?1l\x1b>"));
  append(&leave_text, "\x1b[0m");
  append(&leave_text, capability(described, "cnorm", "\x1b[?25h"));
  const char* smam = capability(described, "smam", nullptr);
  append(&leave_text, smam ? smam : "\x1b[?7h");
  // Where there is no alternate screen (the Linux console, or GNU screen,
  // which ignores the request by default although its entry has it), what
  // was drawn is cleared and the shell's prompt comes at the bottom; where
  // there is one, leaving it then restores the shell's screen and cursor.
  append(&leave_text, "\x1b[H\x1b[2J\x1b[999;1H");
  if (alternate_screen) append(&leave_text, rmcup);
}

// Only xterm itself answers XTQMODKEYS; inside tmux or screen the question
// would not reach it.
bool ask_xterm() {
  const char* version = std::getenv("XTERM_VERSION");
  const char* tmux = std::getenv("TMUX");
  const char* sty = std::getenv("STY");
  return version && *version && !(tmux && *tmux) && !(sty && *sty) && text_starts_with(std::getenv("TERM"), "xterm");
}

// Removes the reply that starts at `start` (CSI, parameters, then `final_byte`);
// returns its numbers as text, empty when there is no such reply.
bool take_reply(const char* lead, char final_byte, std::string_view* numbers) {
  const std::string_view held(reinterpret_cast<const char*>(typeahead.data()), typeahead_length);
  const std::size_t at = held.find(lead);
  if (at == std::string_view::npos) return false;
  std::size_t end = at + std::strlen(lead);
  while (end < held.size() && ((held[end] >= '0' && held[end] <= '9') || held[end] == ';')) ++end;
  if (end >= held.size() || held[end] != final_byte) return false;
  static std::array<char, 64> copy;
  const std::size_t n = std::min(end - at - std::strlen(lead), copy.size());
  std::memcpy(copy.data(), held.data() + at + std::strlen(lead), n);
  *numbers = std::string_view(copy.data(), n);
  std::memmove(typeahead.data() + at, typeahead.data() + end + 1, typeahead_length - end - 1);
  typeahead_length -= end + 1 - at;
  return true;
}

// Asks xterm for its modifyOtherKeys level, with the primary device
// attributes after it: every terminal answers those, so their reply ends the
// wait at once. Keys typed meanwhile stay in the type-ahead.
void query_other_keys_level() {
  constexpr char kQuery[] = "\x1b[?4m\x1b[c";
  constexpr int kTimeoutMs = 200;
  terminal_write(kQuery, sizeof kQuery - 1);
  std::string_view numbers;
  for (int waited = 0; waited < kTimeoutMs;) {
    struct pollfd fd = {tty_fd, POLLIN, 0};
    constexpr int kStepMs = 20;
    if (poll(&fd, 1, kStepMs) <= 0) {
      waited += kStepMs;
      continue;
    }
    const ssize_t n = read(tty_fd, typeahead.data() + typeahead_length, typeahead.size() - typeahead_length);
    if (n <= 0) break;
    typeahead_length += static_cast<std::size_t>(n);
    if (take_reply("\x1b[?", 'c', &numbers) || typeahead_length == typeahead.size()) break;
  }
  if (take_reply("\x1b[>4", 'm', &numbers)) {
    // "\x1b[>4;2m": level 2; "\x1b[>4m": the level is 0.
    other_keys_level = numbers.size() > 1 && numbers[0] == ';' ? std::atoi(std::string(numbers.substr(1)).c_str()) : 0;
  }
}

// Raw mode is set without flushing: keys typed before the program took the
// terminal are kept, as a PC keeps its type-ahead.
void enter_modes() {
  const struct termios raw = raw_termios(saved_termios);
  tcsetattr(tty_fd, TCSANOW, &raw);
  modes_active = 1;
  terminal_write(enter_text.text.data(), enter_text.length);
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
    std::fprintf(stderr, "%s: cannot open the terminal (/dev/tty): %s\n", program_name(), std::strerror(errno));
    std::exit(1);
  }
  if (tcgetattr(fd, &saved_termios) != 0) {
    std::fprintf(stderr, "%s: /dev/tty is not a terminal: %s\n", program_name(), std::strerror(errno));
    close(fd);
    std::exit(1);
  }
  (void)wake_pipe_open();  // without it the waits rely on the interrupted poll alone
  // A terminal that cannot place the cursor cannot show a screen.
  const char* term = std::getenv("TERM");
  if ((term && std::strcmp(term, "dumb") == 0) || (terminfo_for_term() && !terminfo_string("cup"))) {
    std::fprintf(stderr, "%s: the terminal (TERM=%s) cannot place the cursor: a full-screen program cannot run on it\n",
                 program_name(), term);
    close(fd);
    std::exit(1);
  }
  tty_fd = fd;
  // Raw mode first, so that the replies to the questions are not echoed.
  const struct termios raw = raw_termios(saved_termios);
  tcsetattr(tty_fd, TCSANOW, &raw);
  if (ask_xterm()) query_other_keys_level();
  build_mode_texts();

  for (const int s : kFaultSignals) install(s, on_deadly_signal, SA_RESETHAND | SA_NODEFER);
  for (const int s : kEndingSignals) install(s, on_deadly_signal, SA_RESETHAND | SA_NODEFER);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) install(s, on_deadly_signal, SA_RESETHAND | SA_NODEFER);
  for (const int s : kStopSignals) install(s, on_stop_signal, 0);
  for (const int s : kIgnoredSignals) install(s, SIG_IGN, 0);
  install(SIGWINCH, on_resize, SA_RESTART);
  install(SIGCONT, on_continue, SA_RESTART);
  install(SIGTSTP, on_terminal_stop, SA_RESTART);
  std::atexit(restore_at_exit);
  enter_modes();
}

bool terminal_is_open() { return tty_fd >= 0; }

int terminal_fd() { return tty_fd; }

int terminal_wake_fd() { return wake_pipe_fd(); }

void terminal_drain_wake() { wake_pipe_drain(); }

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
  terminal_write(leave_text.text.data(), leave_text.length);
  modes_active = 0;
  tcsetattr(tty_fd, TCSADRAIN, &saved_termios);
}

std::size_t terminal_take_typeahead(uint8_t* bytes, std::size_t max) {
  const std::size_t n = std::min(max, typeahead_length);
  std::memcpy(bytes, typeahead.data(), n);
  std::memmove(typeahead.data(), typeahead.data() + n, typeahead_length - n);
  typeahead_length -= n;
  return n;
}

bool terminal_take_resize() {
  if (!resize_noted) return false;
  resize_noted = 0;
  return true;
}

// Whether the program's process group holds the terminal: a program
// continued in the background must not touch it.
bool in_foreground() { return tcgetpgrp(tty_fd) == getpgrp(); }

bool terminal_take_continue() {
  if (!continue_noted) return false;
  continue_noted = 0;
  if (tty_fd < 0 || !in_foreground()) return false;  // the next SIGCONT looks again
  if (modes_active || resume_wanted) {
    resume_wanted = 0;
    enter_modes();
  }
  return true;
}

bool terminal_stop_noted() { return stop_noted != 0; }

void terminal_note_interrupt() {
  stop_noted = 1;
  host_note_stop_request(SIGINT);
}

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
