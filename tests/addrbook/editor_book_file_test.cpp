// The editor's reading and writing of the book file, byte for byte, and what
// happens when the file cannot be read or written.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/addrbook/sysbook_fixture.h"
#include "tests/support/planted_names.h"

namespace {

using namespace sysbook_test;
namespace fs = std::filesystem;

class BookFile : public SysbookFixture {
 protected:
  // A book list as edit_book starts it: the add-new entry first.
  void start_book() {
    list_init(&address_book, static_cast<int16_t>(BOOK_ENTRY_SIZE), LIST_COPY, 0);
    const AddressEntry add_new{};
    ASSERT_TRUE(list_append(&address_book, &add_new));
    book_changed = false;
    book_incomplete = 0;
  }
  std::vector<AddressEntry> loaded() const {
    std::vector<AddressEntry> out;
    for (ListNode* n = address_book.head->next; n; n = n->next) {
      out.push_back(*static_cast<AddressEntry*>(list_element(&address_book, n)));
    }
    return out;
  }
};

struct LoadCase {
  const char* what;
  Bytes file;
  std::vector<std::string> short_names;
  std::string long_name;
};

Bytes truncated(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

TEST_F(BookFile, LoadsWholeRecordsOnlyWithTheirMarksCleared) {
  const Bytes two = book_bytes(header_bytes("Friends"),
                               {{0x01, "ANNA", "Anna A", "a@x"}, {0xFF, "BEN", "Ben B", "b@x"}});
  const LoadCase cases[] = {
      {"zero-length file", {}, {}, ""},
      {"header only", header_bytes("Friends"), {}, "Friends"},
      {"part of a header", truncated(header_bytes("Friends"), 5), {}, "Frien"},
      {"two entries", two, {"ANNA", "BEN"}, "Friends"},
      {"trailing partial record",
       truncated(book_bytes(header_bytes("Friends"), {{0, "ANNA", "", ""}, {0, "BEN", "", ""}, {0, "CARL", "", ""}}),
                 128 + 2 * 123 + 122),
       {"ANNA", "BEN"},
       "Friends"},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.at("LOAD.QAD");
    write_bytes(path, c.file);
    start_book();
    book_load(&address_book, path.c_str());
    const std::vector<AddressEntry> entries = loaded();
    ASSERT_EQ(entries.size(), c.short_names.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(field_view(entries[i].short_name), c.short_names[i]);
      EXPECT_EQ(entries[i].flags, 0);
    }
    EXPECT_EQ(field_view(book_header.long_name), c.long_name);
    EXPECT_EQ(book_incomplete, 0);
    list_clear(&address_book);
  }
}

TEST_F(BookFile, MissingFileGivesAnEmptyBookWithAZeroHeader) {
  book_header.long_name[0] = 'X';
  start_book();
  book_load(&address_book, dir.at("NONE.QAD").c_str());
  EXPECT_EQ(address_book.count, 1);
  EXPECT_EQ(book_header_encode(book_header), BookHeaderBytes{});
}

TEST_F(BookFile, SaveKeepsReservedBytesSetsByte51AndWritesEveryFlagAsOne) {
  Bytes header = header_bytes(std::string(49, 'L'));
  header[49] = 0x5A;  // no NUL in the long name's field at all
  header[50] = 0xAB;
  for (std::size_t i = 52; i < 128; ++i) header[i] = static_cast<uint8_t>(i);
  const std::vector<EntrySpec> entries = {
      {0x00, "ANNA", std::string("Anna\0junk", 9), "a@x"},
      {0x80, "ABCDEFGHIJKL", std::string(50, 'n'), std::string(60, 'a')},
      {0x01, "", "No index", "c@x"},
  };
  Bytes file = book_bytes(header, entries);
  file.insert(file.end(), 40, 0x77);  // a trailing partial record
  const std::string path = dir.at("SAVE.QAD");
  write_bytes(path, file);

  start_book();
  book_load(&address_book, path.c_str());
  // The marked state in memory does not reach the file.
  static_cast<AddressEntry*>(list_element(&address_book, address_book.head->next))->flags = 1;
  ASSERT_TRUE(book_save(&address_book, path.c_str()));
  EXPECT_EQ(read_bytes(path), saved_book_bytes(header, entries));
}

TEST_F(BookFile, ZeroLengthBookSavedWithAnEntryHasOnlyByte51SetInItsHeader) {
  const std::string path = dir.at("EMPTY.QAD");
  write_bytes(path, {});
  start_book();
  book_load(&address_book, path.c_str());
  const AddressEntry entry = entry_decoded({0, "NEW", "New one", "n@x"});
  ASSERT_TRUE(list_append(&address_book, &entry));
  ASSERT_TRUE(book_save(&address_book, path.c_str()));
  EXPECT_EQ(read_bytes(path), saved_book_bytes(header_bytes(""), {{0, "NEW", "New one", "n@x"}}));
}

TEST_F(BookFile, SaveKeepsTheBooksPermissionsAndLeavesNoOtherFile) {
  const std::string path = dir.at("PERM.QAD");
  write_bytes(path, book_bytes(header_bytes("P"), {{0, "A", "", ""}}));
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  start_book();
  book_load(&address_book, path.c_str());
  ASSERT_TRUE(book_save(&address_book, path.c_str()));
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(directory_names(dir.path()), std::vector<std::string>{"PERM.QAD"});
}

// Under a file size limit the write fails with EFBIG (SIGXFSZ ignored, as
// the programs ignore it): the book stays whole, and the box says which file
// and why, below the system's own message.
TEST_F(BookFile, FailedSaveLeavesTheBookAsItWasAndTellsTheNameAndTheReason) {
  const std::string path = dir.at("LIMIT.QAD");
  const Bytes before = book_bytes(header_bytes("Old"), {{0, "KEEP", "Kept", "k@x"}});
  write_bytes(path, before);
  start_book();
  book_load(&address_book, path.c_str());
  for (int i = 0; i < 20; ++i) {
    AddressEntry entry{};
    entry.short_name[0] = static_cast<uint8_t>('A' + i);
    ASSERT_TRUE(list_append(&address_book, &entry));
  }
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 1000;
  void (*saved_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  headless_push_key(ENTER);  // dismisses the box
  const bool saved_ok = book_save(&address_book, path.c_str());
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, saved_handler);

  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(read_bytes(path), before);
  EXPECT_EQ(directory_names(dir.path()), std::vector<std::string>{"LIMIT.QAD"});
  ASSERT_EQ(shots.size(), 1u);
  std::string screen;
  for (const std::string& row : shots[0].rows) screen += row + "\n";
  const std::size_t message = screen.find("Error writing user address file!");
  const std::size_t name = screen.find("LIMIT.QAD");
  const std::size_t reason = screen.find("File too large");
  ASSERT_NE(message, std::string::npos) << screen;
  ASSERT_NE(name, std::string::npos) << screen;
  ASSERT_NE(reason, std::string::npos) << screen;
  EXPECT_LT(message, name);
  EXPECT_LT(name, reason);
}

// A name the file system allows in full (255 bytes) can be saved: the
// temporary name beside it does not grow with it.
TEST_F(BookFile, LongestNameSaves) {
  const std::string path = dir.at(std::string(255, 'B'));
  write_bytes(path, book_bytes(header_bytes("Old"), {{0, "KEEP", "Kept", "k@x"}}));
  start_book();
  book_load(&address_book, path.c_str());
  list_delete(&address_book, address_book.head->next);
  EXPECT_TRUE(book_save(&address_book, path.c_str()));
  EXPECT_EQ(read_bytes(path).size(), 128u);
  EXPECT_EQ(directory_names(dir.path()), std::vector<std::string>{std::string(255, 'B')});
}

TEST_F(BookFile, SaveIntoAMissingDirectoryFailsWithTheBoxAndCreatesNothing) {
  start_book();
  headless_push_key(ENTER);
  EXPECT_FALSE(book_save(&address_book, dir.at("NO/SUCH/DIR.QAD").c_str()));
  EXPECT_EQ(shots.size(), 1u);
  EXPECT_FALSE(fs::exists(dir.path() / "NO"));
}

// A failed save never drops the user's work: the box, then the book in a
// numbered copy beside it (or in HOME); with nowhere to write, the user
// goes back to the list, and a stop request ends saying so.
TEST_F(BookFile, AFailedSaveKeepsTheEditsInACopyOrGoesBackToTheList) {
  const struct {
    const char* what;
    std::string book;  // a directory in the book's place: the save fails with EISDIR
    bool home;
    bool quiet;
    int status;
    std::string copy;
    std::size_t boxes;
  } cases[] = {
      {"beside the book", "DIR.QAD", false, false, SYSBOOK_NOT_WRITTEN, "DIR-1.QAD", 1},
      {"beside the book, stop request", "DIR.QAD", false, true, SYSBOOK_NOT_WRITTEN, "DIR-1.QAD", 0},
      {"in HOME", "GONE/BOOK.QAD", true, false, SYSBOOK_NOT_WRITTEN, "home/BOOK-1.QAD", 1},
      {"nowhere: back to the list", "GONE/BOOK.QAD", false, false, SYSBOOK_KEEP_EDITING, "", 2},
      {"nowhere, stop request", "GONE/BOOK.QAD", false, true, SYSBOOK_NOT_WRITTEN, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir place;
    fs::create_directory(place.at("DIR.QAD"));
    fs::create_directory(place.at("home"));
    headless_setenv("HOME", c.home ? place.at("home").c_str() : nullptr);
    shots.clear();
    start_book();
    AddressEntry entry{};
    std::memcpy(entry.short_name.data(), "CARL", 4);
    ASSERT_TRUE(list_append(&address_book, &entry));
    book_loaded_count = 1;
    book_note_read(place.at(c.book).c_str(), false);
    for (std::size_t i = 0; i < c.boxes; ++i) headless_push_key(ENTER);
    EXPECT_EQ(book_finish(&address_book, place.at(c.book).c_str(), c.quiet), c.status);
    EXPECT_EQ(shots.size(), c.boxes);
    if (!c.copy.empty()) {
      const Bytes copy = read_bytes(place.at(c.copy));
      ASSERT_EQ(copy.size(), 128u + 123u);
      EXPECT_EQ(std::string(copy.begin() + 129, copy.begin() + 133), "CARL");
    }
    EXPECT_FALSE(fs::exists(place.at("GONE")));
    std::vector<std::string> made;
    for (const auto& entry_found : fs::recursive_directory_iterator(place.path())) {
      made.push_back(fs::relative(entry_found.path(), place.path()).string());
    }
    std::sort(made.begin(), made.end());
    std::vector<std::string> expected = {"DIR.QAD", "home"};
    if (!c.copy.empty()) expected.push_back(c.copy);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(made, expected);  // no empty numbered file left where nothing was written
    list_clear(&address_book);
  }
  headless_setenv("HOME", nullptr);
}

TEST_F(BookFile, QuietSaveShowsNoBox) {
  start_book();
  EXPECT_FALSE(book_save(&address_book, dir.at("NO/SUCH/DIR.QAD").c_str(), true));
  EXPECT_TRUE(shots.empty());
}

TEST_F(BookFile, OpenBeforeTheScreen) {
  const std::string book = dir.at("OK.QAD");
  write_bytes(book, header_bytes("ok"));
  fs::create_directory(dir.path() / "FOLDER.QAD");
  EXPECT_EQ(book_open(dir.at("MISSING.QAD").c_str()), 0);
  EXPECT_EQ(book_open(book.c_str()), 0);

  const std::string folder = dir.at("FOLDER.QAD");
  testing::internal::CaptureStderr();
  EXPECT_EQ(book_open(folder.c_str()), SYSBOOK_UNREADABLE);
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find(folder), std::string::npos) << message;
  EXPECT_NE(message.find("Is a directory"), std::string::npos) << message;
}

// A book planted in another case beside a new book's name is refused before
// the screen starts, with its name, instead of starting an empty book that
// would later be written through the link or into the planted file.
TEST_F(BookFile, ReadabilityCheckRefusesPlantedCaseVariants) {
  write_text(dir.at("victim.qad"), "the victim's book");
  for (const std::string& name : plant_case_variants(dir, dir.at("victim.qad"))) {
    SCOPED_TRACE(name);
    testing::internal::CaptureStderr();
    EXPECT_EQ(book_open(dir.at(name).c_str()), SYSBOOK_UNREADABLE);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find(dir.at(name)), std::string::npos) << message;
    EXPECT_NE(message.find("refused"), std::string::npos) << message;
  }
  EXPECT_EQ(read_text(dir.at("victim.qad")), "the victim's book");
}

// A book that exists but does not open (no descriptors left) must not start
// empty: the reason is told and the status is 1. The book is opened once: a
// book opened before the screen is read even when its name has gone since.
TEST_F(BookFile, OpenFailureOtherThanMissingEndsBeforeTheScreen) {
  const std::string book = dir.at("BOOK.QAD");
  write_bytes(book, book_bytes(header_bytes("Once"), {{0, "ANNA", "Anna", "a@x"}}));
  testing::internal::CaptureStderr();
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int lowest_free = dup(0);
  ASSERT_GE(lowest_free, 0);
  close(lowest_free);
  struct rlimit none_left = saved;
  none_left.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none_left), 0);
  const int status = book_open(book.c_str());
  setrlimit(RLIMIT_NOFILE, &saved);
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, SYSBOOK_UNREADABLE);
  EXPECT_NE(message.find(book), std::string::npos) << message;
  EXPECT_NE(message.find("Too many open files"), std::string::npos) << message;

  ASSERT_EQ(book_open(book.c_str()), 0);
  fs::rename(book, dir.at("MOVED.QAD"));
  start_book();
  book_load(&address_book, book.c_str());
  ASSERT_EQ(loaded().size(), 1u);
  EXPECT_EQ(field_view(loaded()[0].short_name), "ANNA");
}

// A pipe would block the check on opening, a device would feed it forever:
// both are refused before anything is read.
TEST_F(BookFile, OpenRefusesPipesAndDevices) {
  const std::string fifo = dir.at("PIPE.QAD");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& name : {fifo, std::string("/dev/zero")}) {
    SCOPED_TRACE(name);
    testing::internal::CaptureStderr();
    EXPECT_EQ(book_open(name.c_str()), SYSBOOK_UNREADABLE);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("not a regular file"), std::string::npos) << message;
  }
}

// Fails the n-th allocation from now (1 = the next one) and no other.
int allocations_until_failure = 0;
void* failing_allocate(std::size_t bytes) {
  if (allocations_until_failure > 0 && --allocations_until_failure == 0) return nullptr;
  return std::malloc(bytes);
}

TEST_F(BookFile, EntryThatCannotBeHeldIsToldAndTheBookIsNeverWrittenOver) {
  const std::string path = dir.at("BIG.QAD");
  const Bytes before = book_bytes(header_bytes("Big"), {{0, "A", "", ""}, {0, "B", "", ""}, {0, "C", "", ""}});
  write_bytes(path, before);
  start_book();
  list_allocate = failing_allocate;
  allocations_until_failure = 3;  // the node of the second entry
  headless_push_key(ENTER);       // dismisses the box
  book_load(&address_book, path.c_str());
  list_allocate = saved_allocate;

  EXPECT_EQ(book_incomplete, 1);
  EXPECT_EQ(address_book.count, 2);  // the add-new entry and "A"
  ASSERT_EQ(shots.size(), 1u);
  bool told = false;
  for (const std::string& row : shots[0].rows)
    told |= row.find("Not enough memory for the whole address book!") != std::string::npos;
  EXPECT_TRUE(told);

  book_loaded_count = address_book.count;
  book_changed = true;
  EXPECT_EQ(book_finish(&address_book, path.c_str(), false), SYSBOOK_NOT_WRITTEN);
  EXPECT_EQ(read_bytes(path), before);
}

}  // namespace
