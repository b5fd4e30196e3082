// sysbook as a whole program on a pseudo-terminal, with its window
// animations on and off (CORVANE_ANIMATION), beside abook doing the same
// work on the same 1,000 entries in the same run: the start to the whole
// first screen, an add from the key that commits it to the list showing the
// new entry, and the leaving key to the end of the process.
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

constexpr int kEntries = 1000;

std::string in_build(const std::string& name) { return std::string(BENCH_BINARY_DIR) + "/" + name; }
const std::string& sysbook_book() {
  static const std::string path = in_build("bench_vs_abook.qad");
  return path;
}
const std::string& abook_book() {
  static const std::string path = in_build("bench_vs_abook.abook");
  return path;
}
// abook reads its settings from the home directory: an empty one.
const std::string& abook_home() {
  static const std::string path = in_build("bench_vs_abook_home");
  return path;
}

std::string abook_program() {
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/"}) {
    const std::string path = std::string(dir) + "abook";
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

int64_t now_ns() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The same entries for both programs: a sorted book, as sysbook saves it,
// and abook's own file. Both written an hour back, as books at rest.
bool write_books() {
  std::vector<AddressEntry> all(kEntries);
  std::string abook = "# abook addressbook file\n\n[format]\nprogram=abook\nversion=0.6.1\n\n\n";
  for (int i = 0; i < kEntries; ++i) {
    char index[16], name[64], address[64];
    std::snprintf(index, sizeof index, "U%07d", i);
    std::snprintf(name, sizeof name, "Person number %07d", i);
    std::snprintf(address, sizeof address, "user%d@corvane.example", i);
    AddressEntry& e = all[static_cast<std::size_t>(i)];
    std::memcpy(e.short_name.data(), index, std::strlen(index));
    std::memcpy(e.name.data(), name, std::strlen(name));
    std::memcpy(e.address.data(), address, std::strlen(address));
    abook += "[" + std::to_string(i) + "]\nname=" + name + "\nemail=" + address + "\nnick=" + index + "\n\n";
  }
  std::FILE* f = std::fopen(sysbook_book().c_str(), "wb");
  if (!f) return false;
  AddressBookHeader header{};
  const bool written = book_write_records(f, &header, all);
  if (std::fclose(f) != 0 || !written) return false;
  std::ofstream(abook_book(), std::ios::binary) << abook;
  mkdir(abook_home().c_str(), 0700);
  struct timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 3600;
  times[1] = times[0];
  return utimensat(AT_FDCWD, sysbook_book().c_str(), times, 0) == 0 &&
         utimensat(AT_FDCWD, abook_book().c_str(), times, 0) == 0;
}

enum class Program { SysbookAnimated, SysbookStill, Abook };

PtySession start(Program program) {
  const std::string abook = abook_program();
  return pty_spawn([program, abook](int) -> int {
    setenv("LANG", "C.UTF-8", 1);
    setenv("TERM", "xterm-256color", 1);
    if (program == Program::Abook) {
      // abook draws on its standard output and reads its standard input:
      // both become the pseudo-terminal.
      const int tty = open("/dev/tty", O_RDWR);
      if (tty < 0) return 126;
      for (int fd = 0; fd <= 2; ++fd) dup2(tty, fd);
      close(tty);
      setenv("HOME", abook_home().c_str(), 1);
      execl(abook.c_str(), "abook", "--datafile", abook_book().c_str(), static_cast<char*>(nullptr));
    } else {
      if (program == Program::SysbookStill) {
        setenv("CORVANE_ANIMATION", "off", 1);
      } else {
        unsetenv("CORVANE_ANIMATION");
      }
      execl(in_build("bin/sysbook").c_str(), "sysbook", sysbook_book().c_str(), static_cast<char*>(nullptr));
    }
    return 127;
  });
}

// The text that ends each program's first screen: sysbook's last help line,
// abook's last row of the first page.
const char* first_screen_end(Program program) {
  return program == Program::Abook ? "user19@corvane.example" : "<F3> to change long name";
}

// Reads the output until the process has ended, 1 ms at a time; the time
// it ended, or -1 after `ms`.
int64_t wait_for_exit(PtySession& s, int ms) {
  const int64_t deadline = pty_now_ms() + ms;
  int status = 0;
  while (waitpid(s.pid, &status, WNOHANG) == 0) {
    if (pty_now_ms() > deadline) return -1;
    pty_read_until(s, "", 1);
  }
  const int64_t at = now_ns();
  s.pid = -1;
  return at;
}

bool ready(benchmark::State& state, Program program) {
  if (program == Program::Abook ? abook_program().empty() : access(in_build("bin/sysbook").c_str(), X_OK) != 0) {
    state.SkipWithError(program == Program::Abook ? "abook is not installed" : "sysbook is not built");
    return false;
  }
  if (!write_books()) {
    state.SkipWithError("could not write the books");
    return false;
  }
  return true;
}

// The start to the whole first screen.
void first_screen(benchmark::State& state, Program program) {
  if (!ready(state, program)) return;
  for (auto _ : state) {
    const int64_t start_ns = now_ns();
    PtySession s = start(program);
    const bool shown = s.pid > 0 && pty_read_until(s, first_screen_end(program), 10000);
    const int64_t end_ns = now_ns();
    pty_type(s, program == Program::Abook ? "q" : "\x1b");
    wait_for_exit(s, 5000);
    pty_close(s);
    if (!shown) {
      state.SkipWithError("no first screen");
      break;
    }
    state.SetIterationTime(static_cast<double>(end_ns - start_ns) / 1e9);
  }
}

// An add: sysbook's form filled and Y to the accept question, abook's name
// typed and its item editor left with q; timed from that key to the list
// showing the new entry. The book is written afresh for every run.
void add(benchmark::State& state, Program program) {
  if (!ready(state, program)) return;
  for (auto _ : state) {
    state.PauseTiming();
    write_books();
    PtySession s = start(program);
    bool ok = s.pid > 0 && pty_read_until(s, first_screen_end(program), 10000);
    pty_read_until(s, "", 100);
    if (program == Program::Abook) {
      pty_type(s, "a");
      ok = ok && pty_read_until(s, "Name:", 5000);
      pty_type(s, "Middle Person\r");
      ok = ok && pty_read_until(s, "q:quit editor", 5000);
    } else {
      pty_type(s, "\x1b[2~");  // Ins
      ok = ok && pty_read_until(s, "Index", 5000);
      pty_type(s, "middle\rMiddle Person\rm@x\r");
      ok = ok && pty_read_until(s, "Accept this data?", 5000);
    }
    pty_read_until(s, "", 100);
    s.output.clear();
    state.ResumeTiming();
    const int64_t key_ns = now_ns();
    pty_type(s, program == Program::Abook ? "q" : "Y");
    // abook counts the entries in its top line; sysbook shows the entry in
    // the list's second row (the form showed its index as typed, in capitals,
    // but that output came before the key).
    ok = ok && pty_read_until(s, program == Program::Abook ? "/1001" : "MIDDLE", 10000);
    const int64_t shown_ns = now_ns();
    state.PauseTiming();
    pty_type(s, program == Program::Abook ? "q" : "\x1b");
    wait_for_exit(s, 10000);
    pty_close(s);
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("the add did not show");
      break;
    }
    state.SetIterationTime(static_cast<double>(shown_ns - key_ns) / 1e9);
  }
}

// The leaving key (Esc, abook's q) on an unchanged book to the end of the
// process.
void leave(benchmark::State& state, Program program) {
  if (!ready(state, program)) return;
  for (auto _ : state) {
    PtySession s = start(program);
    const bool shown = s.pid > 0 && pty_read_until(s, first_screen_end(program), 10000);
    pty_read_until(s, "", 100);
    const int64_t key_ns = now_ns();
    pty_type(s, program == Program::Abook ? "q" : "\x1b");
    const int64_t end_ns = wait_for_exit(s, 10000);
    pty_close(s);
    if (!shown || end_ns < 0) {
      state.SkipWithError("the program did not end");
      break;
    }
    state.SetIterationTime(static_cast<double>(end_ns - key_ns) / 1e9);
  }
}

void BM_FirstScreenSysbook(benchmark::State& state) { first_screen(state, Program::SysbookAnimated); }
void BM_FirstScreenSysbookNoAnimation(benchmark::State& state) { first_screen(state, Program::SysbookStill); }
void BM_FirstScreenAbook(benchmark::State& state) { first_screen(state, Program::Abook); }
void BM_AddSysbook(benchmark::State& state) { add(state, Program::SysbookAnimated); }
void BM_AddSysbookNoAnimation(benchmark::State& state) { add(state, Program::SysbookStill); }
void BM_AddAbook(benchmark::State& state) { add(state, Program::Abook); }
void BM_LeaveSysbook(benchmark::State& state) { leave(state, Program::SysbookAnimated); }
void BM_LeaveSysbookNoAnimation(benchmark::State& state) { leave(state, Program::SysbookStill); }
void BM_LeaveAbook(benchmark::State& state) { leave(state, Program::Abook); }

#define VS_ABOOK(name) BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)
VS_ABOOK(BM_FirstScreenSysbook);
VS_ABOOK(BM_FirstScreenSysbookNoAnimation);
VS_ABOOK(BM_FirstScreenAbook);
VS_ABOOK(BM_AddSysbook);
VS_ABOOK(BM_AddSysbookNoAnimation);
VS_ABOOK(BM_AddAbook);
VS_ABOOK(BM_LeaveSysbook);
VS_ABOOK(BM_LeaveSysbookNoAnimation);
VS_ABOOK(BM_LeaveAbook);

}  // namespace

BENCHMARK_MAIN();
