// CPU used while a program waits 5 s for a key: key_read, as the editors
// wait, on the terminal face with a pseudo-terminal of its own as the
// controlling terminal (so it runs without a real terminal); the key comes
// from the parent after 5 s.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "platform/host.h"
#include "tests/terminal/pty_session.h"
#include "ui/input/keys/keyboard.h"

namespace {

constexpr int kWaitMs = 5000;

double cpu_seconds() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_WaitForKey5s(benchmark::State& state) {
  for (auto _ : state) {
    PtySession session = pty_spawn([](int report) -> int {
      host_flush();  // the terminal is set up before the measurement
      pty_report(report, "ready");
      const double cpu_before = cpu_seconds();
      const int64_t start = pty_now_ms();
      key_read();
      const double cpu = cpu_seconds() - cpu_before;
      const double wall = static_cast<double>(pty_now_ms() - start) / 1000.0;
      pty_report(report, std::to_string(cpu) + " " + std::to_string(wall));
      host_exit(0);
    });
    if (session.pid <= 0) {
      state.SkipWithError("no pseudo-terminal");
      break;
    }
    const bool ready = pty_next_report(session, 5000) == "ready";
    pty_read_until(session, "", kWaitMs);
    pty_type(session, "a");
    const std::string line = pty_next_report(session, 5000);
    pty_wait(session);
    pty_close(session);
    double cpu = 0, wall = 0;
    if (!ready || std::sscanf(line.c_str(), "%lf %lf", &cpu, &wall) != 2 || wall <= 0) {
      state.SkipWithError("the waiting child did not report");
      break;
    }
    state.SetIterationTime(wall);
    state.counters["cpu_ms"] = cpu * 1000.0;
    state.counters["percent_of_a_core"] = 100.0 * cpu / wall;
  }
}
BENCHMARK(BM_WaitForKey5s)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
