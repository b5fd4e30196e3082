// The two editors as whole programs on a pseudo-terminal: the time from
// starting them to their first frame, the wake-ups of a program waiting for
// a key (context switches over 10 s), and what one key in sysbook's list
// costs on the terminal (bytes sent, write calls).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "addrbook/records/book_records.h"
#include "tests/terminal/pty_session.h"

namespace {

constexpr int kBookEntries = 500000;
constexpr int kIdleSeconds = 10;
constexpr int kListKeys = 24;
const char kSysbookFrameEnd[] = "<F3> to change long name";
const char kChordixFrameEnd[] = "End of list";

std::string program_path(const char* name) { return std::string(BENCH_BINARY_DIR) + "/bin/" + name; }

const std::string& book_path() {
  static const std::string path = std::string(BENCH_BINARY_DIR) + "/bench_terminal_programs.qad";
  return path;
}

// A sorted book of made-up entries, as sysbook would have saved it.
bool write_book(int entries) {
  std::FILE* f = std::fopen(book_path().c_str(), "wb");
  if (!f) return false;
  std::vector<AddressEntry> all(static_cast<std::size_t>(entries));
  for (int i = 0; i < entries; ++i) {
    char text[64];
    std::snprintf(text, sizeof text, "U%07d", i);
    std::memcpy(all[static_cast<std::size_t>(i)].short_name.data(), text, std::strlen(text));
    std::snprintf(text, sizeof text, "Person number %d of the book", i);
    std::memcpy(all[static_cast<std::size_t>(i)].name.data(), text, std::strlen(text));
  }
  AddressBookHeader header{};
  const bool written = book_write_records(f, &header, all);
  if (std::fclose(f) != 0 || !written) return false;
  // A book at rest, as a user opens it: one written in the last seconds is
  // also read once for its digest before the screen starts.
  struct timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 3600;
  times[1] = times[0];
  return utimensat(AT_FDCWD, book_path().c_str(), times, 0) == 0;
}

int64_t now_ns() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Starts sysbook on the book, or chordix, with a plain environment.
PtySession start(bool sysbook) {
  return pty_spawn([sysbook](int) -> int {
    setenv("LANG", "C.UTF-8", 1);
    setenv("TERM", "xterm-256color", 1);
    unsetenv("NETWARE_OBJECT_ID");
    if (sysbook) {
      execl(program_path("sysbook").c_str(), "sysbook", book_path().c_str(), static_cast<char*>(nullptr));
    } else {
      execl(program_path("chordix").c_str(), "chordix", static_cast<char*>(nullptr));
    }
    return 127;
  });
}

// Ends a program that waits in its main list: Esc (and Y for chordix's
// question when it asks one); a program that does not end is killed.
void finish(PtySession& s) {
  pty_type(s, "\x1b");
  pty_read_until(s, "", 200);
  pty_type(s, "y");
  pty_wait(s, 5000);
  pty_close(s);
}

// A number from /proc/PID/FILE, the line that starts with `key`; -1 if none.
long long proc_number(pid_t pid, const char* file, const char* key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  const std::size_t length = std::strlen(key);
  while (std::getline(in, line)) {
    if (line.compare(0, length, key) == 0) return std::stoll(line.substr(length));
  }
  return -1;
}

long long context_switches(pid_t pid) {
  const long long voluntary = proc_number(pid, "status", "voluntary_ctxt_switches:");
  const long long forced = proc_number(pid, "status", "nonvoluntary_ctxt_switches:");
  return voluntary < 0 || forced < 0 ? -1 : voluntary + forced;
}

// Both programs built and, unless `entries` is 0, the book written; false
// (and the benchmark skipped with the reason) otherwise.
bool ready_to_run(benchmark::State& state, int entries) {
  for (const char* name : {"sysbook", "chordix"}) {
    if (access(program_path(name).c_str(), X_OK) != 0) {
      state.SkipWithError((std::string(name) + " is not built").c_str());
      return false;
    }
  }
  if (entries > 0 && !write_book(entries)) {
    state.SkipWithError("could not write the book");
    return false;
  }
  return true;
}

// The first box of a window's opening animation: a line-drawing glyph (the
// frame sets are U+2500 to U+257F, UTF-8 E2 94 xx and E2 95 xx).
bool read_until_first_box(PtySession& s, int ms) {
  const int64_t deadline = pty_now_ms() + ms;
  while (s.output.find("\xe2\x94") == std::string::npos && s.output.find("\xe2\x95") == std::string::npos) {
    if (pty_now_ms() >= deadline) return false;
    pty_read_until(s, "", 1);
  }
  return true;
}

// From the start to the whole first screen (the list and its help lines);
// the counter first_box_ms is the start to the first step of the window's
// opening animation, which comes before the book is read.
void first_frame(benchmark::State& state, bool sysbook, int entries) {
  if (!ready_to_run(state, sysbook ? entries : 0)) return;
  double first_box_ms = 0;
  for (auto _ : state) {
    const int64_t start_ns = now_ns();
    PtySession session = start(sysbook);
    if (session.pid <= 0) {
      state.SkipWithError("no pseudo-terminal");
      break;
    }
    const bool boxed = read_until_first_box(session, 10000);
    const int64_t box_ns = now_ns();
    const bool shown = boxed && pty_read_until(session, sysbook ? kSysbookFrameEnd : kChordixFrameEnd, 10000);
    const int64_t end_ns = now_ns();
    finish(session);
    if (!shown) {
      state.SkipWithError("the program showed no frame");
      break;
    }
    state.SetIterationTime(static_cast<double>(end_ns - start_ns) / 1e9);
    first_box_ms += static_cast<double>(box_ns - start_ns) / 1e6;
  }
  state.counters["first_box_ms"] = benchmark::Counter(first_box_ms, benchmark::Counter::kAvgIterations);
  if (sysbook) std::remove(book_path().c_str());
}

// sysbook on a book of 500,000 entries, through the load to the first list.
void BM_SysbookFirstFrame(benchmark::State& state) { first_frame(state, true, kBookEntries); }
BENCHMARK(BM_SysbookFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The same on a book of one entry: what every start costs whatever the
// book's size (the window's zoom animation most of it).
void BM_SysbookFirstFrameOneEntry(benchmark::State& state) { first_frame(state, true, 1); }
BENCHMARK(BM_SysbookFirstFrameOneEntry)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ChordixFirstFrame(benchmark::State& state) { first_frame(state, false, 0); }
BENCHMARK(BM_ChordixFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Both editors waiting side by side for 10 s after their first frame.
void BM_IdleWakeups(benchmark::State& state) {
  if (!ready_to_run(state, 1000)) return;
  for (auto _ : state) {
    PtySession sysbook = start(true);
    PtySession chordix = start(false);
    if (sysbook.pid <= 0 || chordix.pid <= 0) {
      state.SkipWithError("no pseudo-terminal");
      break;
    }
    const bool shown = pty_read_until(sysbook, kSysbookFrameEnd, 10000) &&
                       pty_read_until(chordix, kChordixFrameEnd, 10000);
    // Let the last output and the lone-Esc wait settle first.
    pty_read_until(sysbook, "", 500);
    pty_read_until(chordix, "", 500);
    const long long sysbook_before = context_switches(sysbook.pid);
    const long long chordix_before = context_switches(chordix.pid);
    const int64_t start_ns = now_ns();
    for (int i = 0; i < kIdleSeconds * 10; ++i) {
      pty_read_until(sysbook, "", 50);
      pty_read_until(chordix, "", 50);
    }
    const long long sysbook_after = context_switches(sysbook.pid);
    const long long chordix_after = context_switches(chordix.pid);
    const double seconds = static_cast<double>(now_ns() - start_ns) / 1e9;
    finish(sysbook);
    finish(chordix);
    if (!shown || sysbook_before < 0 || chordix_before < 0 || sysbook_after < 0 || chordix_after < 0) {
      state.SkipWithError("the programs did not wait for a key");
      break;
    }
    state.SetIterationTime(seconds);
    state.counters["sysbook_per_second"] = static_cast<double>(sysbook_after - sysbook_before) / seconds;
    state.counters["chordix_per_second"] = static_cast<double>(chordix_after - chordix_before) / seconds;
  }
  std::remove(book_path().c_str());
}
BENCHMARK(BM_IdleWakeups)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// Down through sysbook's list, one key at a time, each answered in full
// before the next: the page scrolls after the twelfth.
void BM_ListKeyOutput(benchmark::State& state) {
  if (!ready_to_run(state, 1000)) return;
  for (auto _ : state) {
    PtySession session = start(true);
    if (session.pid <= 0) {
      state.SkipWithError("no pseudo-terminal");
      break;
    }
    const bool shown = pty_read_until(session, kSysbookFrameEnd, 10000);
    pty_read_until(session, "", 300);
    const long long writes_before = proc_number(session.pid, "io", "syscw:");
    const std::size_t bytes_before = session.output.size();
    for (int i = 0; i < kListKeys; ++i) {
      pty_type(session, "\x1b[B");
      pty_read_until(session, "", 80);
    }
    const long long writes_after = proc_number(session.pid, "io", "syscw:");
    const std::size_t bytes = session.output.size() - bytes_before;
    finish(session);
    if (!shown || writes_before < 0 || writes_after < 0) {
      state.SkipWithError("sysbook did not answer the keys (or /proc/PID/io is not readable)");
      break;
    }
    state.counters["bytes_per_key"] = static_cast<double>(bytes) / kListKeys;
    state.counters["writes_per_key"] = static_cast<double>(writes_after - writes_before) / kListKeys;
  }
  std::remove(book_path().c_str());
}
BENCHMARK(BM_ListKeyOutput)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
