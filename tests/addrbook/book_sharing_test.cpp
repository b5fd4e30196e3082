// Several users on one book: the start's refusals (a book being edited, a
// place that does not exist), the read-only opening, the question before
// writing over another program's version, and Alt-X.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/addrbook/sysbook_fixture.h"

namespace {

using namespace sysbook_test;
namespace fs = std::filesystem;

constexpr uint16_t ALT_X = 0x2D00;

const std::vector<EntrySpec> kTwo = {{0, "A", "Anna", "a@x"}, {0, "B", "Ben", "b@x"}};
const std::vector<EntrySpec> kOther = {{0, "O", "Other", "o@x"}};

std::vector<uint16_t> form(const std::string& index, const std::string& name) {
  return keys({typed(index), {ENTER}, typed(name), {ENTER}, {ENTER}, {ENTER}});
}

// What a test does when the session reads F10: another program's move.
std::function<void()> at_mark;
KeyCode act_at_mark(KeyCode key) {
  record_key(key);
  if (key == KEY_F10 && at_mark) at_mark();
  return key;
}

class Sharing : public SysbookFixture {
 protected:
  void SetUp() override {
    SysbookFixture::SetUp();
    key_filter = act_at_mark;
    host_set_stop_hook(book_stop_save);
    headless_setenv("HOME", nullptr);
    write_bytes(path, book_bytes(header_bytes("Book"), kTwo));
  }
  void TearDown() override {
    at_mark = nullptr;
    host_stop_request_reset();
    SysbookFixture::TearDown();
  }
  int run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return address_book_main(static_cast<int>(args.size()), argv.data());
  }
  const std::string path = dir.at("BOOK.QAD");
  const Bytes original = book_bytes(header_bytes("Book"), kTwo);
  const Bytes others = book_bytes(header_bytes("Theirs"), kOther);
};

TEST_F(Sharing, ASecondEditorIsRefusedBeforeTheScreenButMayRead) {
  HostFileLock other;
  ASSERT_EQ(host_lock_take(path.c_str(), &other), HOST_LOCK_TAKEN);
  testing::internal::CaptureStderr();
  EXPECT_EQ(run({"sysbook", path}), SYSBOOK_UNREADABLE);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(path), std::string::npos) << err;
  EXPECT_NE(err.find("is being edited"), std::string::npos) << err;
  EXPECT_TRUE(shots.empty());

  // Read-only: it shows the book, refuses the change, writes nothing.
  headless_push_keys(keys({{DOWN, CTRL_E}, form("Z", "Zed"), {ENTER, F10, ESC}}));
  EXPECT_EQ(run({"sysbook", "-r", path}), SYSBOOK_OK);
  EXPECT_TRUE(ever_shown("This address book is open read-only!"));
  ASSERT_FALSE(marks().empty());
  EXPECT_NE(list_row(marks()[0], 1).find("Anna"), std::string::npos);  // the entry as it was
  EXPECT_EQ(read_bytes(path), original);
  host_lock_release(&other);
}

// -r before "--" still counts; a reader takes no lock; after "--" a name
// that looks like an option is a name.
TEST_F(Sharing, ReadOnlyOptionsAndTheEndOfOptions) {
  at_mark = [this] { EXPECT_FALSE(host_file_locked(path.c_str())); };
  headless_push_keys({F10, ESC});
  EXPECT_EQ(run({"sysbook", "-r", "--", path}), SYSBOOK_OK);
  ASSERT_EQ(marks().size(), 1u);
  EXPECT_NE(list_row(marks()[0], 1).find("Anna"), std::string::npos);

  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  write_bytes(dir.at("-r"), original);
  at_mark = [this] { EXPECT_TRUE(host_file_locked(dir.at("-r").c_str())); };
  headless_push_keys({F10, ESC});
  EXPECT_EQ(run({"sysbook", "--", "-r"}), SYSBOOK_OK);
  fs::current_path(before);
  EXPECT_EQ(marks().size(), 2u);
}

TEST_F(Sharing, TheEditorHoldsTheLockWhileTheBookIsOpen) {
  at_mark = [this] { EXPECT_TRUE(host_file_locked(path.c_str())); };
  headless_push_keys({F10, ESC});
  EXPECT_EQ(run({"sysbook", path}), SYSBOOK_OK);
  ASSERT_EQ(marks().size(), 1u);
  EXPECT_FALSE(host_file_locked(path.c_str()));
}

TEST_F(Sharing, ANewBookIsLockedOnceWritten) {
  const std::string fresh = dir.at("NEW.QAD");
  // The stop saves, and the saved book stays locked until the end.
  at_mark = [] { headless_request_stop(SIGTERM); };
  headless_push_keys(keys({{INS}, form("N", "New"), {F10}}));
  try {
    run({"sysbook", fresh});
    ADD_FAILURE() << "the stop request did not end the program";
  } catch (const HeadlessExit& e) {
    EXPECT_EQ(e.status, 128 + SIGTERM);
  }
  EXPECT_TRUE(host_file_locked(fresh.c_str()));
  book_release();
  EXPECT_FALSE(host_file_locked(fresh.c_str()));
}

// Every way a read-only session could change the book is refused at its
// acceptance; searching and marking still work; the file stays as it was.
TEST_F(Sharing, ReadOnlyRefusesEveryChange) {
  const struct {
    const char* what;
    std::vector<uint16_t> keys;
  } cases[] = {
      {"edit", keys({{CTRL_E}, form("Z", "Zed")})},
      {"new entry", keys({{INS}, form("Z", "Zed")})},
      {"delete", {DOWN, DEL, 'Y'}},
      {"long name", keys({{F3}, typed("New name"), {ENTER}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    shots.clear();
    headless_push_keys(keys({{DOWN, SPACE}, c.keys, {ENTER, CTRL_S}, typed("Ben"), {ENTER, F10, ESC}}));
    EXPECT_EQ(run({"sysbook", "--read-only", path}), SYSBOOK_OK);
    EXPECT_TRUE(ever_shown("This address book is open read-only!"));
    ASSERT_EQ(marks().size(), 1u);
    EXPECT_EQ(list_row(marks()[0], 1).substr(0, 10), "*A        ");  // marking is no change
    EXPECT_EQ(marks()[0].cursor_rows, std::vector<int>{2});          // the search found Ben
    EXPECT_NE(list_row(marks()[0], 2).find("Ben"), std::string::npos);
    EXPECT_EQ(read_bytes(path), original);
    EXPECT_EQ(directory_names(dir.path()), std::vector<std::string>{"BOOK.QAD"});
  }
}

TEST_F(Sharing, ABookThatCannotBeWrittenOpensReadOnlyAndSaysSo) {
  fs::permissions(path, fs::perms::owner_read);
  if (access(path.c_str(), W_OK) == 0) GTEST_SKIP() << "this user can write a read-only file (root)";
  headless_push_keys(keys({{ENTER}, {INS}, form("Z", "Zed"), {ENTER, ESC}}));
  EXPECT_EQ(run({"sysbook", path}), SYSBOOK_OK);
  EXPECT_TRUE(ever_shown("You may not write to this address book:"));
  EXPECT_TRUE(ever_shown("This address book is open read-only!"));
  EXPECT_EQ(read_bytes(path), original);
}

TEST_F(Sharing, APlaceThatDoesNotExistIsRefusedBeforeTheScreen) {
  unsetenv("NETWARE_VOLUME_FOO");
  window_top = nullptr;  // as before sysbook starts its screen
  const struct {
    std::string name, reason;
  } cases[] = {
      {dir.at("NO/SUCH/BOOK.QAD"), "does not exist"},
      {"FOO:MAIL/BOOK.QAD", "FOO: is not mapped"},
      {"FOO:BOOK.QAD", "FOO: is not mapped"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    EXPECT_EQ(run({"sysbook", c.name}), SYSBOOK_UNREADABLE);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.name), std::string::npos) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    EXPECT_TRUE(shots.empty());
    EXPECT_EQ(window_top, nullptr);
  }
}

// A name with a colon that is a file of that exact name is no volume: it
// opens (the place check leaves the colon rule to the name lookup).
TEST_F(Sharing, AFileNamedWithAColonIsNoVolume) {
  unsetenv("NETWARE_VOLUME_OLD");
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  write_bytes(dir.at("old:2020.qad"), original);
  window_top = nullptr;
  headless_push_keys({F10, ESC});
  EXPECT_EQ(run({"sysbook", "old:2020.qad"}), SYSBOOK_OK);
  fs::current_path(before);
  ASSERT_EQ(marks().size(), 1u);
  EXPECT_NE(list_row(marks()[0], 1).find("Anna"), std::string::npos);
}

// Another program writes the book while it is open; the answer decides
// which version keeps the name, and the other is never lost.
struct ChangedCase {
  const char* what;
  uint16_t answer;  // 0: a stop request, which never asks
  bool replaced;
};

TEST_F(Sharing, ChangedOnDiskAsksAndNeitherVersionIsLost) {
  const ChangedCase cases[] = {
      {"yes replaces the other version", 'Y', true},
      {"no writes beside it", 'N', false},
      {"a stop request takes no", 0, false},
  };
  std::vector<EntrySpec> mine = kTwo;
  mine.push_back({0, "C", "Cleo", ""});
  const Bytes my_bytes = saved_book_bytes(header_bytes("Book"), mine);
  for (const ChangedCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : directory_names(dir.path())) fs::remove(dir.at(name));
    write_bytes(path, original);
    shots.clear();
    at_mark = [this] { write_bytes(path, others); };
    std::vector<uint16_t> script = keys({{INS}, form("C", "Cleo"), {F10}});
    int status = -1;
    if (c.answer) {
      script.insert(script.end(), {ESC, c.answer});
      status = run_session(path, script);
    } else {
      headless_push_keys(script);
      at_mark = [this] {
        write_bytes(path, others);
        headless_request_stop(SIGTERM);
      };
      try {
        edit_book(path.c_str());
      } catch (const HeadlessExit& e) {
        status = e.status - 128 - SIGTERM;
      }
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ever_shown("The address book was changed by another program!"), c.answer != 0);
    EXPECT_EQ(ever_shown("BOOK-1.QAD"), c.answer != 0);
    if (c.replaced) {
      EXPECT_EQ(directory_names(dir.path()), std::vector<std::string>{"BOOK.QAD"});
      EXPECT_EQ(read_bytes(path), my_bytes);
    } else {
      EXPECT_EQ(directory_names(dir.path()), (std::vector<std::string>{"BOOK-1.QAD", "BOOK.QAD"}));
      EXPECT_EQ(read_bytes(path), others);
      EXPECT_EQ(read_bytes(dir.at("BOOK-1.QAD")), my_bytes);
    }
    book_release();
    host_stop_request_reset();
    host_set_stop_hook(book_stop_save);
  }
}

// A stop request while the question is open answers it no, with the name
// the question showed: nothing is left behind under a second number.
TEST_F(Sharing, AStopDuringTheQuestionKeepsTheOtherVersion) {
  int marks_seen = 0;
  at_mark = [&] {
    if (++marks_seen == 1) {
      write_bytes(path, others);
    } else {
      headless_request_stop(SIGTERM);  // read by the question, which ignores F10
    }
  };
  headless_push_keys(keys({{INS}, form("C", "Cleo"), {F10, ESC, F10}}));
  int status = -1;
  try {
    edit_book(path.c_str());
  } catch (const HeadlessExit& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 128 + SIGTERM);
  EXPECT_TRUE(ever_shown("BOOK-1.QAD"));
  std::vector<EntrySpec> mine = kTwo;
  mine.push_back({0, "C", "Cleo", ""});
  EXPECT_EQ(directory_names(dir.path()), (std::vector<std::string>{"BOOK-1.QAD", "BOOK.QAD"}));
  EXPECT_EQ(read_bytes(path), others);
  EXPECT_EQ(read_bytes(dir.at("BOOK-1.QAD")), saved_book_bytes(header_bytes("Book"), mine));
  book_release();
}

// Two sessions on a book that did not exist: the one that saves second is
// asked, since the file appeared after it looked.
TEST_F(Sharing, ANewBookMadeMeanwhileByAnotherSessionIsKept) {
  const std::string fresh = dir.at("NEW.QAD");
  at_mark = [&] { write_bytes(fresh, others); };
  EXPECT_EQ(run_session(fresh, keys({{INS}, form("C", "Cleo"), {F10, ESC, 'N'}})), SYSBOOK_OK);
  EXPECT_TRUE(ever_shown("The address book was changed by another program!"));
  EXPECT_EQ(read_bytes(fresh), others);
  EXPECT_EQ(read_bytes(dir.at("NEW-1.QAD")), saved_book_bytes(header_bytes(""), {{0, "C", "Cleo", ""}}));
}

TEST_F(Sharing, AnUnchangedBookIsWrittenWithoutAQuestion) {
  std::vector<EntrySpec> mine = kTwo;
  mine.push_back({0, "C", "Cleo", ""});
  EXPECT_EQ(run_session(path, keys({{INS}, form("C", "Cleo"), {ESC}})), SYSBOOK_OK);
  EXPECT_FALSE(ever_shown("changed by another program"));
  EXPECT_EQ(read_bytes(path), saved_book_bytes(header_bytes("Book"), mine));
}

TEST_F(Sharing, AltXLeavesWithoutSaving) {
  const struct {
    const char* what;
    std::vector<uint16_t> keys;
    bool asked;
  } cases[] = {
      {"nothing changed", {SPACE, ALT_X}, false},
      {"an entry added", keys({{INS}, form("C", "Cleo"), {ALT_X, 'Y'}}), true},
      {"no stays, and the next Alt-X leaves", keys({{DOWN, DEL, 'Y', ALT_X, 'N', F10, ALT_X, 'Y'}}), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    shots.clear();
    EXPECT_EQ(run_session(path, c.keys), SYSBOOK_OK);
    EXPECT_EQ(ever_shown("Quit without saving changes?"), c.asked);
    EXPECT_EQ(read_bytes(path), original);
    EXPECT_EQ(window_top->below, nullptr);  // only the root window: the screen restored
  }
  ASSERT_EQ(marks().size(), 1u);  // after no, the list with its change
  EXPECT_NE(list_row(marks()[0], 1).find("Ben"), std::string::npos);
}

}  // namespace
