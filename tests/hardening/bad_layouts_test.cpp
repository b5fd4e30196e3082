// chordix over layout files that nobody should have handed it: headers cut
// short, random bytes, key codes and commands that no table knows. Every
// record read must come back out of the write dialog exactly as it went in.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/keylayout/editor_session.h"

namespace {

using namespace session;
using BadLayout = EditorSession;

Bytes random_bytes(std::size_t size, unsigned seed) {
  std::mt19937 engine(seed);
  Bytes out(size);
  for (uint8_t& b : out) b = static_cast<uint8_t>(engine() & 0xFF);
  return out;
}

Bytes records_bytes(const std::vector<KeyDefinition>& records) {
  Bytes out;
  for (const KeyDefinition& d : records) {
    const KeyDefinitionBytes b = key_definition_encode(d);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

// Keys of one binding added by hand before the file is read (no key typed,
// the command under the pick list's cursor), so that the list is never too
// short to be written.
const KeyDefinition kOwnBinding = {{0, 0, 0}, 0x1E20};

// Reads IN.QLY from the file menu, photographs the list, and writes it as
// OUT, taking the form as it is shown.
void read_then_write() {
  keys({INS, ENTER, ENTER, F10, 'R'});
  type("IN.QLY");
  keys({ENTER, PHOTO, F10, 'W'});
  type("OUT");
  keys({ENTER, ENTER, ENTER, ENTER, 'Y', ESC, 'Y'});
}

// The header the write form gives back from the one read: the long name as
// the text up to its first NUL (at most the 30 bytes the form edits) with
// NULs after it, the two questions as 1 or 0; every other byte as read.
Bytes header_written(Bytes read) {
  read.resize(KEY_FILE_HEADER_SIZE, 0);
  const auto name_end = std::find(read.begin(), read.begin() + 30, 0);
  std::fill(name_end, read.begin() + 30, 0);
  read[KEY_HDR_OFFSET_SYSTEM_FILE] = read[KEY_HDR_OFFSET_SYSTEM_FILE] != 0;
  read[KEY_HDR_OFFSET_SECOND_CTRL] = read[KEY_HDR_OFFSET_SECOND_CTRL] != 0;
  return read;
}

struct LayoutCase {
  const char* what;
  Bytes file;
};

std::vector<LayoutCase> bad_layouts() {
  std::vector<LayoutCase> cases;
  const Bytes header = random_bytes(KEY_FILE_HEADER_SIZE, 11);
  for (const std::size_t size : {0, 1, 29, 30, 51, 52, 53, 127}) {
    cases.push_back({"a header cut short", Bytes(header.begin(), header.begin() + static_cast<long>(size))});
  }
  cases.push_back({"random bytes, whole records", random_bytes(KEY_FILE_HEADER_SIZE + 40 * 8, 12)});
  cases.push_back({"random bytes with a tail of 5", random_bytes(KEY_FILE_HEADER_SIZE + 25 * 8 + 5, 13)});
  cases.push_back({"random bytes shorter than a record after the header", random_bytes(KEY_FILE_HEADER_SIZE + 7, 14)});
  return cases;
}

TEST_F(BadLayout, RecordsReadComeBackUnchangedBehindTheHeaderAsTheFormLeftIt) {
  for (const LayoutCase& c : bad_layouts()) {
    SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.file.size()) + " bytes");
    std::filesystem::remove(dir.at("OUT"));
    write_bytes(dir.at("IN.QLY"), c.file);
    read_then_write();
    ASSERT_EQ(run(), 0);

    const std::size_t header_size = std::min(c.file.size(), KEY_FILE_HEADER_SIZE);
    const std::size_t records = (c.file.size() - header_size) / KEY_DEFINITION_SIZE;
    const auto first_record = c.file.begin() + static_cast<long>(header_size);
    Bytes expected = header_written(Bytes(c.file.begin(), first_record));
    const Bytes own = records_bytes({kOwnBinding});
    expected.insert(expected.end(), own.begin(), own.end());
    expected.insert(expected.end(), first_record, first_record + static_cast<long>(records * KEY_DEFINITION_SIZE));
    EXPECT_EQ(read_bytes(dir.at("OUT")), expected);
    // Reading never writes the file read.
    EXPECT_EQ(read_bytes(dir.at("IN.QLY")), c.file);
  }
}

// Key words and commands that no table names: shown by number or as their
// character, never as anything the terminal could act on, and written back.
TEST_F(BadLayout, UnknownKeysAndCommandsAreShownAndKept) {
  const std::vector<KeyDefinition> odd = {
      {{0xFFFF, 0x8000, 0x2000}, 0x7FFF},  // no names, no command
      {{0x00FF, 0x007F, 0x001B}, 0xFFFF},  // character bytes, Esc among them
      {{0x0001, 0x0002, 0x0007}, 0x0200},  // the highlight toggles and the bell
      {{0x0000, 0x0044, 0x0000}, 0x4820},  // a key after the end of the keys
      {{0x4820, 0x4820, 0x4820}, 0x0001},  // a known key, an unnamed command
  };
  KeyDefinitionFileHeader header{};
  std::memcpy(header.long_name, "Odd", 3);
  write_bytes(dir.at("IN.QLY"), layout_bytes(header, odd));
  read_then_write();
  ASSERT_EQ(run(), 0);

  const ScreenCapture& s = photo(0);
  // The own binding is on screen row 4; the file's follow (1-based rows).
  const struct {
    std::string keys, command;
  } shown[] = {
      {"<-1><-32768><8192>", ""}, {"<\xFF><\x7F><^[>", ""}, {"<^A><^B><^G>", ""},
      {"", "Up one line"},        {"<Up><Up><Up>", ""},
  };
  for (std::size_t i = 0; i < odd.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string row = s.placed_text(3, 5 + static_cast<int>(i), 76);
    EXPECT_EQ(row.substr(0, 36), shown[i].keys + std::string(36 - shown[i].keys.size(), ' '));
    EXPECT_EQ(row.substr(36), shown[i].command + std::string(40 - shown[i].command.size(), ' '));
  }
  std::vector<KeyDefinition> written = {kOwnBinding};
  written.insert(written.end(), odd.begin(), odd.end());
  EXPECT_EQ(read_bytes(dir.at("OUT")), layout_bytes(header, written));
}

}  // namespace
