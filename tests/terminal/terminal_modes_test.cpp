// The terminal's modes over a stop and a continue, the keys typed before the
// program took the terminal, and the modes a terminal without an alternate
// screen gets.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/host.h"
#include "tests/terminal/pty_session.h"

namespace {

// Draws an X, then reports every key until q.
int draw_and_echo_keys(int report) {
  uint8_t* cells = host_video_memory(HOST_SEGMENT_COLOUR);
  cells[0] = 'X';
  cells[1] = 0x07;
  host_flush();
  pty_report(report, "drawn");
  for (;;) {
    const uint16_t word = host_key_take();
    pty_report(report, pty_hex4(word));
    if (word == 0x1071) host_exit(0);
  }
}

// A stop is only carried out for a process group with a parent in the
// session (a job of a job-control shell): the program runs as such a job,
// in the foreground, and reports its process id first.
int as_foreground_job(int report, int (*program)(int)) {
  const pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    signal(SIGTTOU, SIG_IGN);
    const int tty = open("/dev/tty", O_RDWR);
    tcsetpgrp(tty, getpgrp());
    signal(SIGTTOU, SIG_DFL);
    close(tty);
    pty_report(report, std::to_string(getpid()));
    _exit(program(report));
  }
  int status = 0;
  while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

bool raw(const PtySession& s) {
  struct termios now;
  return tcgetattr(s.slave, &now) == 0 && (now.c_lflag & (ICANON | ECHO)) == 0;
}

TEST(TerminalModes, StopGivesTheTerminalBackAndContinueTakesItAgain) {
  PtySession session = pty_spawn([](int report) { return as_foreground_job(report, draw_and_echo_keys); });
  ASSERT_GT(session.pid, 0) << "no pseudo-terminal";
  const pid_t job = std::stoi(pty_next_report(session, 5000));
  ASSERT_EQ(pty_next_report(session, 5000), "drawn");
  ASSERT_TRUE(pty_read_until(session, "X", 2000));
  EXPECT_TRUE(raw(session));

  session.output.clear();
  ASSERT_EQ(kill(job, SIGTSTP), 0);
  // The job is not the test's child: its terminal shows the stop.
  ASSERT_TRUE(pty_read_until(session, "\x1b[?1049l", 3000)) << "alternate screen not left at the stop";
  for (const char* off : {"\x1b[<u", "\x1b[>4m", "\x1b[?1036r", "\x1b[?1l\x1b>", "\x1b[?25h", "\x1b[?7h"}) {
    EXPECT_NE(session.output.find(off), std::string::npos) << "not undone at the stop: " << off + 1;
  }
  // Stopped: nothing more is written, and the settings are the shell's.
  EXPECT_FALSE(pty_read_until(session, "\x1b[?1049h", 200));
  EXPECT_FALSE(raw(session));

  session.output.clear();
  ASSERT_EQ(kill(job, SIGCONT), 0);
  ASSERT_TRUE(pty_read_until(session, "\x1b[?1049h", 3000)) << "alternate screen not entered again";
  ASSERT_TRUE(pty_read_until(session, "X", 3000)) << "not redrawn";
  EXPECT_NE(session.output.find("\x1b[?1036h"), std::string::npos);
  EXPECT_TRUE(raw(session));
  pty_type(session, "q");
  EXPECT_EQ(pty_next_report(session, 3000), "1071");
  const int status = pty_wait(session);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  pty_close(session);
}

// Without a job-control shell above it the program is not stopped at all:
// it takes the terminal back at once instead of running on without it.
TEST(TerminalModes, StopThatIsNotCarriedOutTakesTheTerminalBack) {
  PtySession session = pty_spawn(draw_and_echo_keys);
  ASSERT_GT(session.pid, 0) << "no pseudo-terminal";
  ASSERT_EQ(pty_next_report(session, 5000), "drawn");
  ASSERT_TRUE(pty_read_until(session, "X", 2000));
  session.output.clear();
  ASSERT_EQ(kill(session.pid, SIGTSTP), 0);
  ASSERT_TRUE(pty_read_until(session, "\x1b[?1049l", 3000));
  ASSERT_TRUE(pty_read_until(session, "X", 3000)) << "not redrawn";
  EXPECT_NE(session.output.find("\x1b[?1049h"), std::string::npos);
  EXPECT_TRUE(raw(session));
  pty_type(session, "q");
  EXPECT_EQ(pty_next_report(session, 3000), "1071");
  pty_wait(session);
  pty_close(session);
}

TEST(TerminalModes, KeysTypedBeforeTheProgramTookTheTerminalAreKept) {
  PtySession session = pty_spawn([](int report) -> int {
    // Waits until the keys are there before the terminal is set up.
    const int tty = open("/dev/tty", O_RDWR);
    struct pollfd fd = {tty, POLLIN, 0};
    poll(&fd, 1, 5000);
    close(tty);
    return draw_and_echo_keys(report);
  });
  ASSERT_GT(session.pid, 0) << "no pseudo-terminal";
  // Raw mode is not on yet: the line discipline holds the keys, unsent.
  pty_type(session, "ab\r");
  ASSERT_EQ(pty_next_report(session, 5000), "drawn");
  EXPECT_EQ(pty_next_report(session, 3000), "1E61");
  EXPECT_EQ(pty_next_report(session, 3000), "3062");
  // The line discipline had made the Enter a LF before raw mode was on.
  EXPECT_EQ(pty_next_report(session, 3000), "1C0A");
  pty_type(session, "q");
  EXPECT_EQ(pty_next_report(session, 3000), "1071");
  pty_wait(session);
  pty_close(session);
}

// The user's modifyOtherKeys level, as xterm reports it, is never lowered;
// the replies do not reach the program as keys.
TEST(TerminalModes, ModifyOtherKeysRaisedNeverLowered) {
  struct Case {
    const char* reply;  // xterm's answer to XTQMODKEYS, then to DA1
    bool asks_level_1;
    const char* restores;
  };
  const Case cases[] = {
      {"\x1b[>4;2m\x1b[?64;1;2c", false, nullptr},
      {"\x1b[>4;1m\x1b[?64;1;2c", false, nullptr},
      {"\x1b[>4;0m\x1b[?64;1;2c", true, "\x1b[>4;0m"},
      {"\x1b[?1;2c", true, "\x1b[>4m"},  // an xterm too old to answer: its resource
  };
  for (const Case& c : cases) {
    PtySession session = pty_spawn([](int report) -> int {
      setenv("XTERM_VERSION", "XTerm(379)", 1);
      return draw_and_echo_keys(report);
    });
    ASSERT_GT(session.pid, 0) << "no pseudo-terminal";
    ASSERT_TRUE(pty_read_until(session, "\x1b[c", 3000)) << "no question asked";
    pty_type(session, std::string("z") + c.reply);
    ASSERT_EQ(pty_next_report(session, 5000), "drawn") << c.reply + 1;
    EXPECT_EQ(pty_next_report(session, 3000), "2C7A") << "a key typed before the reply is kept";
    pty_type(session, "q");
    EXPECT_EQ(pty_next_report(session, 3000), "1071") << "the replies reached the program as keys";
    pty_wait(session);
    EXPECT_EQ(session.output.find("\x1b[>4;1m") != std::string::npos, c.asks_level_1) << c.reply + 1;
    if (c.restores) {
      EXPECT_NE(session.output.find(c.restores), std::string::npos) << c.reply + 1;
    }
    pty_close(session);
  }
}

// A terminal without an alternate screen (vt100 here): on the way out what
// was drawn is cleared and the cursor left at the bottom; no keyboard
// requests are sent to it.
TEST(TerminalModes, WithoutAnAlternateScreenTheDrawingIsCleared) {
  PtySession session = pty_spawn([](int report) -> int {
    setenv("TERM", "vt100", 1);
    return draw_and_echo_keys(report);
  });
  ASSERT_GT(session.pid, 0) << "no pseudo-terminal";
  ASSERT_EQ(pty_next_report(session, 5000), "drawn");
  pty_type(session, "q");
  EXPECT_EQ(pty_next_report(session, 3000), "1071");
  pty_wait(session);
  EXPECT_EQ(session.output.find("\x1b[?1049h"), std::string::npos);
  EXPECT_EQ(session.output.find("\x1b[>4;1m"), std::string::npos);
  EXPECT_EQ(session.output.find("\x1b[>1u"), std::string::npos);
  const std::size_t drawn = session.output.find('X');
  const std::size_t cleared = session.output.rfind("\x1b[H\x1b[2J\x1b[999;1H");
  ASSERT_NE(cleared, std::string::npos);
  EXPECT_GT(cleared, drawn);
  pty_close(session);
}

// The application keypad is asked for, except on the rxvt family: there the
// numeric keypad gives Home for keypad 7 with NumLock off and the digit with
// NumLock on, and ESC O w (what it sends in the application mode) is Home too.
TEST(TerminalModes, KeypadModeAndKeypadKeysByTerminal) {
  struct Case {
    const char* term;
    bool keypad_asked;
    const char* keypad_7_ss3;  // the word of ESC O w
  };
  for (const Case& c : {Case{"rxvt-unicode-256color", false, "4700"}, Case{"rxvt", false, "4700"},
                        Case{"xterm-256color", true, "4737"}}) {
    SCOPED_TRACE(c.term);
    PtySession session = pty_spawn([&c](int report) -> int {
      setenv("TERM", c.term, 1);
      return draw_and_echo_keys(report);
    });
    ASSERT_GT(session.pid, 0) << "no pseudo-terminal";
    ASSERT_EQ(pty_next_report(session, 5000), "drawn");
    pty_type(session, "\x1bOw");
    EXPECT_EQ(pty_next_report(session, 3000), c.keypad_7_ss3);
    pty_type(session, "\x1b[7~");
    EXPECT_EQ(pty_next_report(session, 3000), "4700");
    pty_type(session, "7");
    EXPECT_EQ(pty_next_report(session, 3000), "0837");
    pty_type(session, "q");
    EXPECT_EQ(pty_next_report(session, 3000), "1071");
    pty_wait(session);
    EXPECT_EQ(session.output.find("\x1b=") != std::string::npos, c.keypad_asked);
    EXPECT_EQ(session.output.find("\x1b>") != std::string::npos, c.keypad_asked);
    pty_close(session);
  }
}

int stop_hook_report = -1;

// Ctrl-C in the request to enlarge the terminal ends the program as a stop
// request does: its stop hook runs first. A program that draws 24 rows only
// takes a terminal of 80 x 24.
TEST(TerminalModes, EnlargeRequestEndsWithCtrlCAndCountsTheRowsDrawn) {
  PtySession session = pty_spawn(
      [](int report) -> int {
        stop_hook_report = report;
        host_set_stop_hook(
            [](int signal_number) { pty_report(stop_hook_report, "hook " + std::to_string(signal_number)); });
        host_flush();
        host_key_take();
        return 99;
      },
      80, 20);
  ASSERT_GT(session.pid, 0) << "no pseudo-terminal";
  ASSERT_TRUE(pty_read_until(session, "Please enlarge the terminal to 80 x 25 (now 80 x 20). Ctrl-C ends.", 5000));
  pty_type(session, "x\x03");
  EXPECT_EQ(pty_next_report(session, 3000), "hook 2");
  const int status = pty_wait(session);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
  pty_close(session);

  session = pty_spawn(
      [](int report) -> int {
        host_set_rows_drawn(24);
        return draw_and_echo_keys(report);
      },
      80, 24);
  ASSERT_GT(session.pid, 0) << "no pseudo-terminal";
  EXPECT_EQ(pty_next_report(session, 5000), "drawn");
  EXPECT_EQ(session.output.find("Please enlarge"), std::string::npos);
  pty_type(session, "q");
  EXPECT_EQ(pty_next_report(session, 3000), "1071");
  pty_wait(session);
  pty_close(session);
}

TEST(TerminalModes, DumbTerminalIsRefused) {
  PtySession session = pty_spawn([](int report) -> int {
    setenv("TERM", "dumb", 1);
    return draw_and_echo_keys(report);
  });
  ASSERT_GT(session.pid, 0) << "no pseudo-terminal";
  const int status = pty_wait(session);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(session.output, "") << "nothing is sent to a terminal that cannot show it";
  pty_close(session);
}

}  // namespace
