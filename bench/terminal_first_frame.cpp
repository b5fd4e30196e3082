// Time from starting the screen demo to its first frame on the terminal: the
// demo is started under a pseudo-terminal and the clock stops when the
// terminal has received its drawn screen.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/terminal/pty_session.h"

namespace {

const std::string& demo_path() {
  static const std::string path = std::string(BENCH_BINARY_DIR) + "/bin/screen_demo";
  return path;
}

void BM_StartToFirstFrame(benchmark::State& state) {
  if (access(demo_path().c_str(), X_OK) != 0) {
    state.SkipWithError("screen_demo is not built");
    return;
  }
  for (auto _ : state) {
    const int64_t start_ns = [] {
      struct timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    }();
    PtySession session = pty_spawn([](int) -> int {
      setenv("LANG", "C.UTF-8", 1);
      execl(demo_path().c_str(), "screen_demo", static_cast<char*>(nullptr));
      return 127;
    });
    if (session.pid <= 0) {
      state.SkipWithError("no pseudo-terminal");
      break;
    }
    // The last text of the demo's screen: the whole first frame has arrived.
    const bool shown = pty_read_until(session, "ends the demo", 5000);
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t end_ns = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    pty_type(session, "\x1b");
    pty_wait(session);
    pty_close(session);
    if (!shown) {
      state.SkipWithError("the demo showed no frame");
      break;
    }
    state.SetIterationTime(static_cast<double>(end_ns - start_ns) / 1e9);
  }
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
