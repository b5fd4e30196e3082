// The file chooser over a scratch directory: what is listed and how it is
// sorted and cased, the single match, no match, directories, type-ahead,
// long names, and the copy back into the field.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host.h"
#include "tests/input/dialog_test_support.h"
#include "tests/support/temp_dir.h"
#include "ui/input/dialogs/field_editor.h"
#include "ui/input/dialogs/file_chooser.h"
#include "ui/screen/window.h"
#include "ui/screen/window_frames.h"

namespace {

namespace fs = std::filesystem;

// Runs the test inside a directory and goes back afterwards.
class CurrentDir {
 public:
  explicit CurrentDir(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
  ~CurrentDir() { fs::current_path(old_); }

 private:
  fs::path old_;
};

class FileChooserTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    for (const char* name : {"A.QLY", "B.TXT", "c.txt"}) write_text(dir_.at(name), "x");
    fs::create_directory(dir_.at("OLD"));
    write_text(dir_.at("OLD/INNER.TXT"), "x");
  }
  std::size_t beeps() const { return headless_tones().size() / 2; }
  // The names shown in the chooser window of a picture.
  static std::vector<std::string> listed(const KeyPicture& p) {
    std::vector<std::string> names;
    for (int i = 0; i < p.height - 2; ++i) names.push_back(trim_right(p.text(p.col + 1, p.row + i, 14)));
    return names;
  }
  std::string dir() const { return dir_.path().string(); }

  TempDir dir_;
  CurrentDir cwd_{dir_.path()};
};

std::string backslashed(std::string s) {
  for (char& c : s) {
    if (c == '/') c = '\\';
  }
  return s;
}

TEST_F(FileChooserTest, ListsSortedNamesInTheCaseOfTheText) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
  } cases[] = {
      {"no letter: names as the host gives them, case ignored in sorting",
       "",
       {"..\\", ".\\", "A.QLY", "B.TXT", "c.txt", "OLD\\"}},
      {"a lower-case path lists lower case, with its own separator",
       dir() + "/",
       {"../", "./", "a.qly", "b.txt", "c.txt", "old/"}},
      {"backslashes in the path", backslashed(dir()) + "\\", {"..\\", ".\\", "a.qly", "b.txt", "c.txt", "old\\"}},
      {"a wildcard pattern is used as typed; upper case lists upper case", "*.TXT", {"B.TXT", "C.TXT"}},
      {"a subdirectory", "OLD\\", {"..\\", ".\\", "INNER.TXT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    key_pictures().clear();
    char text[80] = {};
    std::snprintf(text, sizeof text, "%s", c.text.c_str());
    cursor_set(10, 5);
    push_codes({KEY_ESC});
    EXPECT_EQ(file_choose(text, 79), 0);
    EXPECT_EQ(std::string(text), c.text);  // Esc leaves the text
    ASSERT_EQ(key_pictures().size(), 1u);
    const KeyPicture& p = picture(0);
    EXPECT_EQ(p.col, 10);  // the window's corner at the cursor
    EXPECT_EQ(p.row, 5);
    EXPECT_EQ(p.width, 17);
    EXPECT_EQ(p.height, static_cast<int>(c.expected.size()) + 2);
    EXPECT_EQ(p.flags, attr_bright | WIN_NO_ANIMATION | WIN_AT_CURSOR);
    EXPECT_EQ(p.text(p.col - 1 + (17 - 9) / 2, p.row - 1, 9), " Choose: ");
    EXPECT_EQ(listed(p), c.expected);
    EXPECT_EQ(window_top->below, nullptr);
  }
}

TEST_F(FileChooserTest, ASingleMatchIsTakenAtOnce) {
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {"A", "A.QLY"},     {"A.Q", "A.QLY"},
      {"*.QLY", "A.QLY"}, {"OLD\\I", "OLD\\INNER.TXT"},
      {"ol", "old\\"},    {dir() + "/a", dir() + "/a.qly"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    char text[80] = {};
    std::snprintf(text, sizeof text, "%s", c.text.c_str());
    EXPECT_EQ(file_choose(text, 79), 1);
    EXPECT_EQ(std::string(text), c.expected);
    EXPECT_TRUE(key_pictures().empty());  // no window, no key read
    EXPECT_EQ(beeps(), 0u);
  }
}

TEST_F(FileChooserTest, NoMatchBeepsAndLeavesTheText) {
  for (const char* t : {"ZZZ", "NOPE\\", "*.XYZ", "NOPE\\*.*"}) {
    SCOPED_TRACE(t);
    const std::size_t before = beeps();
    char text[80] = {};
    std::snprintf(text, sizeof text, "%s", t);
    EXPECT_EQ(file_choose(text, 79), 0);
    EXPECT_STREQ(text, t);
    EXPECT_EQ(beeps(), before + 1);
  }
}

TEST_F(FileChooserTest, ATextTooLongForThePathIsRefusedNotCut) {
  std::string t(400, 'A');
  std::vector<char> text(t.begin(), t.end());
  text.push_back(0);
  EXPECT_EQ(file_choose(text.data(), 0), 0);
  EXPECT_EQ(std::string(text.data()), t);
  EXPECT_EQ(beeps(), 1u);
}

TEST_F(FileChooserTest, ChoosingDirectoriesWalksThroughThem) {
  char text[80] = {};
  push_codes({'o', KEY_ENTER});
  EXPECT_EQ(file_choose(text, 79), 1);
  EXPECT_STREQ(text, "OLD\\");
  push_codes({KEY_ENTER});  // the first entry, ".."
  EXPECT_EQ(file_choose(text, 79), 1);
  EXPECT_STREQ(text, "OLD\\..\\");
}

TEST_F(FileChooserTest, TypeAheadInTheList) {
  char text[80] = {};
  // c to c.txt, b wraps round to B.TXT, another b beeps (no other name
  // begins with it), Enter takes B.TXT.
  push_codes({'c', 'b', 'b', KEY_ENTER});
  EXPECT_EQ(file_choose(text, 79), 1);
  EXPECT_STREQ(text, "B.TXT");
  EXPECT_EQ(beeps(), 1u);
}

TEST_F(FileChooserTest, TheCopyIsCutToTheWidthAndTerminated) {
  const std::string full = dir() + "/a.qly";
  struct Case {
    int width;
    std::size_t kept;
  } cases[] = {{20, 20}, {79, full.size()}, {0, std::min<std::size_t>(65, full.size())}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    char text[100];
    std::memset(text, 'Q', sizeof text);
    std::snprintf(text, sizeof text, "%s/a", dir().c_str());
    EXPECT_EQ(file_choose(text, c.width), 1);
    EXPECT_EQ(std::string(text), full.substr(0, c.kept));
  }
}

TEST_F(FileChooserTest, LongNamesAreCutOnScreenAndWrittenWhole) {
  TempDir other;
  const std::string long_name = "a_very_long_file_name_for_testing.text";
  write_text(other.at(long_name), "x");
  write_text(other.at("another_long_name_here.text"), "x");
  char text[80] = {};
  std::snprintf(text, sizeof text, "%s/", other.path().string().c_str());
  cursor_set(10, 5);
  push_codes({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});  // past "..", "." and "another..."
  EXPECT_EQ(file_choose(text, 79), 1);
  EXPECT_EQ(std::string(text), other.path().string() + "/" + long_name);
  const KeyPicture& p = picture(0);
  EXPECT_EQ(listed(p)[3], long_name.substr(0, 14));
  const uint8_t right_edge = static_cast<uint8_t>(current_frame_set->ch[3]);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<uint8_t>(p.rows[p.row + i][p.col - 1 + 16]), right_edge);
}

// A file-name field at window column 10, row 5, 40 characters wide.
FieldDescriptor file_name_field() {
  FieldDescriptor d;
  d.col = 10;
  d.row = 5;
  d.width = 40;
  d.type = FIELD_FILE_NAME;
  return d;
}

TEST_F(FileChooserTest, TabInAFileNameField) {
  FieldDescriptor d = file_name_field();
  char storage[41] = "a";
  // A single match straight into the field, then accepted.
  push_codes({KEY_END, KEY_TAB, KEY_ENTER});
  EXPECT_EQ(field_edit(&d, storage), KEY_ENTER);
  EXPECT_STREQ(storage, "A.QLY");

  // Tab as the first key starts from the field's text and keeps it: O goes
  // straight into OLD\, the next Tab lists that directory, and what is typed
  // after a chosen name is added to it.
  std::snprintf(storage, sizeof storage, "O");
  key_pictures().clear();
  push_codes({KEY_TAB, KEY_TAB, 'i', KEY_ENTER, 'X', KEY_ENTER});
  EXPECT_EQ(field_edit(&d, storage), KEY_ENTER);
  EXPECT_STREQ(storage, "OLD\\INNER.TXTX");
  // The list opened at the field's cursor, after OLD\: text column 15, row 5.
  ASSERT_TRUE(picture(2).window_open);
  EXPECT_EQ(listed(picture(2)), (std::vector<std::string>{"..\\", ".\\", "INNER.TXT"}));
  EXPECT_EQ(picture(2).col, 15);
  EXPECT_EQ(picture(2).row, 5);
}

TEST_F(FileChooserTest, TabAsTheFirstKeyKeepsTheFieldWhenNothingIsChosen) {
  FieldDescriptor d = file_name_field();
  struct Case {
    const char* what;
    const char* stored;
    std::vector<KeyCode> keys;
    const char* expected;
  } cases[] = {
      // No name starts with Q: a beep, and the first key is still to come.
      {"no match, then typing", "Q", {KEY_TAB, 'Z', KEY_ENTER}, "Z"},
      {"no match, then leaving", "Q", {KEY_TAB, KEY_ENTER}, "Q"},
      {"the list left with Esc", "", {KEY_TAB, KEY_ESC, KEY_ENTER}, ""},
      {"the list left with Esc keeps a text", "*.TXT", {KEY_TAB, KEY_ESC, KEY_ENTER}, "*.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char storage[41] = {};
    std::snprintf(storage, sizeof storage, "%s", c.stored);
    push_codes(c.keys);
    EXPECT_EQ(field_edit(&d, storage), KEY_ENTER);
    EXPECT_STREQ(storage, c.expected);
  }
}

// A volume's root lists no .\ and ..\ and nothing above it is reachable.
TEST_F(FileChooserTest, AtAVolumeRoot) {
  setenv("NETWARE_VOLUME_SYS", dir().c_str(), 1);
  char text[80] = "SYS:";
  cursor_set(10, 5);
  push_codes({KEY_ESC});
  EXPECT_EQ(file_choose(text, 79), 0);
  ASSERT_EQ(key_pictures().size(), 1u);
  EXPECT_EQ(listed(picture(0)), (std::vector<std::string>{"A.QLY", "B.TXT", "C.TXT", "OLD\\"}));
  // In a subdirectory of the volume .. leads back to its root, and no further.
  std::snprintf(text, sizeof text, "SYS:OLD\\");
  push_codes({KEY_ENTER});  // "..\"
  EXPECT_EQ(file_choose(text, 79), 1);
  EXPECT_STREQ(text, "SYS:OLD\\..\\");
  for (const char* t : {"SYS:..\\", "SYS:OLD\\..\\..\\"}) {
    SCOPED_TRACE(t);
    const std::size_t before = beeps();
    std::snprintf(text, sizeof text, "%s", t);
    EXPECT_EQ(file_choose(text, 79), 0);
    EXPECT_STREQ(text, t);
    EXPECT_EQ(beeps(), before + 1);
  }
  unsetenv("NETWARE_VOLUME_SYS");
}

// A UTF-8 host name is listed as its code page 437 text, in the case of the
// typed text, and the chosen text opens the file.
TEST_F(FileChooserTest, NationalLettersInHostNames) {
  write_text(dir_.at("k\xC3\xA4se.qly"), "cheese");  // käse.qly
  struct Case {
    const char* text;
    const char* chosen;
  } cases[] = {
      {"k", "k\x84se.qly"},
      {"K", "K\x8ESE.QLY"},
      {"K\x8E", "K\x8ESE.QLY"},
      {"k\x84s", "k\x84se.qly"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    char text[80] = {};
    std::snprintf(text, sizeof text, "%s", c.text);
    EXPECT_EQ(file_choose(text, 79), 1);
    EXPECT_STREQ(text, c.chosen);
    std::FILE* file = host_fopen(text, "rb");
    ASSERT_NE(file, nullptr);
    char got[8] = {};
    EXPECT_EQ(std::fread(got, 1, sizeof got - 1, file), 6u);
    std::fclose(file);
    EXPECT_STREQ(got, "cheese");
  }
}

TEST_F(FileChooserTest, PathReplaceName) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"C:\\MAIL\\*.*", "C:\\MAIL\\NEW"}, {"ABC*.*", "NEW"}, {"A:B*", "A:NEW"}, {"/tmp/d/*.*", "/tmp/d/NEW"},
      {"mixed\\a/b*", "mixed\\a/NEW"},    {"", "NEW"},       {"X", "NEW"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    char path[64] = {};
    std::snprintf(path, sizeof path, "%s", c.path);
    path_replace_name("NEW", path);
    EXPECT_STREQ(path, c.expected);
  }
}

TEST_F(FileChooserTest, TypeAheadCallback) {
  LinkedList list;
  list_init(&list, CHOOSER_NAME_SIZE, LIST_COPY, 0);
  std::vector<ListNode*> nodes;
  for (const char* n : {"AB", "BA", "bb", "C"}) {
    char name[CHOOSER_NAME_SIZE] = {};
    std::snprintf(name, sizeof name, "%s", n);
    ASSERT_TRUE(list_append(&list, name));
    nodes.push_back(list.tail);
  }
  ListBrowser browser{};
  browser.list = &list;
  struct Case {
    int cursor;
    KeyCode key;
    int expected_cursor;
    int16_t result;
    std::size_t beeps;
  } cases[] = {
      {0, 'b', 1, 0, 0},      {1, 'b', 2, 0, 0},
      {2, 'B', 1, 0, 0},                          // wraps past the end
      {3, 'a', 0, 0, 0},      {3, 'c', 3, 0, 1},  // only itself: beep
      {0, 'x', 0, 0, 1},      {1, KEY_ENTER, 1, KEY_CTRL_ENTER, 0},
      {0, KEY_HOME, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cursor << " " << c.key);
    const std::size_t before = beeps();
    ListNode* cursor = nodes[c.cursor];
    EXPECT_EQ(chooser_type_ahead(c.key, 3, &browser, &cursor), c.result);
    EXPECT_EQ(cursor, nodes[c.expected_cursor]);
    EXPECT_EQ(beeps() - before, c.beeps);
  }
  EXPECT_STREQ(chooser_item_text(&list, nodes[2], 0x21), "bb");
  list_clear(&list);
}

}  // namespace
