// The terminal face on a pseudo-terminal: raw mode and its undoing on every
// way out, keys through the decoder with the Esc wait, the tick-long key
// wait, stop requests, the request to enlarge a small terminal, the bell.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "platform/host.h"
#include "tests/terminal/pty_session.h"

namespace {

// The descriptor a child's stop hook reports to.
int hook_report_fd = -1;

bool same_settings(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

class TerminalFace : public ::testing::Test {
 protected:
  void start(const std::function<int(int)>& body, int cols = 80, int rows = 25) {
    session_ = pty_spawn(body, cols, rows);
    ASSERT_GT(session_.pid, 0) << "no pseudo-terminal";
    before_ = session_.initial;
  }
  void TearDown() override { pty_close(session_); }
  void expect_restored() {
    struct termios after;
    ASSERT_EQ(tcgetattr(session_.slave, &after), 0);
    EXPECT_TRUE(same_settings(before_, after)) << "terminal settings differ after the program";
    EXPECT_NE(session_.output.find("\x1b[?1049l"), std::string::npos) << "alternate screen not left";
  }
  PtySession session_;
  struct termios before_ {};
};

TEST_F(TerminalFace, ProgramUsingOnlyFilesNeverTouchesTheTerminal) {
  start([](int) {
    host_ticks();
    host_equipment_word();
    host_video_mode();
    host_getenv("HOME");
    return 0;
  });
  const int status = pty_wait(session_);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(session_.output, "");
  struct termios after;
  ASSERT_EQ(tcgetattr(session_.slave, &after), 0);
  EXPECT_TRUE(same_settings(before_, after));
}

TEST_F(TerminalFace, RawModeWhileRunningAndRestoredAtExit) {
  start([](int report) -> int {
    uint8_t* cells = host_video_memory(HOST_SEGMENT_COLOUR);
    cells[0] = 'X';
    cells[1] = 0x1E;
    host_flush();
    pty_report(report, "drawn");
    pty_report(report, pty_hex4(host_key_take()));
    host_exit(3);
  });
  ASSERT_EQ(pty_next_report(session_, 5000), "drawn");
  struct termios raw;
  ASSERT_EQ(tcgetattr(session_.slave, &raw), 0);
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);
  ASSERT_TRUE(pty_read_until(session_, "X", 2000));
  EXPECT_NE(session_.output.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(session_.output.find("\x1b[>4;1m"), std::string::npos) << "modifyOtherKeys not asked for";
  EXPECT_NE(session_.output.find("\x1b[0;93;44mX"), std::string::npos);
  pty_type(session_, "q");
  EXPECT_EQ(pty_next_report(session_, 5000), "1071");
  const int status = pty_wait(session_);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  expect_restored();
  EXPECT_NE(session_.output.find("\x1b[>4m"), std::string::npos) << "modifyOtherKeys not undone";
  EXPECT_NE(session_.output.find("\x1b[<u"), std::string::npos) << "kitty keyboard mode not undone";
}

TEST_F(TerminalFace, KeysArriveAsBiosWords) {
  start([](int report) -> int {
    host_flush();
    pty_report(report, "ready");
    for (;;) {
      const uint16_t word = host_key_take();
      pty_report(report, pty_hex4(word));
      if (word == 0x1071) host_exit(0);
    }
  });
  struct Case {
    const char* bytes;
    const char* word;
  };
  // Keys typed before raw mode would be line-edited by the terminal.
  ASSERT_EQ(pty_next_report(session_, 5000), "ready");
  // Each of these would be eaten or changed by a terminal not in raw mode.
  const Case cases[] = {
      {"\x13", "1F13"},  // Ctrl-S: no flow control
      {"\x11", "1011"},  // Ctrl-Q
      {"\x03", "2E03"},  // Ctrl-C: no signal
      {"\x1a", "2C1A"},  // Ctrl-Z
      {"\x1c", "2B1C"},  // Ctrl-backslash
      {"\r", "1C0D"},    // no CR to LF
      {"\n", "1C0A"},        {"\x7f", "0E08"},  {"\x1b[A", "4800"},
      {"\x1b[1;5D", "7300"}, {"\x1bx", "2D00"}, {"\xc3\xa4", "0084"},
  };
  for (const Case& c : cases) {
    pty_type(session_, c.bytes);
    EXPECT_EQ(pty_next_report(session_, 3000), c.word) << c.word;
  }
  // A lone Esc is Esc once the short wait has passed: not at once, not late.
  const int64_t typed = pty_now_ms();
  pty_type(session_, "\x1b");
  EXPECT_EQ(pty_next_report(session_, 3000), "011B");
  const int64_t waited = pty_now_ms() - typed;
  EXPECT_GE(waited, 20);
  EXPECT_LT(waited, 1000);
  pty_type(session_, "q");
  EXPECT_EQ(pty_next_report(session_, 3000), "1071");
  const int status = pty_wait(session_);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expect_restored();
}

TEST_F(TerminalFace, KeyWaitingWaitsAboutOneTick) {
  start([](int report) -> int {
    const int64_t t0 = pty_now_ms();
    const bool waiting = host_key_waiting();
    pty_report(report, (waiting ? "yes " : "no ") + std::to_string(pty_now_ms() - t0));
    while (!host_key_waiting()) {
    }
    pty_report(report, pty_hex4(host_key_take()));
    host_exit(0);
  });
  const std::string first = pty_next_report(session_, 5000);
  ASSERT_EQ(first.substr(0, 3), "no ") << first;
  const int ms = std::stoi(first.substr(3));
  EXPECT_GE(ms, 40) << "a poll must wait for input, not spin";
  EXPECT_LT(ms, 500);
  pty_type(session_, "a");
  EXPECT_EQ(pty_next_report(session_, 3000), "1E61");
  EXPECT_EQ(pty_wait(session_), 0);
}

TEST_F(TerminalFace, SigtermRunsTheStopHook) {
  start([](int report) -> int {
    hook_report_fd = report;
    host_set_stop_hook([](int signal_number) {
      pty_report(hook_report_fd, "hook " + std::to_string(signal_number));
      host_exit(7);
    });
    host_flush();
    pty_report(report, "ready");
    host_key_take();
    return 99;
  });
  ASSERT_EQ(pty_next_report(session_, 5000), "ready");
  kill(session_.pid, SIGTERM);
  EXPECT_EQ(pty_next_report(session_, 3000), "hook 15");
  const int status = pty_wait(session_);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  expect_restored();
}

// SIGHUP, SIGINT and SIGTERM are requests to stop: without a hook the
// program ends at the next wait for a key, with 128 + the signal.
TEST_F(TerminalFace, StopSignalsWithoutHookEndWithTheSignalsStatus) {
  for (const int signal_number : {SIGHUP, SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    start([](int report) -> int {
      host_flush();
      pty_report(report, "ready");
      host_key_take();
      return 99;
    });
    ASSERT_EQ(pty_next_report(session_, 5000), "ready");
    kill(session_.pid, signal_number);
    const int status = pty_wait(session_);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal_number);
    expect_restored();
    pty_close(session_);
  }
}

// A write to a closed pipe or past the file size limit must fail with its
// error for the save to report, not end the program mid-save.
TEST_F(TerminalFace, PipeAndFileSizeSignalsAreIgnored) {
  start([](int report) -> int {
    host_flush();
    raise(SIGPIPE);
    raise(SIGXFSZ);
    pty_report(report, "alive");
    host_exit(0);
  });
  EXPECT_EQ(pty_next_report(session_, 5000), "alive");
  EXPECT_EQ(pty_wait(session_), 0);
  expect_restored();
}

TEST_F(TerminalFace, DeadlySignalsRestoreAndKill) {
  for (const int signal_number : {SIGQUIT, SIGUSR1, SIGALRM, SIGRTMIN, SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(signal_number);
    start([signal_number](int report) {
      const struct rlimit no_core = {0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      host_flush();
      pty_report(report, "ready");
      if (signal_number == SIGSEGV || signal_number == SIGABRT) raise(signal_number);
      host_key_take();
      return 99;
    });
    ASSERT_EQ(pty_next_report(session_, 5000), "ready");
    if (signal_number != SIGSEGV && signal_number != SIGABRT) kill(session_.pid, signal_number);
    const int status = pty_wait(session_);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal_number);
    expect_restored();
    pty_close(session_);
  }
}

TEST_F(TerminalFace, SmallTerminalAsksToBeEnlarged) {
  start(
      [](int report) -> int {
        host_flush();
        pty_report(report, "shown");
        host_exit(0);
      },
      60, 20);
  ASSERT_TRUE(pty_read_until(session_, "Please enlarge the terminal to 80 x 25 (now 60 x 20).", 5000));
  EXPECT_EQ(pty_next_report(session_, 200), "") << "drew on a terminal too small";
  pty_set_size(session_, 100, 30);  // the kernel sends SIGWINCH
  EXPECT_EQ(pty_next_report(session_, 5000), "shown");
  const std::size_t request = session_.output.find("Please enlarge");
  EXPECT_NE(session_.output.find("\x1b[2J", request), std::string::npos) << "no full redraw after enlarging";
  EXPECT_EQ(pty_wait(session_), 0);
}

// What is typed while the request shows is dropped with the start of a key
// sequence typed before it: "Esc [" then "A" behind the request must not
// come back as Up (or as Alt-[ when the wait for the rest runs out).
TEST_F(TerminalFace, KeysTypedAtTheRequestAreDroppedWithTheSequenceBeforeThem) {
  start([](int report) -> int {
    setenv("ESCDELAY", "5000", 1);  // the held "Esc [" waits longer than the test
    host_video_memory(HOST_SEGMENT_COLOUR)[0] = 'W';
    host_video_memory(HOST_SEGMENT_COLOUR)[1] = 0x07;
    (void)host_key_waiting();  // shows the frame; no key is typed yet
    pty_report(report, "ready");
    for (;;) pty_report(report, pty_hex4(host_key_take()));
  });
  ASSERT_EQ(pty_next_report(session_, 5000), "ready");
  pty_type(session_, "\x1b[");
  pty_set_size(session_, 60, 20);
  ASSERT_TRUE(pty_read_until(session_, "Please enlarge the terminal to 80 x 25 (now 60 x 20).", 5000));
  pty_type(session_, "A");
  session_.output.clear();
  pty_set_size(session_, 80, 25);
  ASSERT_TRUE(pty_read_until(session_, "W", 5000)) << "not redrawn after enlarging";
  pty_type(session_, "q");
  EXPECT_EQ(pty_next_report(session_, 3000), "1071");
}

TEST_F(TerminalFace, BusyWaitShowsTheFrameThenSleepsItsRounds) {
  start([](int report) -> int {
    host_video_memory(HOST_SEGMENT_COLOUR)[0] = 'W';
    host_video_memory(HOST_SEGMENT_COLOUR)[1] = 0x07;
    const int64_t t0 = pty_now_ms();
    host_busy_wait(60000);  // 60 ms of rounds
    pty_report(report, std::to_string(pty_now_ms() - t0));
    host_exit(0);
  });
  ASSERT_TRUE(pty_read_until(session_, "W", 5000)) << "the wait did not show the frame first";
  const std::string waited = pty_next_report(session_, 5000);
  ASSERT_FALSE(waited.empty());
  EXPECT_GE(std::stoi(waited), 60);
  EXPECT_LT(std::stoi(waited), 1000);
  EXPECT_EQ(pty_wait(session_), 0);
}

TEST_F(TerminalFace, BellRingsOncePerBeep) {
  start([](int report) -> int {
    host_tone(20, 700);  // the two tones of one beep
    host_tone(20, 900);
    usleep(300000);
    host_tone(20, 700);  // the next beep
    pty_report(report, "done");
    host_exit(0);
  });
  EXPECT_EQ(pty_next_report(session_, 5000), "done");
  EXPECT_EQ(pty_wait(session_), 0);
  EXPECT_EQ(std::count(session_.output.begin(), session_.output.end(), '\a'), 2);
}

}  // namespace
