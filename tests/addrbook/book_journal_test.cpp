// A book left behind by an interrupted save in place, as booklift and sysbook
// open it: each state of the journal (none, written but the overwrite not
// begun, the overwrite torn at several points, finished, the journal torn,
// the book changed since), the program's status and words, and the book's
// bytes after. A torn book that cannot be put back is never shown.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/save_journal.h"
#include "platform/files/side_files.h"
#include "tests/addrbook/sysbook_fixture.h"
#include "tests/support/param_names.h"
#include "tests/support/run_program.h"

namespace {

using namespace sysbook_test;
namespace fs = std::filesystem;

const std::string BOOKLIFT = TEST_BINARY_DIR "/bin/booklift";

std::vector<EntrySpec> entries(const std::string& prefix, int count) {
  std::vector<EntrySpec> out;
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(100 + i);
    out.push_back({0x01, prefix + n, prefix + " Person " + n, prefix + n + "@example.org"});
  }
  return out;
}

// The book before the save (25 entries) and after it (40 entries, other names).
const Bytes kOld = book_bytes(header_bytes("Old book", 1), entries("OLD", 25));
const Bytes kNew = book_bytes(header_bytes("New book", 1), entries("NEW", 40));

// The new bytes up to `cut`, the old ones after, `length` in all (beyond the
// old length only new bytes can be there).
Bytes torn(std::size_t cut, std::size_t length) {
  Bytes out(length);
  for (std::size_t i = 0; i < length; ++i) out[i] = (i < cut || i >= kOld.size()) ? kNew.at(i) : kOld.at(i);
  return out;
}

std::string journal_of(const std::string& book) {
  std::string real;
  EXPECT_TRUE(host_real_path(book.c_str(), real));
  return host_side_path(real, HOST_SIDE_JOURNAL);
}

// The journal a save of kNew over kOld writes before its overwrite.
void plant_journal(const std::string& book) {
  std::string real;
  ASSERT_TRUE(host_real_path(book.c_str(), real));
  const int fd = open(book.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  const auto from = [](const Bytes& bytes) {
    return [&bytes](uint64_t at, uint8_t* data, std::size_t size) {
      std::memcpy(data, bytes.data() + at, size);
      return true;
    };
  };
  SaveJournal journal;
  ASSERT_TRUE(journal.write(real, fd, kOld.size(), from(kOld), kNew.size(), from(kNew))) << std::strerror(errno);
  close(fd);
}

enum class Shown { kOldBook, kNewBook, kAsFound };

struct StateCase {
  const char* name;
  bool journal;
  std::function<Bytes()> book;                    // what the book holds when opened
  std::function<void(const std::string&)> spoil;  // done to the journal
  Shown after;                                    // the book's bytes after the opening
  bool journal_kept;
  const char* said;  // in standard error; "" for nothing
};

const StateCase kStates[] = {
    {"NoJournal", false, [] { return kOld; }, nullptr, Shown::kOldBook, false, ""},
    {"WrittenTheOverwriteNotBegun", true, [] { return kOld; }, nullptr, Shown::kOldBook, false, ""},
    {"TornInTheHeader", true, [] { return torn(512, kOld.size()); }, nullptr, Shown::kOldBook, false,
     "was restored after an interrupted save"},
    {"TornAmongTheEntries", true, [] { return torn(2048, kOld.size()); }, nullptr, Shown::kOldBook, false,
     "was restored after an interrupted save"},
    {"TornGrownPastTheOldEnd", true, [] { return torn(4096, 4096); }, nullptr, Shown::kOldBook, false,
     "was restored after an interrupted save"},
    {"OverwriteFinished", true, [] { return kNew; }, nullptr, Shown::kNewBook, false, ""},
    {"JournalTorn", true, [] { return kOld; }, [](const std::string& j) { fs::resize_file(j, fs::file_size(j) / 2); },
     Shown::kOldBook, false, ""},
    {"BookChangedSince", true, [] { return book_bytes(header_bytes("Other", 1), entries("OTH", 3)); }, nullptr,
     Shown::kAsFound, true, "the journal of that save was kept"},
};

// A sysbook fixture whose journals kept away from a book go to its own
// state directory.
class JournalFixture : public SysbookFixture {
 protected:
  void SetUp() override {
    SysbookFixture::SetUp();
    window_top = nullptr;
    setenv("XDG_STATE_HOME", dir.at("state").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_STATE_HOME");
    SysbookFixture::TearDown();
  }
};

class Opened : public JournalFixture, public testing::WithParamInterface<StateCase> {
 protected:
  // The book as the case leaves it; what it held before the opener.
  Bytes prepare(const std::string& book) {
    const StateCase& c = GetParam();
    write_bytes(book, kOld);
    if (c.journal) plant_journal(book);
    if (c.spoil) c.spoil(journal_of(book));
    const Bytes found = c.book();
    write_bytes(book, found);
    return found;
  }
  void check_after(const std::string& book, const Bytes& found, const std::string& err) {
    const StateCase& c = GetParam();
    const Bytes after = read_bytes(book);
    const Bytes& expected = c.after == Shown::kOldBook ? kOld : c.after == Shown::kNewBook ? kNew : found;
    EXPECT_TRUE(after == expected) << "a book of " << after.size() << " bytes";
    EXPECT_EQ(fs::exists(journal_of(book)), c.journal_kept);
    if (c.said[0] == '\0') {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_NE(err.find(c.said), std::string::npos) << err;
    }
    if (c.journal_kept) {
      EXPECT_NE(err.find(journal_of(book)), std::string::npos) << err;
    }
  }
};

TEST_P(Opened, ByBookliftList) {
  TempDir work;
  const std::string book = work.at("BOOK.QAD");
  const Bytes found = prepare(book);
  const Outcome out = run_program(BOOKLIFT, work, {"--list", "BOOK.QAD"}, "XDG_STATE_HOME=" + dir.at("state"));
  EXPECT_EQ(out.status, 0) << out.err;
  check_after(book, found, out.err);
  // What it lists is the book as it stands after.
  const bool listed_old = out.out.find("OLD100") != std::string::npos;
  EXPECT_EQ(listed_old, GetParam().after == Shown::kOldBook);
}

TEST_P(Opened, BySysbook) {
  const std::string book = dir.at("BOOK.QAD");
  const Bytes found = prepare(book);
  std::string arg0 = "sysbook", arg1 = book;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  headless_push_keys({F10, ESC});
  testing::internal::CaptureStderr();
  const int status = address_book_main(2, argv);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, SYSBOOK_OK) << err;
  check_after(book, found, err);
  ASSERT_EQ(marks().size(), 1u);
  const bool shown_old = marks()[0].rows[LIST_TOP_ROW + 1].find("OLD100") != std::string::npos;
  EXPECT_EQ(shown_old, GetParam().after == Shown::kOldBook);
}

INSTANTIATE_TEST_SUITE_P(Journal, Opened, testing::ValuesIn(kStates), param_name_by(&StateCase::name));

// A torn book that another sysbook holds, or that this user may not write,
// is refused: status 1, the journal named, the book left as it is.
class TornAndHeld : public JournalFixture {};

TEST_F(TornAndHeld, BookliftAndSysbookRefuseToShowIt) {
  const std::string book = dir.at("BOOK.QAD");
  write_bytes(book, kOld);
  plant_journal(book);
  const Bytes found = torn(2048, kOld.size());
  write_bytes(book, found);
  HostFileLock lock;
  ASSERT_EQ(host_lock_take(book.c_str(), &lock), HOST_LOCK_TAKEN);

  write_bytes(dir.at("OLD.ADR"), Bytes(2 * 96, 0));  // two entries of the older layout
  write_text(dir.at("in.csv"), "index,name\nNEWONE,New One\n");
  const std::vector<std::vector<std::string>> commands = {
      {"--list", "BOOK.QAD"},          {"--query", "OLD", "BOOK.QAD"},
      {"--export", "csv", "BOOK.QAD"}, {"--import", "csv", "in.csv", "BOOK.QAD", "--force"},
      {"OLD.ADR", "BOOK.QAD"},
  };
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args[0]);
    const Outcome out = run_program(BOOKLIFT, dir, args, "XDG_STATE_HOME=" + dir.at("state"));
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.out, "");
    EXPECT_NE(out.err.find(journal_of(book)), std::string::npos) << out.err;
    EXPECT_TRUE(read_bytes(book) == found);
  }
  std::string arg0 = "sysbook", arg1 = "-r", arg2 = book;
  char* argv[] = {arg0.data(), arg1.data(), arg2.data(), nullptr};
  testing::internal::CaptureStderr();
  EXPECT_EQ(address_book_main(3, argv), SYSBOOK_UNREADABLE);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(journal_of(book)), std::string::npos) << err;
  EXPECT_EQ(window_top, nullptr);
  EXPECT_TRUE(shots.empty());
  host_lock_release(&lock);
  EXPECT_TRUE(read_bytes(book) == found);
  EXPECT_TRUE(fs::exists(journal_of(book)));

  // A user who may not write the book is refused too.
  const bool root = geteuid() == 0;
  if (!root || std::system("setpriv --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs root and setpriv";
  fs::permissions(dir.path(), fs::perms::all);
  chmod(book.c_str(), 0644);
  chmod(journal_of(book).c_str(), 0644);
  const Outcome out = run_program(BOOKLIFT, dir, {"--list", "BOOK.QAD"}, "XDG_STATE_HOME=" + dir.at("state"), "",
                                  "setpriv --reuid=nobody --regid=nogroup --clear-groups");
  EXPECT_EQ(out.status, 1);
  EXPECT_NE(out.err.find(journal_of(book)), std::string::npos) << out.err;
  EXPECT_TRUE(read_bytes(book) == found);
  // Its owner, once nobody holds it, gets it back.
  const Outcome owner = run_program(BOOKLIFT, dir, {"--list", "BOOK.QAD"}, "XDG_STATE_HOME=" + dir.at("state"));
  EXPECT_EQ(owner.status, 0) << owner.err;
  EXPECT_TRUE(read_bytes(book) == kOld);
}

// booklift's writers settle the journal too, before they replace the book.
TEST_F(TornAndHeld, ImportAndConversionPutTheBookBackFirst) {
  const std::string book = dir.at("BOOK.QAD");
  write_text(dir.at("in.csv"), "index,name\nNEWONE,New One\n");
  write_bytes(book, kOld);
  plant_journal(book);
  write_bytes(book, torn(2048, kOld.size()));
  const Outcome out = run_program(BOOKLIFT, dir, {"--import", "csv", "in.csv", "BOOK.QAD", "--merge"},
                                  "XDG_STATE_HOME=" + dir.at("state"));
  EXPECT_EQ(out.status, 0) << out.err;
  EXPECT_NE(out.err.find("was restored after an interrupted save"), std::string::npos) << out.err;
  // The merge read the old book whole: its entries and the new one.
  const Outcome listed = run_program(BOOKLIFT, dir, {"--list", "BOOK.QAD"});
  EXPECT_NE(listed.out.find("OLD124"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("NEWONE"), std::string::npos) << listed.out;
  EXPECT_FALSE(fs::exists(journal_of(book)));
}

}  // namespace
