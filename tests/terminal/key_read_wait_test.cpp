// key_read on the terminal face with no hook that needs the clock: it blocks
// in the host's wait instead of polling every tick, and that wait still
// serves what the signal handlers note while it is blocked: a resize and a
// stop request.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "platform/host.h"
#include "tests/terminal/pty_session.h"
#include "ui/input/keys/keyboard.h"

namespace {

int report_fd = -1;

TEST(KeyReadWait, BlockedWaitServesKeysAResizeAndAStopRequest) {
  PtySession session = pty_spawn([](int report) -> int {
    report_fd = report;
    host_set_stop_hook([](int signal_number) {
      pty_report(report_fd, "hook " + std::to_string(signal_number));
      host_exit(7);
    });
    host_flush();
    pty_report(report, "ready");
    pty_report(report, "key " + std::to_string(key_read()));
    key_read();  // blocks until the stop request
    return 99;
  });
  ASSERT_GT(session.pid, 0) << "no pseudo-terminal";
  ASSERT_EQ(pty_next_report(session, 5000), "ready");
  pty_type(session, "a");
  EXPECT_EQ(pty_next_report(session, 3000), "key 97");
  // Made too small while blocked: the request to enlarge is drawn at once.
  pty_set_size(session, 60, 20);
  EXPECT_TRUE(pty_read_until(session, "Please enlarge the terminal to 80 x 25 (now 60 x 20).", 3000));
  pty_set_size(session, 80, 25);
  kill(session.pid, SIGTERM);
  EXPECT_EQ(pty_next_report(session, 3000), "hook 15");
  const int status = pty_wait(session);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  pty_close(session);
}

}  // namespace
