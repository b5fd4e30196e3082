// sysbook's start: the usage text, a book that cannot be read, the colours.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/addrbook/sysbook_fixture.h"

namespace {

using namespace sysbook_test;

// Each test drives the program through its command line entry point, as a shell would, and then
// looks at window_top: still null after the run means that no window was left open.
class Start : public SysbookFixture {
 protected:
  // SysbookFixture starts the screen; these tests start from before it.
  void SetUp() override {
    SysbookFixture::SetUp();
    // This has to follow the base SetUp, which sets the screen up; done before it, the null would
    // not last and the checks on window_top would say nothing about the run.
    window_top = nullptr;
  }
  // The arguments are taken by value because argv needs writable char pointers, and the strings
  // must live until the call returns. The closing null is not counted: {"sysbook"} gives a count
  // of 1 and a null argv[1].
  int run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return address_book_main(static_cast<int>(args.size()), argv.data());
  }
};

TEST_F(Start, WithoutAFileNamePrintsTheUsageTextAndLeavesTheScreenAlone) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(run({"sysbook"}), SYSBOOK_USAGE);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, std::string("\nCorvane Mail v2.1, System Address Book Editor\n") + text_usage_notice +
                     "\n   Usage:\n      sysbook <addressbook>\n      <addressbook> must have the extension .QAD\n\n");
  // The notice must end its own line: the "\n   Usage:" printed after it then leaves one empty
  // line between the two.
  EXPECT_EQ(std::string(text_usage_notice).back(), '\n');
  EXPECT_EQ(window_top, nullptr);
}

TEST_F(Start, UnreadableBookEndsBeforeTheScreenWithAMessage) {
  // A directory with a book's extension exists under the name given but cannot be read as a book,
  // so this is a different failure from a missing file.
  const std::string folder = dir.at("DIR.QAD");
  std::filesystem::create_directory(folder);
  testing::internal::CaptureStderr();
  EXPECT_EQ(run({"sysbook", folder}), SYSBOOK_UNREADABLE);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(folder), std::string::npos) << err;
  EXPECT_EQ(window_top, nullptr);
  EXPECT_TRUE(shots.empty());
}

TEST_F(Start, OpensTheBookGivenAndIgnoresFurtherArguments) {
  const std::string path = dir.at("book.qad");
  write_bytes(path, book_bytes(header_bytes("B"), {{0, "ONE", "One", ""}}));
  headless_push_keys({F10, ESC});
  EXPECT_EQ(run({"sysbook", path, "extra"}), SYSBOOK_OK);
  ASSERT_EQ(marks().size(), 1u);
  EXPECT_NE(marks()[0].rows[LIST_TOP_ROW + 1].find("ONE"), std::string::npos);
}

// The command line gives the host's spelling (UTF-8): the book is found by
// it, not read as code page 437 bytes and missed.
TEST_F(Start, ABookNamedInUtf8IsFoundAndNamedAsTheHostSpellsIt) {
  // A message names it as the host does.
  const std::string folder = dir.at("B\xC3\xBC\x63her.QAD");
  std::filesystem::create_directory(folder);
  testing::internal::CaptureStderr();
  EXPECT_EQ(run({"sysbook", folder}), SYSBOOK_UNREADABLE);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(folder), std::string::npos) << err;

  // The c after the ü is written \x63 because a plain c is a hex digit and would be drawn into the
  // escape \xBC before it.
  std::filesystem::create_directory(dir.path() / "B\xC3\xBC\x63her");      // Bücher, with a book
  const std::string path = dir.at("B\xC3\xBC\x63her/b\xC3\xBC\x63k.qad");  // bück.qad
  write_bytes(path, book_bytes(header_bytes("B"), {{0, "ONE", "One", ""}}));
  headless_push_keys({F10, ESC});
  EXPECT_EQ(run({"sysbook", path}), SYSBOOK_OK);
  ASSERT_EQ(marks().size(), 1u);
  EXPECT_NE(marks()[0].rows[LIST_TOP_ROW + 1].find("ONE"), std::string::npos);
}

struct ColourCase {
  uint16_t monochrome;
  WindowTemplate book_list, entry_form, search, long_name;
};

// Compares member by member, so a member added to WindowTemplate must be added here too, or a
// difference in it goes unnoticed.
bool same(const WindowTemplate& a, const WindowTemplate& b) {
  return a.col == b.col && a.row == b.row && a.width == b.width && a.height == b.height && a.flags == b.flags &&
         a.attr == b.attr && a.fill == b.fill && a.frame_style == b.frame_style;
}

TEST(ColourSetup, GivesEachDisplayItsWindowColours) {
  const ColourCase cases[] = {
      {1,
       {30, 3, 48, 19, 0x2807, 0x07, ' ', 3},
       {3, 6, 76, 7, 0x2807, 0x07, ' ', 1},
       {19, 18, 42, 3, 0x0007, 0x07, ' ', 3},
       {12, 12, 55, 3, 0x0007, 0x07, ' ', 3}},
      {0,
       {30, 3, 48, 19, 0x2807, 0x17, ' ', 3},
       {3, 6, 76, 7, 0x280F, 0x21, ' ', 1},
       {19, 18, 42, 3, 0x002A, 0x2F, ' ', 3},
       {12, 12, 55, 3, 0x002A, 0x2F, ' ', 3}},
  };
  const uint16_t saved = monochrome;
  for (const ColourCase& c : cases) {
    monochrome = c.monochrome;
    colour_setup();
    EXPECT_TRUE(same(book_list_window, c.book_list)) << c.monochrome;
    EXPECT_TRUE(same(entry_form_window, c.entry_form)) << c.monochrome;
    EXPECT_TRUE(same(search_window, c.search)) << c.monochrome;
    EXPECT_TRUE(same(long_name_window, c.long_name)) << c.monochrome;
  }
  // The templates are globals: without this second setup, later tests in the same process would
  // get the last case's colours.
  monochrome = saved;
  colour_setup();
}

}  // namespace
