// booklift run as a program in a scratch directory: its arguments, exit
// statuses and output, and the converted file byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "addrbook/records/book_convert.h"
#include "platform/host.h"
#include "tests/support/param_names.h"
#include "tests/support/planted_names.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string BOOKLIFT = TEST_BINARY_DIR "/bin/booklift";

const std::string USAGE =
    "\n"
    "Corvane Mail v2.1 - booklift, host edition; provided as is, without warranty\n"
    "\nBooklift: Address book converter:\n   Usage: booklift [<oldfile> <newfile>]\n\n"
    "   <newfile> must have the extension .QAD\n\n";

// Runs booklift with `args` in `work`. `limits` are shell commands run just
// before it in the same shell (for example a file size limit).
// `as_user` runs it through a command (setpriv) that changes the user.
Outcome run_booklift(const TempDir& work, const std::vector<std::string>& args, const std::string& limits = "",
                     const std::string& as_user = "") {
  return run_program(BOOKLIFT, work, args, limits, "", as_user);
}

// One old record: fields given with their exact bytes (they may fill the
// field or carry bytes after a NUL).
Bytes legacy_record(uint8_t flags, const std::string& short_name, const std::string& name,
                    const std::string& address) {
  Bytes record(96, 0);
  if (short_name.size() > 10 || name.size() > 30 || address.size() > 55) {
    ADD_FAILURE() << "a field is wider than the old record has room for";
    return record;
  }
  record[0] = flags;
  std::memcpy(&record[1], short_name.data(), short_name.size());
  std::memcpy(&record[11], name.data(), name.size());
  std::memcpy(&record[41], address.data(), address.size());
  return record;
}

Bytes new_record(uint8_t flags, const std::string& short_name, const std::string& name, const std::string& address) {
  Bytes record(123, 0);
  if (short_name.size() > 11 || name.size() > 49 || address.size() > 59) {
    ADD_FAILURE() << "a field leaves no room for its NUL";
    return record;
  }
  record[0] = flags;
  std::memcpy(&record[1], short_name.data(), short_name.size());
  std::memcpy(&record[13], name.data(), name.size());
  std::memcpy(&record[63], address.data(), address.size());
  return record;
}

Bytes converted_header() {
  Bytes header(128, 0);
  const char name[] = "Personal address book";
  std::memcpy(header.data(), name, sizeof name);
  return header;
}

void append(Bytes& to, const Bytes& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

// n ordinary old records, each a little different.
Bytes legacy_book(int n) {
  Bytes book;
  for (int i = 0; i < n; ++i) {
    append(book, legacy_record(static_cast<uint8_t>(i), "SHORT" + std::to_string(i), "Person " + std::to_string(i),
                               "person" + std::to_string(i) + "@example.org"));
  }
  return book;
}

Bytes converted_book(int n) {
  Bytes book = converted_header();
  for (int i = 0; i < n; ++i) {
    append(book, new_record(static_cast<uint8_t>(i), "SHORT" + std::to_string(i), "Person " + std::to_string(i),
                            "person" + std::to_string(i) + "@example.org"));
  }
  return book;
}

using Names = std::vector<std::string>;

}  // namespace

struct ArgumentCase {
  Names args;
  int status;
  bool usage;    // the usage text is printed (otherwise nothing is)
  Names after;   // the directory afterwards; it starts with old.adr alone
  std::string err = "";  // standard error: a failure names the file and the reason
};

std::ostream& operator<<(std::ostream& out, const Names& names) {
  out << "{";
  for (const std::string& name : names) out << " \"" << name << "\"";
  return out << " }";
}
void PrintTo(const ArgumentCase& c, std::ostream* out) { *out << "args " << c.args; }

class BookliftArguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(BookliftArguments, StatusOutputAndFiles) {
  const ArgumentCase& c = GetParam();
  TempDir work;
  write_bytes(work.at("old.adr"), legacy_book(1));
  const Outcome outcome = run_booklift(work, c.args);
  EXPECT_EQ(outcome.status, c.status);
  EXPECT_EQ(outcome.out, c.usage ? USAGE : "");
  EXPECT_EQ(outcome.err, c.err);
  EXPECT_EQ(directory_names(work.path()), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BookliftArguments,
    ::testing::Values(
        // no arguments: KORVEL.ADR is missing, nothing is created
        ArgumentCase{{}, 1, false, {"old.adr"}, "booklift: KORVEL.ADR: No such file or directory\n"},
        // help switches: only the first two characters count, any case
        ArgumentCase{{"/h"}, 3, true, {"old.adr"}}, ArgumentCase{{"/H"}, 3, true, {"old.adr"}},
        ArgumentCase{{"-h"}, 3, true, {"old.adr"}}, ArgumentCase{{"-H"}, 3, true, {"old.adr"}},
        ArgumentCase{{"/?"}, 3, true, {"old.adr"}}, ArgumentCase{{"/Help"}, 3, true, {"old.adr"}},
        ArgumentCase{{"-hx", "old.adr", "new.qad"}, 3, true, {"old.adr"}},
        ArgumentCase{{"/?old.adr", "new.qad"}, 3, true, {"old.adr"}},
        // a lone argument is a usage case whatever it is
        ArgumentCase{{"old.adr"}, 3, true, {"old.adr"}}, ArgumentCase{{"/"}, 3, true, {"old.adr"}},
        ArgumentCase{{""}, 3, true, {"old.adr"}},
        // not help switches: a conversion is tried
        ArgumentCase{{"-?", "new.qad"}, 1, false, {"old.adr"}, "booklift: -?: No such file or directory\n"},
        ArgumentCase{{"h/", "new.qad"}, 1, false, {"old.adr"}, "booklift: h/: No such file or directory\n"},
        ArgumentCase{{"/x", "new.qad"}, 1, false, {"old.adr"}, "booklift: /x: No such file or directory\n"},
        ArgumentCase{{"", "new.qad"}, 1, false, {"old.adr"}, "booklift: no file name was given\n"},
        // "--" ends the options: the names after it are converted as ever
        ArgumentCase{{"--", "old.adr", "--odd-name"}, 0, false, {"--odd-name", "old.adr"}},
        ArgumentCase{{"--", "/h", "new.qad"}, 1, false, {"old.adr"}, "booklift: /h: No such file or directory\n"},
        ArgumentCase{{"--", "old.adr"}, 3, true, {"old.adr"}},
        ArgumentCase{{"old.adr", "new.qad"}, 0, false, {"new.qad", "old.adr"}},
        // further arguments are ignored; the extension is not checked
        ArgumentCase{{"old.adr", "new.txt", "more", "/h"}, 0, false, {"new.txt", "old.adr"}}),
    [](const ::testing::TestParamInfo<ArgumentCase>& info) {
      std::string name;
      for (const std::string& a : info.param.args) name += (name.empty() ? "" : "_") + param_spelling(a);
      return name.empty() ? std::string("no_arguments") : name;
    });

// Every rule of the record copy at once: full-width fields without a NUL,
// bytes after a NUL, empty fields, any flag byte, bytes above 127, order kept.
TEST(BookliftConversion, ByteForByte) {
  TempDir work;
  Bytes old_book;
  append(old_book, legacy_record(0x00, "SMITHJ", "John Smith", "jsmith@example.org"));
  append(old_book, legacy_record(0x01, "ABCDEFGHIJ", std::string(30, 'N'), std::string(55, 'a')));
  append(old_book, legacy_record(0xA5, std::string("AB\0XYZ", 6), std::string("Jo\0garbage", 10),
                                 std::string("x@y\0\xff\xff", 6)));
  append(old_book, legacy_record(0x7F, "", "", ""));
  append(old_book, legacy_record(0xFF, "zeta", "M\x81ller \x8e\xe1", "lower@example.org"));
  append(old_book, legacy_record(0x02, "ALPHA", "Kept in file order", ""));
  write_bytes(work.at("OLD.ADR"), old_book);

  const Outcome outcome = run_booklift(work, {"OLD.ADR", "NEW.QAD"});
  ASSERT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "");

  Bytes expected = converted_header();
  append(expected, new_record(0x00, "SMITHJ", "John Smith", "jsmith@example.org"));
  append(expected, new_record(0x01, "ABCDEFGHIJ", std::string(30, 'N'), std::string(55, 'a')));
  append(expected, new_record(0xA5, "AB", "Jo", "x@y"));
  append(expected, new_record(0x7F, "", "", ""));
  append(expected, new_record(0xFF, "zeta", "M\x81ller \x8e\xe1", "lower@example.org"));
  append(expected, new_record(0x02, "ALPHA", "Kept in file order", ""));
  const Bytes written = read_bytes(work.at("NEW.QAD"));
  EXPECT_EQ(written, expected);
  ASSERT_GT(written.size(), 51u);
  EXPECT_EQ(written[51], 0);  // written_by_editor: not the editor
}

// The conversion of a block of records against one record at a time and
// against the rule itself (the flag byte, each text up to its NUL, zeros
// after it), on records of every shape: the NUL at each place of each field
// or missing, bytes after it, high bytes. The records lie back to back and
// the output ends in a guard byte, so a load or store past a record's edge
// shows in its neighbour.
TEST(BookliftConversion, BlockOfRecordsByteForByte) {
  struct Field {
    std::size_t old_offset, old_width, new_offset, new_width;
  };
  const Field fields[] = {{1, 10, 1, 12}, {11, 30, 13, 50}, {41, 55, 63, 60}};
  std::mt19937 random(18);
  auto random_record = [&](int zero_in) {
    Bytes record(96);
    for (uint8_t& byte : record) byte = static_cast<uint8_t>(random() % zero_in == 0 ? 0 : 1 + random() % 255);
    return record;
  };
  Bytes old_records;
  for (const Field& field : fields) {
    for (std::size_t at = 0; at <= field.old_width; ++at) {
      Bytes record = random_record(1000);
      for (std::size_t i = 0; i < field.old_width; ++i) {
        if (record[field.old_offset + i] == 0) record[field.old_offset + i] = 'x';
      }
      if (at < field.old_width) record[field.old_offset + at] = 0;  // at == width: no NUL
      append(old_records, record);
    }
  }
  for (int i = 0; i < 3000; ++i) append(old_records, random_record(2 + i % 20));
  append(old_records, Bytes(96, 0));
  append(old_records, Bytes(96, 0xFF));
  const std::size_t count = old_records.size() / 96;

  Bytes converted(count * 123 + 1, 0xEE);
  book_convert_records(old_records.data(), count, converted.data());
  EXPECT_EQ(converted.back(), 0xEE);
  for (std::size_t n = 0; n < count; ++n) {
    const uint8_t* old_record = old_records.data() + n * 96;
    Bytes expected(123, 0);
    expected[0] = old_record[0];
    for (const Field& field : fields) {
      for (std::size_t i = 0; i < field.old_width && old_record[field.old_offset + i] != 0; ++i) {
        expected[field.new_offset + i] = old_record[field.old_offset + i];
      }
    }
    const Bytes got(converted.begin() + static_cast<std::ptrdiff_t>(n * 123),
                    converted.begin() + static_cast<std::ptrdiff_t>(n * 123 + 123));
    ASSERT_EQ(got, expected) << "record " << n;
    LegacyEntryBytes old_bytes;
    std::memcpy(old_bytes.data(), old_record, old_bytes.size());
    const BookEntryBytes one = book_entry_encode(book_convert_entry(legacy_entry_decode(old_bytes)));
    ASSERT_TRUE(std::equal(one.begin(), one.end(), expected.begin())) << "record " << n;
  }
}

struct SizeCase {
  int records;
  int tail;  // bytes of a partial record after them
};

class BookliftSizes : public ::testing::TestWithParam<SizeCase> {};

// A trailing partial old record is ignored; an empty old file gives the
// header alone.
TEST_P(BookliftSizes, PartialRecordIgnored) {
  TempDir work;
  Bytes old_book = legacy_book(GetParam().records);
  old_book.insert(old_book.end(), static_cast<std::size_t>(GetParam().tail), 'T');
  write_bytes(work.at("old.adr"), old_book);
  ASSERT_EQ(run_booklift(work, {"old.adr", "new.qad"}).status, 0);
  EXPECT_EQ(read_bytes(work.at("new.qad")), converted_book(GetParam().records));
}

INSTANTIATE_TEST_SUITE_P(Lengths, BookliftSizes,
                         ::testing::Values(SizeCase{0, 0}, SizeCase{0, 1}, SizeCase{0, 95}, SizeCase{2, 0},
                                           SizeCase{2, 50}, SizeCase{3, 95},
                                           // around the reads of 1024 records and the 1 MiB
                                           // blocks written (the 8524th record is the first to
                                           // reach past the first block)
                                           SizeCase{1024, 0}, SizeCase{1025, 7}, SizeCase{8523, 0},
                                           SizeCase{8524, 95}, SizeCase{17048, 1}),
    [](const ::testing::TestParamInfo<SizeCase>& info) {
      return "records_" + std::to_string(info.param.records) + "_tail_" + std::to_string(info.param.tail);
    });

struct LookupCase {
  Names on_disk;    // files present before; any name ending in adr holds the old book
  int status;
  Names after;
  std::string book; // the file that must hold the converted book ("" for none)
};
void PrintTo(const LookupCase& c, std::ostream* out) { *out << "on disk " << c.on_disk; }

class BookliftLookup : public ::testing::TestWithParam<LookupCase> {};

// Without arguments KORVEL.ADR is found whatever the case of its name on
// disk, and an existing KORVEL.QAD of any case is replaced, not doubled.
TEST_P(BookliftLookup, DefaultNamesIgnoreCase) {
  const LookupCase& c = GetParam();
  TempDir work;
  for (const std::string& name : c.on_disk) {
    std::string lower = name;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (lower.size() >= 3 && lower.compare(lower.size() - 3, 3, "adr") == 0) {
      write_bytes(work.at(name), legacy_book(2));
    } else {
      write_text(work.at(name), "an older book");
    }
  }
  EXPECT_EQ(run_booklift(work, {}).status, c.status);
  EXPECT_EQ(directory_names(work.path()), c.after);
  if (!c.book.empty()) {
    EXPECT_EQ(read_bytes(work.at(c.book)), converted_book(2));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, BookliftLookup,
    ::testing::Values(LookupCase{{"KORVEL.ADR"}, 0, {"KORVEL.ADR", "KORVEL.QAD"}, "KORVEL.QAD"},
                      LookupCase{{"korvel.adr"}, 0, {"KORVEL.QAD", "korvel.adr"}, "KORVEL.QAD"},
                      LookupCase{{"Korvel.Adr", "korvel.qad"}, 0, {"Korvel.Adr", "korvel.qad"}, "korvel.qad"},
                      LookupCase{{"korvel.adr.adr"}, 1, {"korvel.adr.adr"}, ""}),
    [](const ::testing::TestParamInfo<LookupCase>& info) {
      std::string name;
      for (const std::string& n : info.param.on_disk) name += (name.empty() ? "" : "_") + param_spelling(n);
      return name;
    });

// Old and new naming one file (also through different cases): the book is
// read whole and replaced by its conversion.
TEST(BookliftSameFile, ConvertsInPlace) {
  for (const auto& [first, second] : {std::pair{"Book.Dat", "Book.Dat"}, std::pair{"book.dat", "BOOK.DAT"}}) {
    SCOPED_TRACE(std::string(first) + " -> " + second);
    TempDir work;
    write_bytes(work.at("Book.Dat"), legacy_book(40));
    EXPECT_EQ(run_booklift(work, {first, second}).status, 0);
    EXPECT_EQ(directory_names(work.path()), Names{"Book.Dat"});
    EXPECT_EQ(read_bytes(work.at("Book.Dat")), converted_book(40));
  }
}

// A new file that cannot be made or written gives status 2, never 0.
TEST(BookliftWriteFailures, UncreatableNewFile) {
  TempDir work;
  write_bytes(work.at("old.adr"), legacy_book(3));
  for (const char* target : {"missing/new.qad", "old.adr/new.qad", ".", "Q:NEW.QAD"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(run_booklift(work, {"old.adr", target}, "unset NETWARE_VOLUME_Q;").status, 2);
    EXPECT_EQ(directory_names(work.path()), Names{"old.adr"});
  }
}

// A name planted in another case beside the target (a link to someone's
// file, an empty file open to all) is refused by name: the link's target and
// the planted file keep what they hold, and no new book appears beside them.
TEST(BookliftWriteFailures, PlantedCaseVariantIsRefused) {
  TempDir work;
  write_bytes(work.at("old.adr"), legacy_book(3));
  write_text(work.at("victim.qad"), "the victim's book");
  for (const std::string& target : plant_case_variants(work, work.at("victim.qad"))) {
    SCOPED_TRACE(target);
    const Outcome outcome = run_booklift(work, {"old.adr", target});
    EXPECT_EQ(outcome.status, 2);
    const std::string planted = "shared/" + std::string(target == "shared/book.qad" ? "BOOK.QAD" : "OPEN.QAD");
    EXPECT_NE(outcome.err.find(planted), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("refused"), std::string::npos) << outcome.err;
  }
  EXPECT_EQ(read_text(work.at("victim.qad")), "the victim's book");
  const Names left = directory_names(work.path() / "shared");
  EXPECT_EQ(left.size(), geteuid() == 0 ? 2u : 1u);
  if (geteuid() == 0) {
    EXPECT_EQ(read_text(work.at("shared/OPEN.QAD")), "");
  }
  // A name that exists nowhere is created exactly as spelled.
  EXPECT_EQ(run_booklift(work, {"old.adr", "shared/new.qad"}).status, 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(work.path() / "shared" / "new.qad"));
}

// Names on the command line are the host's (UTF-8): the old book is found by
// its name and the new one is created under the name as typed.
TEST(BookliftConversion, NamesInUtf8) {
  TempDir work;
  write_bytes(work.at("\xC3\xA4lt.adr"), legacy_book(3));  // ält.adr
  EXPECT_EQ(run_booklift(work, {"\xC3\xA4lt.adr", "n\xC3\xA4me.qad"}).status, 0);
  EXPECT_EQ(directory_names(work.path()), (Names{"n\xC3\xA4me.qad", "\xC3\xA4lt.adr"}));
  EXPECT_EQ(read_bytes(work.at("n\xC3\xA4me.qad")), converted_book(3));
}

// A device is written directly, and its failure still counts.
TEST(BookliftWriteFailures, FullDevice) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  TempDir work;
  write_bytes(work.at("old.adr"), legacy_book(3));
  EXPECT_EQ(run_booklift(work, {"old.adr", "/dev/full"}).status, 2);
  // The same device as a place to write a small book to works.
  EXPECT_EQ(run_booklift(work, {"old.adr", "/dev/null"}).status, 0);
}

// A write that fails half way (here a file size limit) leaves an existing
// book exactly as it was, and no temporary file behind.
TEST(BookliftWriteFailures, FailureMidwayKeepsTheExistingFile) {
  TempDir work;
  write_bytes(work.at("old.adr"), legacy_book(400));  // about 49 KB converted
  write_text(work.at("new.qad"), "the book that was here before");
  // booklift ignores SIGXFSZ itself: the write fails with EFBIG.
  EXPECT_EQ(run_booklift(work, {"old.adr", "new.qad"}, "ulimit -f 16;").status, 2);
  EXPECT_EQ(read_text(work.at("new.qad")), "the book that was here before");
  EXPECT_EQ(directory_names(work.path()), (Names{"new.qad", "old.adr"}));
}

// A book that sysbook has open (its lock held, here by the test itself) is
// not replaced: status 2, a message naming it, the book untouched; once the
// lock is gone the conversion goes ahead.
TEST(BookliftWriteFailures, LockedBookIsNotReplaced) {
  TempDir work;
  write_bytes(work.at("old.adr"), legacy_book(3));
  write_text(work.at("new.qad"), "the book being edited");
  HostFileLock editor;
  ASSERT_EQ(host_lock_take(work.at("new.qad").c_str(), &editor), HOST_LOCK_TAKEN);
  const Outcome locked = run_booklift(work, {"old.adr", "new.qad"});
  EXPECT_EQ(locked.status, 2);
  EXPECT_NE(locked.err.find("\"new.qad\" is being edited in sysbook"), std::string::npos) << locked.err;
  EXPECT_EQ(read_text(work.at("new.qad")), "the book being edited");
  EXPECT_EQ(directory_names(work.path()), (Names{"new.qad", "old.adr"}));
  // Nor replaced by an import.
  write_text(work.at("in.csv"), "index,name,address\r\nA,Ann,a@x\r\n");
  const Outcome imported = run_booklift(work, {"--import", "csv", "--force", "in.csv", "new.qad"});
  EXPECT_EQ(imported.status, 2);
  EXPECT_NE(imported.err.find("\"new.qad\" is being edited in sysbook"), std::string::npos) << imported.err;
  EXPECT_EQ(read_text(work.at("new.qad")), "the book being edited");
  host_lock_release(&editor);
  EXPECT_EQ(run_booklift(work, {"old.adr", "new.qad"}).status, 0);
}

// A directory that refuses new files (as an ordinary user: root becomes
// nobody for it): an existing book the user may write is rewritten in place
// (status 0, the same file), a new name cannot be made (status 2).
TEST(BookliftWriteFailures, UnwritableDirectory) {
  const bool root = geteuid() == 0;
  if (root && std::system("setpriv --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "root without setpriv cannot become nobody";
  const std::string as_user = root ? "setpriv --reuid=nobody --regid=nogroup --clear-groups" : "";
  TempDir work;
  std::filesystem::permissions(work.path(), std::filesystem::perms::all);
  const auto books = work.path() / "books";
  std::filesystem::create_directory(books);
  write_bytes((books / "old.adr").string(), legacy_book(3));
  write_text((books / "new.qad").string(), "kept");
  std::filesystem::permissions(books / "old.adr", std::filesystem::perms::all);
  std::filesystem::permissions(books / "new.qad", std::filesystem::perms::all);
  std::filesystem::permissions(books, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                          std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  struct stat before;
  ASSERT_EQ(stat((books / "new.qad").c_str(), &before), 0);
  // The journal of the save in place goes to the user's state directory.
  const std::string state = "XDG_STATE_HOME=" + shell_quoted(work.at("state"));
  EXPECT_EQ(run_booklift(work, {"books/old.adr", "books/new.qad"}, state, as_user).status, 0);
  EXPECT_EQ(read_bytes((books / "new.qad").string()), converted_book(3));
  struct stat after;
  ASSERT_EQ(stat((books / "new.qad").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // rewritten, not replaced
  EXPECT_EQ(run_booklift(work, {"books/old.adr", "books/other.qad"}, "", as_user).status, 2);
  std::filesystem::permissions(books, std::filesystem::perms::owner_all);
  EXPECT_EQ(directory_names(books), (Names{"new.qad", "old.adr"}));
}

// A request to stop during a conversion (SIGTERM, SIGINT, SIGHUP) gives it
// up: 128 + the signal, the target as it was, no temporary file left. The old
// book comes through a pipe, so that the signal surely lands mid-way.
TEST(BookliftSignals, StopDuringAConversionGivesItUp) {
  TempDir work;
  const Bytes part = legacy_book(3000);  // about 3 blocks of records
  // The pipe's reader ends early: the test's writes fail instead.
  void (*saved_pipe)(int) = std::signal(SIGPIPE, SIG_IGN);
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    std::filesystem::remove(work.at("old.adr"));
    ASSERT_EQ(mkfifo(work.at("old.adr").c_str(), 0600), 0);
    write_text(work.at("new.qad"), "the book that was here before");
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(work.path().c_str()) != 0) _exit(99);
      execl(BOOKLIFT.c_str(), "booklift", "old.adr", "new.qad", static_cast<char*>(nullptr));
      _exit(98);
    }
    std::FILE* pipe = std::fopen(work.at("old.adr").c_str(), "wb");
    ASSERT_NE(pipe, nullptr);
    std::fwrite(part.data(), 1, part.size(), pipe);
    std::fflush(pipe);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, signal_number);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::fwrite(part.data(), 1, part.size(), pipe);  // ignored past the stop, or a broken pipe
    std::fclose(pipe);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal_number);
    EXPECT_EQ(read_text(work.at("new.qad")), "the book that was here before");
    EXPECT_EQ(directory_names(work.path()), (Names{"new.qad", "old.adr"}));
  }
  std::signal(SIGPIPE, saved_pipe);
}

// A reader that goes away: SIGPIPE is ignored, the write fails, status 2.
TEST(BookliftSignals, ClosedPipeIsAWriteError) {
  TempDir work;
  write_bytes(work.at("old.adr"), legacy_book(50000));
  const std::string command = "cd " + shell_quoted(work.path().string()) + " && bash -c '" + BOOKLIFT +
                              " old.adr /dev/stdout | head -c 1 >/dev/null; exit ${PIPESTATUS[0]}'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

// An old file that opens but cannot be read is not taken for an empty book:
// status 1, and the target is left alone.
TEST(BookliftReadFailures, UnreadableOldFile) {
  TempDir work;
  std::filesystem::create_directory(work.path() / "folder");
  write_text(work.at("new.qad"), "kept");
  // A directory does not open as a file; /proc/self/mem opens, but reading
  // its first page fails.
  Names unreadable = {"folder"};
  if (std::filesystem::exists("/proc/self/mem")) unreadable.push_back("/proc/self/mem");
  for (const std::string& old_name : unreadable) {
    SCOPED_TRACE(old_name);
    EXPECT_EQ(run_booklift(work, {old_name, "new.qad"}).status, 1);
    EXPECT_EQ(read_text(work.at("new.qad")), "kept");
    EXPECT_EQ(directory_names(work.path()), (Names{"folder", "new.qad"}));
  }
}
