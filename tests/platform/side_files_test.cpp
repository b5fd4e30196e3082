// The names of the files kept beside a book: every way of naming one book
// (another case, a link, a relative path) meets the same side files, and no
// side name is one the stale temporary files' clean-up would take.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/files/side_files.h"
#include "platform/host.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(SideFiles, EveryNameOfOneBookMeetsTheSameSideFiles) {
  TempDir dir;
  const std::string book = dir.at("KORVEL.QAD");
  write_text(book, "book");
  fs::create_directory(dir.at("sub"));
  fs::create_symlink(book, dir.at("sub/link.qad"));
  std::string real;
  ASSERT_TRUE(host_real_path(book.c_str(), real));
  const std::string lock = host_side_path(real, HOST_SIDE_LOCK);
  EXPECT_EQ(lock, fs::canonical(dir.path()).string() + "/.KORVEL.QAD.corvane-lock");
  // The program's names ignore case; a link leads to the book's own directory.
  for (const std::string& other : {dir.at("korvel.qad"), dir.at("sub/link.qad"), dir.at("sub/../KORVEL.QAD")}) {
    std::string again;
    ASSERT_TRUE(host_real_path(other.c_str(), again)) << other;
    EXPECT_EQ(host_side_path(again, HOST_SIDE_LOCK), lock) << other;
  }
  EXPECT_EQ(host_side_path(real, HOST_SIDE_JOURNAL),
            fs::canonical(dir.path()).string() + "/.KORVEL.QAD.corvane-journal");
}

TEST(SideFiles, ABookNotYetMadeIsNamedInItsRealDirectory) {
  TempDir dir;
  fs::create_directory(dir.at("real"));
  fs::create_directory_symlink(dir.at("real"), dir.at("alias"));
  std::string real;
  ASSERT_TRUE(host_real_path(dir.at("alias/NEW.QAD").c_str(), real));
  EXPECT_EQ(real, fs::canonical(dir.at("real")).string() + "/NEW.QAD");
  EXPECT_FALSE(host_real_path(dir.at("missing/NEW.QAD").c_str(), real));
}

TEST(SideFiles, ALongNameGivesADigestThatFitsAndStaysApartFromTemporaryNames) {
  struct Case {
    std::string base;
    HostSideKind kind;
    std::size_t name_max;
    std::string expected_start;
  };
  const std::string long_name(250, 'A');
  const Case cases[] = {
      {"KORVEL.QAD", HOST_SIDE_LOCK, 255, ".KORVEL.QAD.corvane-lock"},
      {"KORVEL.QAD", HOST_SIDE_JOURNAL, 255, ".KORVEL.QAD.corvane-journal"},
      {long_name, HOST_SIDE_LOCK, 255, ".corvane-"},
      {long_name, HOST_SIDE_JOURNAL, 255, ".corvane-"},
      {"KORVEL-LONG.QAD", HOST_SIDE_LOCK, 29, ".KORVEL-LONG.QAD.corvane-lock"},
      {"KORVEL-LONGER.QAD", HOST_SIDE_LOCK, 30, ".corvane-"},
  };
  for (const Case& c : cases) {
    const std::string name = host_side_name("/dir/" + c.base, c.kind, c.name_max);
    EXPECT_LE(name.size(), c.name_max) << name;
    EXPECT_EQ(name.compare(0, c.expected_start.size(), c.expected_start), 0) << name;
    EXPECT_NE(name.compare(0, 2, ".~"), 0) << name;
  }
  // Two long names that differ get two digests; one name gets one.
  const std::string other(249, 'A');
  EXPECT_NE(host_side_name("/d/" + long_name, HOST_SIDE_LOCK, 255), host_side_name("/d/" + other, HOST_SIDE_LOCK, 255));
  EXPECT_EQ(host_side_name("/d/" + long_name, HOST_SIDE_LOCK, 255),
            host_side_name("/e/" + long_name, HOST_SIDE_LOCK, 255));
}

}  // namespace
