// What the terminal can show: the colour count from compiled terminfo
// entries, and when the display counts as monochrome.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/terminal/terminal.h"

namespace {

namespace fs = std::filesystem;

// A compiled entry with `numbers` numbers, "colors" (index 13) set to
// `colours`; names of odd length, so the numbers need the padding byte.
std::vector<uint8_t> entry(bool wide, int numbers, long colours, std::size_t booleans = 2) {
  const std::string names = "test|a terminal";  // 15 bytes with its NUL: odd
  std::vector<uint8_t> bytes;
  // Terminfo stores its integers low byte first, so 0432 (0x011A) goes out as 1A 01.
  auto word = [&bytes](int v) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  };
  // The magic number sets the width of the numbers that follow: 01036 for 32-bit values, 0432 for
  // 16-bit ones.
  word(wide ? 01036 : 0432);
  word(static_cast<int>(names.size() + 1));
  word(static_cast<int>(booleans));
  word(numbers);
  // No string offsets and no string table, so the entry ends right after its numbers.
  word(0);
  word(0);
  bytes.insert(bytes.end(), names.begin(), names.end());
  bytes.push_back(0);
  bytes.insert(bytes.end(), booleans, 1);
  // The numbers must start at an even offset. The 12 header bytes, 16 of names and 3 booleans make
  // 31, so a zero byte follows; with 2 booleans the 30 need none.
  if (bytes.size() % 2) bytes.push_back(0);
  for (int i = 0; i < numbers; ++i) {
    // Index 0, the column count, gets 80 and the rest -1, which marks a number as absent. With 13
    // numbers or fewer the loop never reaches `colours`.
    const long v = i == 13 ? colours : (i == 0 ? 80 : -1);
    for (int b = 0; b < (wide ? 4 : 2); ++b) bytes.push_back(static_cast<uint8_t>((v >> (8 * b)) & 0xFF));
  }
  return bytes;
}

// Points the terminfo lookup at a private directory, so entries installed for the user cannot
// answer for the test's own. The environment stays changed after a test; SetUp sets it afresh each
// time, which matters because one test unsets TERMINFO.
class TerminfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("terminfo-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    setenv("TERMINFO", dir_.c_str(), 1);
    setenv("HOME", dir_.c_str(), 1);
    unsetenv("TERMINFO_DIRS");
  }
  void TearDown() override { fs::remove_all(dir_); }
  void write(const std::string& sub, const std::string& name, const std::vector<uint8_t>& bytes) {
    fs::create_directories(dir_ / sub);
    // The stream is a temporary: it closes at the end of the statement, so the bytes are in the
    // file before a lookup reads it.
    std::ofstream(dir_ / sub / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  fs::path dir_;
};

TEST_F(TerminfoTest, ColoursOfCompiledEntries) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int colours;
  };
  std::vector<uint8_t> truncated = entry(false, 15, 8);
  // Cuts off the last three 16-bit numbers, indexes 12 to 14, while the header still promises 15.
  truncated.resize(truncated.size() - 6);
  std::vector<uint8_t> bad_magic = entry(false, 15, 8);
  // Turns the magic number 0x011A into 0x011E, which is neither of the two known ones.
  bad_magic[0] = 0x1E;
  // 16777216 needs the wide form, as it does not fit in 16 bits. A cancelled number (-2) must come
  // back as -1, just like an absent one.
  const std::vector<Case> cases = {
      {"zt-eight", entry(false, 15, 8), 8},
      {"zt-256", entry(false, 33, 256), 256},
      {"zt-even-booleans", entry(false, 15, 16, 3), 16},
      {"zt-wide", entry(true, 15, 16777216), 16777216},
      {"zt-absent", entry(false, 15, -1), -1},
      {"zt-cancelled", entry(false, 15, -2), -1},
      {"zt-few-numbers", entry(false, 13, 8), -1},
      {"zt-truncated", truncated, -1},
      {"zt-bad-magic", bad_magic, -1},
  };
  // Entries sit in a subdirectory named by their first letter, hence "z" for these names.
  for (const Case& c : cases) write("z", c.name, c.bytes);
  for (const Case& c : cases) EXPECT_EQ(terminfo_colours(c.name), c.colours) << c.name;
}

TEST_F(TerminfoTest, FindsEntriesWhereNcursesKeepsThem) {
  write("z", "zt-dir", entry(false, 15, 88));
  fs::create_directories(dir_ / ".terminfo");
  write(".terminfo/z", "zt-home", entry(false, 15, 24));  // ~/.terminfo
  // With TERMINFO unset the lookup has to fall back to .terminfo under HOME.
  unsetenv("TERMINFO");
  EXPECT_EQ(terminfo_colours("zt-home"), 24);
  setenv("TERMINFO", dir_.c_str(), 1);
  EXPECT_EQ(terminfo_colours("zt-dir"), 88);
  EXPECT_EQ(terminfo_colours("zt-not-there"), -1);
  EXPECT_EQ(terminfo_colours("../z/zt-dir"), -1);
  EXPECT_EQ(terminfo_colours(""), -1);
}

TEST(TerminalMonochrome, ByTermColoursAndNoColor) {
  struct Case {
    const char* term;
    const char* no_color;
    int colours;
    bool mono;
  };
  // A NO_COLOR with text in it outweighs even 256 colours, and so does an empty terminal name.
  // Where the count is -1 the name decides.
  const Case cases[] = {
      {"xterm-256color", nullptr, 256, false},
      {"tmux-256color", nullptr, 256, false},
      {"linux", nullptr, 8, false},
      {"xterm", "", 8, false},  // an empty NO_COLOR does not count
      {"xterm", "1", 256, true},
      {"xterm-mono", nullptr, 2, true},
      {"vt100", nullptr, -1, true},  // no entry, no colour in the name
      {"someterm-color", nullptr, -1, false},
      {"screen", nullptr, -1, false},
      {"dumb", nullptr, -1, true},
      {"", nullptr, 256, true},
      {nullptr, nullptr, -1, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminal_monochrome(c.term, c.no_color, c.colours), c.mono)
        << (c.term ? c.term : "(unset)") << " NO_COLOR=" << (c.no_color ? c.no_color : "(unset)");
  }
}

TEST(TerminalClock, TicksOfTheDay) {
  // The 64-bit type carries through the products below: a day is 86400000000000 ns, far beyond 32
  // bits.
  constexpr uint64_t kSecond = 1000000000ULL;
  struct Case {
    uint64_t ns;
    uint32_t ticks;
  };
  // The rows fit 18.2065 ticks a second, rounded down: noon is 786520.8, so 786520. A hundredth of
  // a second before midnight would give 1573041, so the count is held at 0x1800AF (1573039).
  const Case cases[] = {
      {0, 0},
      {kSecond / 18, 1},  // 55.5 ms: past the first tick (54.9 ms)
      {kSecond / 19, 0},  // 52.6 ms: not yet
      {kSecond, 18},
      {3600 * kSecond, 65543},    // one hour: 65543.4
      {43200 * kSecond, 786520},  // noon
      {86399 * kSecond, 1573023},
      {86400 * kSecond - kSecond / 100, 0x1800AF},  // the count stays below 0x1800B0
      {86400 * kSecond, 0},                         // midnight wraps
      {86400 * kSecond + kSecond, 18},              // and counts on into the next day
  };
  for (const Case& c : cases) EXPECT_EQ(terminal_ticks_of_day(c.ns), c.ticks) << c.ns;
}

}  // namespace
