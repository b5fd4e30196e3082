// DOS find first / find next: wildcards, hidden names, "." and "..",
// directories, order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/names/host_names.h"
#include "tests/support/temp_dir.h"

namespace {

using Names = std::vector<std::string>;

struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

// Every name a search finds; a directory gets a trailing "\".
Names find_all(const std::string& pattern, uint16_t attributes = HOST_ATTR_DIRECTORY) {
  Names names;
  HostFindData data;
  for (bool more = host_find_first(pattern.c_str(), attributes, &data); more; more = host_find_next(&data)) {
    names.push_back(std::string(data.name) + ((data.attributes & HOST_ATTR_DIRECTORY) ? "\\" : ""));
  }
  EXPECT_EQ(data.state, nullptr) << "the search was not freed at its end";
  return names;
}

}  // namespace

TEST(DosWildcards, NameAndExtensionMatchedApart) {
  const MatchCase cases[] = {
      {"*.*", "BOOK.QAD", true},
      {"*.*", "README", true},
      {"*.*", "archive.tar.gz", true},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*", "README", true},
      {"*", "BOOK.QAD", false},     // "*" is a name without extension
      {"*.QAD", "book.qad", true},  // case ignored
      {"*.qad", "BOOK.QAD", true},
      {"*.QAD", "BOOK.QLY", false},
      {"*.Q*", "A.QLY", true},
      {"*.Q*", "A.TXT", false},
      {"B*.*", "book.qad", true},
      {"B*.*", "abook.qad", false},
      {"*K.QAD", "ZZZ.QAD", true},  // after "*" the rest of the part is ignored
      {"BOOK.QAD", "book.qad", true},
      {"BOOK.QAD", "BOOK.QADX", false},
      {"BOOK", "BOOK.QAD", false},
      {"B?OK.QAD", "BOOK.QAD", true},
      {"B?OK.QAD", "BOK.QAD", false},
      {"BOOK?.QAD", "BOOK.QAD", true},  // "?" at the end also matches no character
      {"BOOK?.QAD", "BOOKS.QAD", true},
      {"BOOK?.QAD", "BOOKSS.QAD", false},
      {"*.Q??", "X.Q", true},
      {"*.???", "X", true},
      {"????????.???", "KORVEL.ADR", true},
      {"ABC.Q*", "ABC.QLY", true},
      {"ABC*.*", "ABCDEFGHIJKLMNOP.TEXT", true},  // long host names are matched whole
      {"*.GZ", "archive.tar.gz", true},           // the extension follows the last dot
      {"*.TAR", "archive.tar.gz", false},
      {"?", ".", true},
      {"*.QAD", ".", false},
      {"K\x8E*.*", "k\x84se.qly", true},  // national letters have cases too (Ä, ä)
      {"*.\x9A*",
       "x.\x81"
       "b",
       true},  // Ü, ü
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(host_dos_name_matches(c.pattern, c.name), c.matches) << c.pattern << " against " << c.name;
  }
}

// A directory with files, subdirectories, hidden names and a dangling link.
class DirSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    write_text(dir.at("B.TXT"), "bee");
    write_text(dir.at("A.QLY"), "a layout");
    write_text(dir.at("readme"), "");
    write_text(dir.at("a_rather_long_host_file_name.text"), "");
    write_text(dir.at(".hidden"), "");
    write_text(dir.at(".cfg.qad"), "");
    std::filesystem::create_directory(dir.path() / "OLD");
    std::filesystem::create_directory(dir.path() / "Sub.d");
    std::filesystem::create_directory(dir.path() / ".git");
    write_text(dir.at("OLD/KEEP.QAD"), "x");
    std::filesystem::create_symlink(dir.at("nowhere"), dir.path() / "dangling.txt");
    root = dir.path().string();
  }
  TempDir dir;
  std::string root;
};

TEST_F(DirSearch, FindsFilesAndDirectoriesInOrder) {
  struct SearchCase {
    std::string pattern;
    uint16_t attributes;
    Names found;
  };
  const SearchCase cases[] = {
      {root + "/*.*",
       HOST_ATTR_DIRECTORY,
       {".\\", "..\\", "A.QLY", "B.TXT", "OLD\\", "Sub.d\\", "a_rather_long_host_file_name.text", "readme"}},
      // without the directory attribute only ordinary files
      {root + "/*.*", 0, {"A.QLY", "B.TXT", "a_rather_long_host_file_name.text", "readme"}},
      {root + "\\*", HOST_ATTR_DIRECTORY, {".\\", "..\\", "OLD\\", "readme"}},
      {root + "\\*.q*", HOST_ATTR_DIRECTORY, {"A.QLY"}},
      {root + "\\a*.*", HOST_ATTR_DIRECTORY, {"A.QLY", "a_rather_long_host_file_name.text"}},
      {root + "\\b.txt", 0, {"B.TXT"}},
      // the directory part is found whatever its case
      {root + "\\old\\*.*", HOST_ATTR_DIRECTORY, {".\\", "..\\", "KEEP.QAD"}},
      {root + "\\OLD\\*.*", 0, {"KEEP.QAD"}},
      {root + "\\*.zzz", HOST_ATTR_DIRECTORY, {}},
      {root + "\\missing\\*.*", HOST_ATTR_DIRECTORY, {}},
  };
  for (const SearchCase& c : cases) {
    EXPECT_EQ(find_all(c.pattern, c.attributes), c.found) << c.pattern;
  }
}

TEST_F(DirSearch, SizesAndAttributes) {
  HostFindData data;
  ASSERT_TRUE(host_find_first((root + "\\B.TXT").c_str(), HOST_ATTR_DIRECTORY, &data));
  EXPECT_EQ(data.attributes, 0);
  EXPECT_EQ(data.size, 3u);
  EXPECT_FALSE(host_find_next(&data));
  ASSERT_TRUE(host_find_first((root + "\\OLD").c_str(), HOST_ATTR_DIRECTORY, &data));
  EXPECT_EQ(data.attributes, HOST_ATTR_DIRECTORY);
  EXPECT_STREQ(data.name, "OLD");
  host_find_close(&data);
  EXPECT_EQ(data.state, nullptr);
}

TEST_F(DirSearch, ThroughAVolumePrefixAndTheCurrentDirectory) {
  setenv("NETWARE_VOLUME_SYS", root.c_str(), 1);
  EXPECT_EQ(find_all("SYS:OLD\\*.*"), (Names{".\\", "..\\", "KEEP.QAD"}));
  EXPECT_EQ(find_all("sys:*.QLY"), Names{"A.QLY"});
  unsetenv("NETWARE_VOLUME_SYS");
  EXPECT_EQ(find_all("SYS:*.*"), Names{});

  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path() / "OLD");
  const Names here = find_all("*.*");
  const Names up = find_all("..\\*.TXT");
  std::filesystem::current_path(before);
  EXPECT_EQ(here, (Names{".\\", "..\\", "KEEP.QAD"}));
  EXPECT_EQ(up, Names{"B.TXT"});
}

// A volume's root lists no "." and "..": nothing above it can be named.
TEST_F(DirSearch, AVolumeRootHasNoDotEntries) {
  setenv("NETWARE_VOLUME_SYS", root.c_str(), 1);
  for (const char* pattern : {"SYS:*.*", "SYS:\\*.*", "SYS:OLD\\..\\*.*"}) {
    const Names found = find_all(pattern);
    EXPECT_EQ(found.size(), 6u) << pattern;
    for (const std::string& name : found) EXPECT_NE(name[0], '.') << pattern << ": " << name;
  }
  EXPECT_EQ(find_all("SYS:..\\*.*"), Names{});
  unsetenv("NETWARE_VOLUME_SYS");
}

namespace {

// A host name and the name a listing shows for it.
struct Listed {
  const char* host;
  const char* shown;
};

// Writes each host name holding itself, checks that the directory lists the
// shown names (in code page 437 order), and that each shown name, and its
// upper case, opens its own file.
void expect_listed_and_opened(const std::vector<Listed>& names) {
  TempDir dir;
  Names shown;
  for (const Listed& n : names) {
    write_text(dir.at(n.host), n.host);
    shown.push_back(n.shown);
  }
  std::sort(shown.begin(), shown.end(), host_name_before);
  EXPECT_EQ(find_all(dir.path().string() + "/*.*", 0), shown);
  for (const Listed& n : names) {
    for (bool upper : {false, true}) {
      std::string text = n.shown;
      if (upper) text = host_name_folded(text);
      SCOPED_TRACE(text);
      std::FILE* file = host_fopen((dir.path().string() + "\\" + text).c_str(), "rb");
      ASSERT_NE(file, nullptr);
      char got[32] = {};
      EXPECT_EQ(std::fread(got, 1, sizeof got - 1, file), std::strlen(n.host));
      std::fclose(file);
      EXPECT_STREQ(got, n.host);
    }
  }
}

}  // namespace

// Names reach the program as code page 437 and open again by that text: a
// UTF-8 name as its characters, a name that is not UTF-8 byte for byte, one
// with characters the code page lacks with substitutes.
TEST(DirSearchNames, HostNamesAsCodePage437) {
  expect_listed_and_opened({
      {"k\xC3\xA4se.qly", "k\x84se.qly"},  // käse.qly
      {"caf\xE9.txt", "caf\xE9.txt"},      // Latin-1: not UTF-8
      {"\xC5\x91.qly", "_.qly"},           // ő has no glyph
      {"\xE2\x96\x91x.txt", "\xB0x.txt"},  // ░, the shade glyph
  });
}

// Names that read alike once their lacking characters are substituted, or
// like a real name, are listed apart, and each opens its own file.
TEST(DirSearchNames, SubstitutedNamesAreListedApart) {
  expect_listed_and_opened({
      {"\xC5\x91", "_"},  // no extension, and no other name like it
      {"_.qly", "_.qly"},
      {"\xC5\x8F.qly", "_~2.qly"},  // ŏ
      {"\xC5\x91.qly", "_~3.qly"},  // ő
  });
}

// The root of the file system has no "." or "..".
TEST(DirSearchRoot, RootHasNoDotEntries) {
  const Names found = find_all("/*.*");
  ASSERT_FALSE(found.empty());
  for (const std::string& name : found) {
    EXPECT_NE(name[0], '.') << name;
  }
}

// Ending a search early frees it; a new search in the same record works.
TEST_F(DirSearch, CloseEarlyAndSearchAgain) {
  HostFindData data;
  ASSERT_TRUE(host_find_first((root + "/*.*").c_str(), 0, &data));
  EXPECT_STREQ(data.name, "A.QLY");
  host_find_close(&data);
  EXPECT_EQ(data.state, nullptr);
  host_find_close(&data);  // harmless twice
  ASSERT_TRUE(host_find_first((root + "/*.TXT").c_str(), 0, &data));
  EXPECT_STREQ(data.name, "B.TXT");
  EXPECT_FALSE(host_find_next(&data));
  EXPECT_FALSE(host_find_next(&data));  // and after the end
}

// The record owns its search, so a search left open is freed however the
// caller leaves it. Under AddressSanitizer one left behind is reported as a
// leak when the tests end, and one freed twice stops them.
TEST_F(DirSearch, ASearchLeftOpenIsFreed) {
  const std::string all = root + "/*.*";
  {
    HostFindData data;
    ASSERT_TRUE(host_find_first(all.c_str(), 0, &data));
    EXPECT_NE(data.state, nullptr);
  }  // the record goes away mid-search
  EXPECT_THROW(
      {
        HostFindData data;
        for (bool more = host_find_first(all.c_str(), 0, &data); more; more = host_find_next(&data)) {
          throw std::runtime_error("a caller's work failed");
        }
      },
      std::runtime_error);

  // A new search over an open one ends it and starts over; one that finds
  // nothing leaves none open.
  HostFindData data;
  ASSERT_TRUE(host_find_first(all.c_str(), 0, &data));
  ASSERT_TRUE(host_find_next(&data));
  ASSERT_TRUE(host_find_first(all.c_str(), 0, &data));
  EXPECT_STREQ(data.name, "A.QLY");
  ASSERT_TRUE(host_find_next(&data));
  EXPECT_STREQ(data.name, "B.TXT");
  EXPECT_FALSE(host_find_first((root + "/*.zzz").c_str(), 0, &data));
  EXPECT_EQ(data.state, nullptr);
  EXPECT_FALSE(host_find_next(&data));
}

// A record moved mid-search carries the search on; the one moved from holds
// none, so closing both frees it once.
TEST_F(DirSearch, AMovedRecordCarriesTheSearch) {
  HostFindData data;
  ASSERT_TRUE(host_find_first((root + "/*.*").c_str(), 0, &data));
  HostFindData moved = std::move(data);
  EXPECT_EQ(data.state, nullptr);  // NOLINT(bugprone-use-after-move): what a move leaves is the point
  EXPECT_FALSE(host_find_next(&data));
  ASSERT_TRUE(host_find_next(&moved));
  EXPECT_STREQ(moved.name, "B.TXT");
  host_find_close(&data);
  host_find_close(&moved);
  EXPECT_EQ(moved.state, nullptr);
  EXPECT_FALSE(host_find_next(&moved));
}
