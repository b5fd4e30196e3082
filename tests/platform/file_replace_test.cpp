// Replacing a file through a temporary file beside it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host.h"
#include "tests/support/temp_dir.h"

namespace {

using Names = std::vector<std::string>;
namespace fs = std::filesystem;

bool write_all(HostReplace* replace, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), replace->file) == text.size();
}

}  // namespace

TEST(FileReplace, CreatesANewFile) {
  TempDir dir;
  HostReplace replace;
  ASSERT_TRUE(host_replace_open(dir.at("NEW.QAD").c_str(), &replace));
  EXPECT_FALSE(replace.direct);
  ASSERT_TRUE(write_all(&replace, "contents"));
  EXPECT_EQ(directory_names(dir.path()).size(), 1u);  // only the temporary file so far
  EXPECT_FALSE(fs::exists(dir.at("NEW.QAD")));
  EXPECT_TRUE(host_replace_commit(&replace));
  EXPECT_EQ(directory_names(dir.path()), Names{"NEW.QAD"});
  EXPECT_EQ(read_text(dir.at("NEW.QAD")), "contents");
}

// The existing file is replaced under its own name (whatever the case it is
// named in) and keeps its permissions.
TEST(FileReplace, ReplacesKeepingNameAndPermissions) {
  TempDir dir;
  write_text(dir.at("Book.Qad"), "old");
  fs::permissions(dir.at("Book.Qad"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  HostReplace replace;
  ASSERT_TRUE(host_replace_open((dir.path().string() + "\\BOOK.QAD").c_str(), &replace));
  ASSERT_TRUE(write_all(&replace, "new"));
  EXPECT_EQ(read_text(dir.at("Book.Qad")), "old");  // untouched until the commit
  EXPECT_TRUE(host_replace_commit(&replace));
  EXPECT_EQ(directory_names(dir.path()), Names{"Book.Qad"});
  EXPECT_EQ(read_text(dir.at("Book.Qad")), "new");
  EXPECT_EQ(fs::status(dir.at("Book.Qad")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(FileReplace, AbortLeavesTheTargetAsItWas) {
  TempDir dir;
  write_text(dir.at("book.qad"), "old");
  HostReplace replace;
  ASSERT_TRUE(host_replace_open(dir.at("book.qad").c_str(), &replace));
  ASSERT_TRUE(write_all(&replace, "half a bo"));
  host_replace_abort(&replace);
  EXPECT_EQ(read_text(dir.at("book.qad")), "old");
  EXPECT_EQ(directory_names(dir.path()), Names{"book.qad"});
  EXPECT_FALSE(host_replace_commit(&replace));  // nothing left to commit
}

// A link stays a link; the file it points to gets the new contents.
TEST(FileReplace, KeepsASymbolicLink) {
  TempDir dir;
  fs::create_directory(dir.path() / "real");
  write_text(dir.at("real/book.qad"), "old");
  fs::create_symlink(dir.path() / "real" / "book.qad", dir.path() / "link.qad");
  HostReplace replace;
  ASSERT_TRUE(host_replace_open(dir.at("link.qad").c_str(), &replace));
  ASSERT_TRUE(write_all(&replace, "new"));
  EXPECT_TRUE(host_replace_commit(&replace));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.qad"));
  EXPECT_EQ(read_text(dir.at("real/book.qad")), "new");
  EXPECT_EQ(directory_names(dir.path() / "real"), Names{"book.qad"});
}

// A device is written directly; its write failure is reported at the commit.
TEST(FileReplace, DevicesAreWrittenDirectly) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  HostReplace replace;
  ASSERT_TRUE(host_replace_open("/dev/full", &replace));
  EXPECT_TRUE(replace.direct);
  write_all(&replace, "anything");
  EXPECT_FALSE(host_replace_commit(&replace));

  ASSERT_TRUE(host_replace_open("/dev/null", &replace));
  ASSERT_TRUE(write_all(&replace, "anything"));
  EXPECT_TRUE(host_replace_commit(&replace));
}

TEST(FileReplace, NothingToCreate) {
  TempDir dir;
  fs::create_directory(dir.path() / "folder");
  unsetenv("NETWARE_VOLUME_Q");
  HostReplace replace;
  for (const std::string& name : {dir.at("missing/new.qad"), dir.at("folder"), std::string("Q:NEW.QAD")}) {
    EXPECT_FALSE(host_replace_open(name.c_str(), &replace)) << name;
    EXPECT_EQ(replace.file, nullptr);
  }
  EXPECT_EQ(directory_names(dir.path()), Names{"folder"});
}

// A file the user may not write is not replaced behind its back.
TEST(FileReplace, ReadOnlyFileStaysProtected) {
  TempDir dir;
  write_text(dir.at("book.qad"), "old");
  fs::permissions(dir.at("book.qad"), fs::perms::owner_read);
  if (std::FILE* probe = std::fopen(dir.at("book.qad").c_str(), "ab")) {
    std::fclose(probe);
    GTEST_SKIP() << "this user can write a read-only file (root)";
  }
  HostReplace replace;
  EXPECT_FALSE(host_replace_open(dir.at("book.qad").c_str(), &replace));
  EXPECT_EQ(read_text(dir.at("book.qad")), "old");
  EXPECT_EQ(directory_names(dir.path()), Names{"book.qad"});
}
