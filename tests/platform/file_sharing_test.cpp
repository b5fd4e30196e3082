// Files other programs share: the editor's lock, the stamp that tells a
// change by another program, reading regular files only, the numbered name
// for a second version.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/host.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Runs the host layer's file-sharing calls on real files below a TempDir. The lock tests bracket
// their checks between host_lock_take and host_lock_release. The stamp tests take a HostFileStamp
// first, alter the file, then hand both path and stamp to host_file_changed; kStampCases supplies
// the alterations as functions. The numbered-name tests set HOME before calling
// host_create_numbered, because its fallback depends on that variable.
TEST(FileLock, OneEditorAtATimeAndTheLockGoesWithItsHolder) {
  TempDir dir;
  const std::string book = dir.at("BOOK.QAD");
  write_text(book, "book");
  HostFileLock first, second;
  EXPECT_FALSE(host_file_locked(book.c_str()));
  ASSERT_EQ(host_lock_take(book.c_str(), &first), HOST_LOCK_TAKEN);
  // Open-file-description locks conflict even within one process.
  EXPECT_TRUE(host_file_locked(book.c_str()));
  EXPECT_EQ(host_lock_take(book.c_str(), &second), HOST_LOCK_BUSY);
  // A refused take leaves no descriptor behind, so second holds nothing to release and can be used
  // again for the take further down.
  EXPECT_EQ(second.fd, -1);
  // Another descriptor of the same file, opened and closed, drops nothing.
  std::fclose(std::fopen(book.c_str(), "rb"));
  // Classic fcntl record locks belong to the process and vanish when it closes any descriptor of
  // the file; with those, this would report false.
  EXPECT_TRUE(host_file_locked(book.c_str()));
  host_lock_release(&first);
  EXPECT_FALSE(host_file_locked(book.c_str()));
  EXPECT_EQ(host_lock_take(book.c_str(), &second), HOST_LOCK_TAKEN);
  host_lock_release(&second);
  EXPECT_EQ(read_text(book), "book");  // the lock lies beyond the file's end: nothing written
}

TEST(FileLock, NamesThatCannotBeLocked) {
  TempDir dir;
  HostFileLock lock;
  EXPECT_EQ(host_lock_take(dir.at("NEW.QAD").c_str(), &lock), HOST_LOCK_NO_FILE);
  EXPECT_FALSE(host_file_locked(dir.at("NEW.QAD").c_str()));
  const std::string fifo = dir.at("FIFO.QAD");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(host_file_locked(fifo.c_str()));  // answers without waiting for a writer
}

TEST(FileLock, AFileThatCannotBeWrittenIsToldApart) {
  TempDir dir;
  HostFileLock lock;
  const std::string book = dir.at("RO.QAD");
  write_text(book, "book");
  // Replaces the whole mode, leaving 0400: the file can be read, but opening it for writing is
  // refused.
  fs::permissions(book, fs::perms::owner_read);
  if (access(book.c_str(), W_OK) == 0) GTEST_SKIP() << "this user can write a read-only file (root)";
  EXPECT_EQ(host_lock_take(book.c_str(), &lock), HOST_LOCK_READ_ONLY);
}

// Each case changes the file (or not) after it was stamped.
struct StampCase {
  const char* what;
  void (*change)(const std::string& path);
  bool changed;
};

// Sets both times to a whole second. ASSERT_EQ returns only from this helper, so after a failure
// the calling test still goes on.
void set_mtime(const std::string& path, time_t seconds) {
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The file starts as the 8 bytes "contents". Appending makes 9, but the renamed and the rewritten
// file keep 8, so size alone cannot tell them. The first row guards against reporting a change
// where there is none.
const StampCase kStampCases[] = {
    {"left alone", [](const std::string&) {}, false},
    {"appended to", [](const std::string& p) { write_text(p, "contents+"); }, true},
    {"replaced by a renamed file",
     [](const std::string& p) {
       // Renaming over the path leaves the same text under another inode, which must still count
       // as a change.
       write_text(p + ".new", "contents");
       fs::rename(p + ".new", p);
     },
     true},
    {"removed", [](const std::string& p) { fs::remove(p); }, true},
    {"rewritten in the same size and time stamp",
     [](const std::string& p) {
       // Must be read before the write below, which sets a new modification time.
       const struct stat before = [&] {
         struct stat st;
         stat(p.c_str(), &st);
         return st;
       }();
       write_text(p, "CONTENTS");
       // With size and modification time as before, the contents differ, and so does the change
       // time, which utimensat cannot set back.
       const struct timespec times[2] = {before.st_atim, before.st_mtim};
       utimensat(AT_FDCWD, p.c_str(), times, 0);
     },
     true},
};

TEST(FileStamp, TellsEveryChangeByAnotherProgram) {
  for (const StampCase& c : kStampCases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case, since the one before may have replaced or removed its file.
    TempDir dir;
    const std::string path = dir.at("BOOK.QAD");
    write_text(path, "contents");  // modified just now: the contents are noted too
    const HostFileStamp stamp = host_file_stamp(path.c_str());
    ASSERT_TRUE(stamp.exists);
    EXPECT_TRUE(stamp.digested);
    c.change(path);
    EXPECT_EQ(host_file_changed(path.c_str(), stamp), c.changed);
  }
}

// However old the file, its contents decide: a client of a file server may
// show the old size and time for a while after another client wrote it.
TEST(FileStamp, AnOldFileIsToldByItsContentsAndANewOneByItsAppearance) {
  TempDir dir;
  const std::string path = dir.at("OLD.QAD");
  write_text(path, "contents");
  set_mtime(path, 1'000'000'000);
  const HostFileStamp stamp = host_file_stamp(path.c_str());
  EXPECT_TRUE(stamp.digested);
  EXPECT_FALSE(host_file_changed(path.c_str(), stamp));
  write_text(path, "CONTENTS");
  set_mtime(path, 1'000'000'000);
  EXPECT_EQ(host_file_check(path.c_str(), stamp, nullptr), HOST_FILE_CHANGED);
  write_text(path, "contents");
  set_mtime(path, 1'000'000'000);
  EXPECT_EQ(host_file_check(path.c_str(), stamp, nullptr), HOST_FILE_SAME);

  const std::string fresh = dir.at("NEW.QAD");
  const HostFileStamp none = host_file_stamp(fresh.c_str());
  EXPECT_FALSE(none.exists);
  EXPECT_FALSE(host_file_changed(fresh.c_str(), none));
  write_text(fresh, "made by another program");
  EXPECT_TRUE(host_file_changed(fresh.c_str(), none));
}

TEST(RegularOpen, OnlyARegularFileIsReadAndNothingWaits) {
  TempDir dir;
  write_text(dir.at("FILE.QLY"), "abc");
  ASSERT_EQ(mkfifo(dir.at("FIFO.QLY").c_str(), 0600), 0);
  fs::create_directory(dir.at("DIR.QLY"));
  std::FILE* file = host_fopen_regular(dir.at("FILE.QLY").c_str());
  ASSERT_NE(file, nullptr);
  char text[8] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text, file), 3u);  // reads block again after the check
  EXPECT_STREQ(text, "abc");
  std::fclose(file);
  for (const std::string& name :
       {dir.at("FIFO.QLY"), std::string("/dev/zero"), dir.at("DIR.QLY"), dir.at("NONE.QLY")}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(host_fopen_regular(name.c_str()), nullptr);
  }
}

TEST(NumberedName, FirstFreeNumberBeforeTheExtension) {
  TempDir dir;
  headless_setenv("HOME", nullptr);
  write_text(dir.at("SYSTEM.QAD"), "x");
  fs::create_directory(dir.at("A.DIR"));
  // The order matters: the first row creates SYSTEM-1.QAD, which pushes the second to
  // SYSTEM-2.QAD. The number goes before the last dot of the file name, and a dot in a directory
  // such as A.DIR does not count.
  const struct {
    std::string name, made;
  } cases[] = {
      {dir.at("SYSTEM.QAD"), dir.at("SYSTEM-1.QAD")},
      {dir.at("SYSTEM.QAD"), dir.at("SYSTEM-2.QAD")},
      {dir.at("KEYS"), dir.at("KEYS-1")},
      {dir.at("A.DIR/KEYS"), dir.at("A.DIR/KEYS-1")},
      {dir.at("A.DIR/K.X.QLY"), dir.at("A.DIR/K.X-1.QLY")},
  };
  for (const auto& c : cases) {
    char out[4096];
    ASSERT_TRUE(host_create_numbered(c.name.c_str(), out, sizeof out)) << c.name;
    EXPECT_EQ(std::string(out), c.made);
    EXPECT_TRUE(fs::is_regular_file(c.made));
    EXPECT_EQ(fs::file_size(c.made), 0u);
  }
}

// The copy keeps the host's spelling of the name, characters code page 437
// lacks included, and its DOS name opens that very file; where NAME-n.EXT
// would pass the name limit, the name is shortened on a character boundary.
TEST(NumberedName, KeepsTheHostSpellingAndFitsTheNameLimit) {
  TempDir dir;
  headless_setenv("HOME", nullptr);
  const std::string national = "K\xC3\x84SE_\xC3\x86\xC3\x98\xC3\x85_\xC3\xA7\xC3\xBC\xC3\xA9.QAD";  // KÄSE_ÆØÅ_çüé.QAD
  const std::string longest = std::string(251, 'B') + ".QAD";                                        // 255 bytes
  const std::string long_national = std::string(244, 'C') + "\xC3\x98\xC3\x98\xC3\x98.QAD";          // ends in ØØØ
  const struct {
    std::string book, made;
  } cases[] = {
      {national, "K\xC3\x84SE_\xC3\x86\xC3\x98\xC3\x85_\xC3\xA7\xC3\xBC\xC3\xA9-1.QAD"},
      {longest, std::string(249, 'B') + "-1.QAD"},
      // 244 + 6 bytes of Ø and "-1.QAD" leave room for 5 bytes of Ø: one
      // goes whole, never half of it.
      {long_national, std::string(244, 'C') + "\xC3\x98\xC3\x98-1.QAD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.made);
    write_text(dir.at(c.book), "book");
    char out[4096];
    ASSERT_TRUE(host_create_numbered(host_name_from_host(dir.at(c.book).c_str()).c_str(), out, sizeof out));
    EXPECT_TRUE(fs::is_regular_file(dir.at(c.made)));
    std::FILE* file = host_fopen(out, "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("mine", file);
    std::fclose(file);
    EXPECT_EQ(read_text(dir.at(c.made)), "mine");
    EXPECT_EQ(read_text(dir.at(c.book)), "book");
  }
}

// A name typed on the command line is the file as typed, whether it exists
// or not, even beside a file whose name is its substituted text.
TEST(NumberedName, ACommandLineNameOpensAsTyped) {
  TempDir dir;
  write_text(dir.at("_ST.QAD"), "other");
  const std::string typed = dir.at("\xC3\x98ST.QAD");  // ØST.QAD
  const std::string dos = host_name_from_host(typed.c_str());
  EXPECT_EQ(dos, dir.at("_ST.QAD"));  // as the screen shows it
  std::FILE* file = host_fopen(dos.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("new", file);
  std::fclose(file);
  EXPECT_EQ(read_text(typed), "new");
  EXPECT_EQ(read_text(dir.at("_ST.QAD")), "other");
  char path[4096];
  ASSERT_TRUE(host_resolve_path(dos.c_str(), path, sizeof path));
  EXPECT_EQ(std::string(path), typed);
}

TEST(NumberedName, GoesHomeWhenTheDirectoryCannotTakeIt) {
  TempDir dir, home;
  char out[4096];
  headless_setenv("HOME", home.path().c_str());
  // GONE does not exist, so only the base name moves to HOME and numbering starts there at 1.
  ASSERT_TRUE(host_create_numbered(dir.at("GONE/BOOK.QAD").c_str(), out, sizeof out));
  EXPECT_EQ(std::string(out), home.at("BOOK-1.QAD"));
  headless_setenv("HOME", nullptr);
  // With neither the directory nor a home to write to, the call reports failure.
  EXPECT_FALSE(host_create_numbered(dir.at("GONE/BOOK.QAD").c_str(), out, sizeof out));
}

}  // namespace
