// The journal of a save in place: what the next opener finds in each state a
// power cut or a kill can leave (no journal, a journal with the overwrite not
// begun, torn at several points, finished, a torn journal, the book replaced),
// and what it does with the book's bytes; and the save's own side of it.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/files/save_journal.h"
#include "platform/files/side_files.h"
#include "platform/host.h"
#include "tests/support/as_nobody.h"
#include "tests/support/param_names.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Contents whose every 512-byte piece differs from the other version's.
std::string pattern(std::size_t size, char seed) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(seed + (i * 7 + i / 512) % 23);
  return text;
}

std::string journal_beside(const std::string& book) {
  std::string real;
  EXPECT_TRUE(host_real_path(book.c_str(), real));
  return host_side_path(real, HOST_SIDE_JOURNAL);
}

// Writes the journal that a save from `old_text` to `new_text` of `book`
// writes before its overwrite; the book itself is left as it is.
void plant_journal(const std::string& book, const std::string& old_text, const std::string& new_text) {
  std::string real;
  ASSERT_TRUE(host_real_path(book.c_str(), real));
  const int fd = open(book.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  const auto from = [](const std::string& text) {
    return [&text](uint64_t at, uint8_t* data, std::size_t size) {
      if (at + size > text.size()) return false;
      std::memcpy(data, text.data() + at, size);
      return true;
    };
  };
  SaveJournal journal;
  ASSERT_TRUE(journal.write(real, fd, old_text.size(), from(old_text), new_text.size(), from(new_text)))
      << std::strerror(errno);
  close(fd);
}

// The book's bytes as a torn overwrite leaves them: the new contents up to
// `cut`, the old after it, `length` bytes in all.
std::string torn(const std::string& old_text, const std::string& new_text, std::size_t cut, std::size_t length) {
  std::string out(length, '\0');
  for (std::size_t i = 0; i < length; ++i) {
    // Beyond the old length only the new bytes can be there.
    const bool is_new = (i < cut && i < new_text.size()) || i >= old_text.size();
    out[i] = is_new ? new_text.at(i) : old_text.at(i);
  }
  return out;
}

void truncate_by(const std::string& path, std::size_t bytes) { fs::resize_file(path, fs::file_size(path) - bytes); }

void flip_byte(const std::string& path, std::size_t at) {
  std::string text = read_text(path);
  text[at] = static_cast<char>(text[at] ^ 0x20);
  write_text(path, text);
}

const std::string kOld = pattern(3 * 512 * 1024 + 777, 'a');  // longer than one chunk of the check
const std::string kNewShorter = pattern(2 * 512 * 1024 + 99, 'A');
const std::string kNewLonger = pattern(4 * 512 * 1024 + 5, '0');

enum class Book { kOldBook, kNewBook, kTorn, kOther };

struct StateCase {
  const char* name;
  bool journal;                 // a journal is planted
  const std::string* new_text;  // the save's new contents
  // What the book holds when the opener comes (from the old and new texts).
  std::function<std::string(const std::string& old_text, const std::string& new_text)> book;
  // Done to the journal after it was written.
  std::function<void(const std::string& journal)> spoil;
  bool replace_book;  // the book renamed over by another file, same bytes
  HostJournalOutcome outcome;
  Book after;  // the book's bytes after the opener
  bool journal_kept;
};

const auto kAsOld = [](const std::string& o, const std::string&) { return o; };
const auto kAsNew = [](const std::string&, const std::string& n) { return n; };

const StateCase kStates[] = {
    {"NoJournal", false, &kNewShorter, kAsOld, nullptr, false, HOST_JOURNAL_NONE, Book::kOldBook, false},
    {"CompleteBeforeTheOverwrite", true, &kNewShorter, kAsOld, nullptr, false, HOST_JOURNAL_CLEARED, Book::kOldBook,
     false},
    {"TornAfterOnePiece", true, &kNewShorter,
     [](const std::string& o, const std::string& n) { return torn(o, n, 512, o.size()); }, nullptr, false,
     HOST_JOURNAL_RESTORED, Book::kOldBook, false},
    {"TornAtAChunkBoundary", true, &kNewShorter,
     [](const std::string& o, const std::string& n) { return torn(o, n, 1 << 20, o.size()); }, nullptr, false,
     HOST_JOURNAL_RESTORED, Book::kOldBook, false},
    {"TornAllNewButNotYetCut", true, &kNewShorter,
     [](const std::string& o, const std::string& n) { return torn(o, n, n.size(), o.size()); }, nullptr, false,
     HOST_JOURNAL_RESTORED, Book::kOldBook, false},
    {"TornWhileGrowing", true, &kNewLonger,
     [](const std::string& o, const std::string& n) { return torn(o, n, 1 << 20, o.size()); }, nullptr, false,
     HOST_JOURNAL_RESTORED, Book::kOldBook, false},
    {"TornGrownBeyondTheOldLength", true, &kNewLonger,
     [](const std::string& o, const std::string& n) { return torn(o, n, 2 << 20, 2 << 20); }, nullptr, false,
     HOST_JOURNAL_RESTORED, Book::kOldBook, false},
    {"TornGrownSpaceNotYetFilled", true, &kNewLonger,
     [](const std::string& o, const std::string& n) {
       std::string book = torn(o, n, 1 << 20, o.size());
       return book + std::string(2 << 20, '\0').substr(0, (2 << 20) - o.size());
     },
     nullptr, false, HOST_JOURNAL_RESTORED, Book::kOldBook, false},
    {"OverwriteFinished", true, &kNewShorter, kAsNew, nullptr, false, HOST_JOURNAL_CLEARED, Book::kNewBook, false},
    {"OverwriteFinishedLonger", true, &kNewLonger, kAsNew, nullptr, false, HOST_JOURNAL_CLEARED, Book::kNewBook, false},
    // A journal that fails its digest was never complete: the book was not
    // touched, whatever it looks like.
    {"JournalCutShort", true, &kNewShorter, kAsOld, [](const std::string& j) { truncate_by(j, 4096); }, false,
     HOST_JOURNAL_CLEARED, Book::kOldBook, false},
    {"JournalWithoutItsDigest", true, &kNewShorter, kAsOld, [](const std::string& j) { truncate_by(j, 8); }, false,
     HOST_JOURNAL_CLEARED, Book::kOldBook, false},
    {"JournalWithAFlippedByte", true, &kNewShorter,
     [](const std::string& o, const std::string& n) { return torn(o, n, 512, o.size()); },
     [](const std::string& j) { flip_byte(j, 200000); }, false, HOST_JOURNAL_CLEARED, Book::kTorn, false},
    // Changed since: never written over, the journal kept for whoever wants it.
    {"BookChangedSince", true, &kNewShorter, [](const std::string& o, const std::string&) { return o + "more"; },
     nullptr, false, HOST_JOURNAL_KEPT, Book::kOther, true},
    {"OnePieceNeitherVersion", true, &kNewShorter,
     [](const std::string& o, const std::string& n) { return torn(o, n, 700, o.size()); }, nullptr, false,
     HOST_JOURNAL_KEPT, Book::kTorn, true},
    {"BookReplacedByAnotherFile", true, &kNewShorter,
     [](const std::string& o, const std::string& n) { return torn(o, n, 512, o.size()); }, nullptr, true,
     HOST_JOURNAL_KEPT, Book::kTorn, true},
};

class JournalStates : public testing::TestWithParam<StateCase> {
 protected:
  void SetUp() override { setenv("XDG_STATE_HOME", dir.at("state").c_str(), 1); }
  void TearDown() override { unsetenv("XDG_STATE_HOME"); }
  TempDir dir;
};

TEST_P(JournalStates, TheOpenerLeavesTheBookOldOrNewOrUntouched) {
  const StateCase& c = GetParam();
  const std::string book = dir.at("BOOK.QAD");
  const std::string& new_text = *c.new_text;
  write_text(book, kOld);
  if (c.journal) plant_journal(book, kOld, new_text);
  const std::string journal = journal_beside(book);
  if (c.spoil) c.spoil(journal);
  const std::string before = c.book(kOld, new_text);
  if (c.replace_book) {
    write_text(dir.at("other"), before);
    fs::rename(dir.at("other"), book);
  } else {
    write_text(book, before);  // rewritten in place: the same file
  }

  const HostJournalCheck check = host_journal_recover(book.c_str());
  EXPECT_EQ(check.outcome, c.outcome);
  const std::string after = read_text(book);
  switch (c.after) {
    case Book::kOldBook:
      EXPECT_TRUE(after == kOld) << "a book of " << after.size() << " bytes, not the old one";
      break;
    case Book::kNewBook:
      EXPECT_TRUE(after == new_text) << "a book of " << after.size() << " bytes, not the new one";
      break;
    case Book::kTorn:
    case Book::kOther:
      EXPECT_TRUE(after == before) << "the book was written to";
      break;
  }
  EXPECT_EQ(fs::exists(journal), c.journal_kept);
  switch (c.outcome) {
    case HOST_JOURNAL_RESTORED:
      EXPECT_NE(check.message.find("restored after an interrupted save"), std::string::npos) << check.message;
      break;
    case HOST_JOURNAL_KEPT:
      EXPECT_NE(check.message.find(journal), std::string::npos) << check.message;
      break;
    default:
      EXPECT_EQ(check.message, "");
  }
  // Settled once: a second opening finds nothing more to do, and the book stays.
  const HostJournalCheck again = host_journal_recover(book.c_str());
  EXPECT_EQ(again.outcome, c.journal_kept ? HOST_JOURNAL_KEPT : HOST_JOURNAL_NONE);
  EXPECT_TRUE(read_text(book) == after);
}

INSTANTIATE_TEST_SUITE_P(States, JournalStates, testing::ValuesIn(kStates), param_name_by(&StateCase::name));

class Journal : public testing::Test {
 protected:
  void SetUp() override { setenv("XDG_STATE_HOME", dir.at("state").c_str(), 1); }
  void TearDown() override { unsetenv("XDG_STATE_HOME"); }
  TempDir dir;
  const std::string book = dir.at("BOOK.QAD");
};

// A torn book that a live program holds (sysbook's lock, or the lock of the
// journal's own writer) is neither restored nor to be shown.
TEST_F(Journal, ATornBookThatIsHeldIsRefusedAndLeftAlone) {
  const std::string torn_text = torn(kOld, kNewShorter, 1 << 20, kOld.size());
  write_text(book, kOld);
  plant_journal(book, kOld, kNewShorter);
  write_text(book, torn_text);
  HostFileLock lock;
  ASSERT_EQ(host_lock_take(book.c_str(), &lock), HOST_LOCK_TAKEN);
  const HostJournalCheck check = host_journal_recover(book.c_str());
  host_lock_release(&lock);
  EXPECT_EQ(check.outcome, HOST_JOURNAL_REFUSED);
  EXPECT_NE(check.message.find(journal_beside(book)), std::string::npos) << check.message;
  EXPECT_TRUE(read_text(book) == torn_text);
  EXPECT_TRUE(fs::exists(journal_beside(book)));
  // Once nobody holds it, it is put back.
  EXPECT_EQ(host_journal_recover(book.c_str()).outcome, HOST_JOURNAL_RESTORED);
  EXPECT_TRUE(read_text(book) == kOld);
}

TEST_F(Journal, AJournalItsWriterStillHoldsIsNotTaken) {
  write_text(book, kOld);
  plant_journal(book, kOld, kNewShorter);
  const std::string journal = journal_beside(book);
  const int held = open(journal.c_str(), O_RDWR);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  ASSERT_EQ(fcntl(held, F_OFD_SETLK, &lock), 0);
  // The overwrite has not begun: the book is whole, the journal the writer's.
  EXPECT_EQ(host_journal_recover(book.c_str()).outcome, HOST_JOURNAL_NONE);
  EXPECT_TRUE(fs::exists(journal));
  // Midway: not to be shown, and not put back under the writer's feet.
  const std::string torn_text = torn(kOld, kNewShorter, 512, kOld.size());
  write_text(book, torn_text);
  EXPECT_EQ(host_journal_recover(book.c_str()).outcome, HOST_JOURNAL_REFUSED);
  EXPECT_TRUE(read_text(book) == torn_text);
  close(held);
}

// Saves in place (the book has a second name): the journal exists only
// while the save runs, and a save never writes over another one's journal.
TEST_F(Journal, ASaveInPlaceLeavesNoJournalAndRespectsOneLeftBehind) {
  write_text(book, kOld);
  fs::create_hard_link(book, dir.at("LINK.QAD"));
  {
    HostReplace replace;
    ASSERT_TRUE(replace.open(book.c_str()));
    ASSERT_TRUE(replace.in_place());
    ASSERT_TRUE(replace.write(kNewShorter.data(), kNewShorter.size()));
    ASSERT_TRUE(replace.commit()) << std::strerror(replace.error());
  }
  EXPECT_TRUE(read_text(dir.at("LINK.QAD")) == kNewShorter);
  EXPECT_EQ(directory_names(dir.path()), (std::vector<std::string>{"BOOK.QAD", "LINK.QAD"}));

  // A journal kept by an opener (the book changed since) stops the next
  // save in place before the book is touched.
  plant_journal(book, "unrelated", "contents");
  HostReplace replace;
  ASSERT_TRUE(replace.open(book.c_str()));
  ASSERT_TRUE(replace.write("new", 3));
  EXPECT_FALSE(replace.commit());
  EXPECT_EQ(replace.error(), EEXIST);
  EXPECT_TRUE(read_text(book) == kNewShorter);
}

// A book in a directory its user may not write: the journal goes to the
// state directory, named after the book's whole path, and the opener finds
// it there. Without a place for a journal the save fails untouched.
TEST_F(Journal, ABookInADirectoryNobodyMayWriteJournalsInTheStateDirectory) {
  if (as_nobody([] { return 0; }) != 0) GTEST_SKIP() << "needs root to become the user nobody";
  fs::permissions(dir.path(), fs::perms::all);
  fs::create_directory(dir.at("ro"));
  const std::string shared = dir.at("ro/BOOK.QAD");
  write_text(shared, kOld);
  chmod(shared.c_str(), 0666);
  const std::string state = dir.at("nobody-state");
  std::string real;
  ASSERT_TRUE(host_real_path(shared.c_str(), real));

  // No state directory can be made: the save fails and the book is as it was.
  EXPECT_EQ(as_nobody([&] {
              setenv("XDG_STATE_HOME", dir.at("ro/state").c_str(), 1);
              HostReplace replace;
              if (!replace.open(shared.c_str()) || !replace.in_place()) return 1;
              if (!replace.write("new", 3)) return 2;
              return replace.commit() ? 3 : 0;
            }),
            0);
  EXPECT_TRUE(read_text(shared) == kOld);

  // A journal planted where nobody's save would put it, and a torn book:
  // nobody's opener restores it from there.
  EXPECT_EQ(as_nobody([&] {
              setenv("XDG_STATE_HOME", state.c_str(), 1);
              const int fd = open(shared.c_str(), O_RDWR);
              const auto from = [](const std::string& text) {
                return [&text](uint64_t at, uint8_t* data, std::size_t size) {
                  std::memcpy(data, text.data() + at, size);
                  return true;
                };
              };
              SaveJournal journal;
              if (!journal.write(real, fd, kOld.size(), from(kOld), kNewShorter.size(), from(kNewShorter))) return 1;
              if (journal.path() != save_journal_fallback_path(real)) return 2;
              const std::string torn_text = torn(kOld, kNewShorter, 512, kOld.size());
              if (pwrite(fd, torn_text.data(), 512, 0) != 512) return 3;
              close(fd);
              return 0;
            }),
            0);
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.journal", static_cast<unsigned long long>(host_name_digest(real)));
  EXPECT_TRUE(fs::exists(state + "/corvane-mail/" + name));
  EXPECT_EQ(as_nobody([&] {
              setenv("XDG_STATE_HOME", state.c_str(), 1);
              return host_journal_recover(shared.c_str()).outcome == HOST_JOURNAL_RESTORED ? 0 : 1;
            }),
            0);
  EXPECT_TRUE(read_text(shared) == kOld);
  EXPECT_FALSE(fs::exists(state + "/corvane-mail/" + name));
}

}  // namespace
