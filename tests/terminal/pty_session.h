// A child process whose controlling terminal is a new pseudo-terminal, for
// driving the terminal face without a real terminal (CI has none). The
// parent holds the master side: it reads what the child draws, types keys,
// resizes, and looks at the terminal settings through the slave side.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

struct PtySession {
  pid_t pid = -1;
  int master = -1;
  int slave = -1;      // the parent's own handle, for tcgetattr
  int to_parent = -1;  // the child's reports (PtySession::report)
  int from_child = -1;
  std::string output;         // everything the child wrote to the terminal so far
  struct termios initial {};  // the settings before the child started
};

inline int64_t pty_now_ms() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

inline void pty_set_size(const PtySession& s, int cols, int rows) {
  struct winsize size;
  std::memset(&size, 0, sizeof size);
  size.ws_col = static_cast<unsigned short>(cols);
  size.ws_row = static_cast<unsigned short>(rows);
  ioctl(s.master, TIOCSWINSZ, &size);
}

// Starts `body` in a child that runs in a new session with the pty as its
// controlling terminal; the child exits with body's result. Returns a
// session with pid -1 when no pty could be had.
inline PtySession pty_spawn(const std::function<int(int report_fd)>& body, int cols = 80, int rows = 25) {
  PtySession s;
  s.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (s.master < 0 || grantpt(s.master) != 0 || unlockpt(s.master) != 0) return s;
  const char* name = ptsname(s.master);
  if (!name) return s;
  const std::string slave_name = name;
  s.slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  pty_set_size(s, cols, rows);
  if (s.slave < 0 || tcgetattr(s.slave, &s.initial) != 0) return s;
  int reports[2];
  if (pipe2(reports, O_CLOEXEC) != 0) return s;
  std::fflush(nullptr);
  s.pid = fork();
  if (s.pid == 0) {
    close(reports[0]);
    close(s.master);
    close(s.slave);
    setsid();
    const int tty = open(slave_name.c_str(), O_RDWR);  // becomes the controlling terminal
    if (tty < 0) _exit(120);
    // A known terminal, whatever the test runs under; a body may set another.
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("TMUX");
    unsetenv("STY");
    unsetenv("XTERM_VERSION");
    // Standard output stays the test's: the face must use /dev/tty.
    const int result = body(reports[1]);
    std::fflush(nullptr);
    _exit(result);
  }
  close(reports[1]);
  s.from_child = reports[0];
  return s;
}

// Reads what the child drew, for up to `ms` milliseconds or until `until`
// appears in the output.
inline bool pty_read_until(PtySession& s, const std::string& until, int ms) {
  const int64_t deadline = pty_now_ms() + ms;
  auto done = [&] { return until.empty() || s.output.find(until) != std::string::npos; };
  while (true) {
    if (!until.empty() && done()) return true;
    const int64_t left = deadline - pty_now_ms();
    struct pollfd fd = {s.master, POLLIN, 0};
    if (poll(&fd, 1, left > 0 ? static_cast<int>(left) : 0) > 0) {
      char buffer[4096];
      const ssize_t n = read(s.master, buffer, sizeof buffer);
      if (n <= 0) return done();  // the child has closed its side
      s.output.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (left <= 0) return done();
  }
}

// A line of text from the child (PtySession::report), or "" after `ms`.
inline std::string pty_next_report(PtySession& s, int ms) {
  std::string line;
  const int64_t deadline = pty_now_ms() + ms;
  while (true) {
    // Keep the child's output flowing so that it never blocks on a full pty.
    pty_read_until(s, "", 0);
    const int64_t left = deadline - pty_now_ms();
    if (left <= 0) return "";
    struct pollfd fds[2] = {{s.from_child, POLLIN, 0}, {s.master, POLLIN, 0}};
    if (poll(fds, 2, static_cast<int>(left)) <= 0) continue;
    if (fds[0].revents) {
      char c;
      if (read(s.from_child, &c, 1) != 1) return line;
      if (c == '\n') return line;
      line.push_back(c);
    }
  }
}

// In the child: one line to the parent.
inline void pty_report(int report_fd, const std::string& text) {
  const std::string line = text + "\n";
  const ssize_t ignored = write(report_fd, line.data(), line.size());
  (void)ignored;
}

// A BIOS keystroke word as the children report it: four hex digits.
inline std::string pty_hex4(uint16_t word) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", word);
  return buf;
}

inline void pty_type(const PtySession& s, const std::string& bytes) {
  const ssize_t ignored = write(s.master, bytes.data(), bytes.size());
  (void)ignored;
}

// Waits for the child to end, reading its output meanwhile; the wait
// status, or -1 after `ms`.
inline int pty_wait(PtySession& s, int ms = 5000) {
  const int64_t deadline = pty_now_ms() + ms;
  int status = 0;
  while (waitpid(s.pid, &status, WNOHANG) == 0) {
    if (pty_now_ms() > deadline) {
      kill(s.pid, SIGKILL);
      waitpid(s.pid, &status, 0);
      return -1;
    }
    pty_read_until(s, "", 10);
  }
  pty_read_until(s, "", 20);
  s.pid = -1;
  return status;
}

inline void pty_close(PtySession& s) {
  if (s.pid > 0) {
    kill(s.pid, SIGKILL);
    waitpid(s.pid, nullptr, 0);
  }
  for (int* fd : {&s.master, &s.slave, &s.from_child}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}
