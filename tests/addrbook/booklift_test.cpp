// booklift run as a program in a scratch directory: its arguments, exit
// statuses and output, and the converted file byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "addrbook/records/book_convert.h"
#include "platform/host.h"
#include "tests/addrbook/book_record_bytes.h"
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
Bytes legacy_record(uint8_t flags, const std::string& short_name, const std::string& name, const std::string& address) {
  Bytes record(LEGACY_ENTRY_SIZE, 0);
  if (short_name.size() > LEGACY_SHORT_NAME_WIDTH || name.size() > LEGACY_NAME_WIDTH ||
      address.size() > LEGACY_ADDRESS_WIDTH) {
    ADD_FAILURE() << "a field is wider than the old record has room for";
    return record;
  }
  record[LEGACY_FLAGS_OFFSET] = flags;
  std::memcpy(&record[LEGACY_SHORT_NAME_OFFSET], short_name.data(), short_name.size());
  std::memcpy(&record[LEGACY_NAME_OFFSET], name.data(), name.size());
  std::memcpy(&record[LEGACY_ADDRESS_OFFSET], address.data(), address.size());
  return record;
}

// One converted record: every field ends in a NUL, as the old fields are
// narrower than the new.
Bytes new_record(uint8_t flags, const std::string& short_name, const std::string& name, const std::string& address) {
  if (short_name.size() >= ENTRY_SHORT_NAME_WIDTH || name.size() >= ENTRY_NAME_WIDTH ||
      address.size() >= ENTRY_ADDRESS_WIDTH) {
    ADD_FAILURE() << "a field leaves no room for its NUL";
    return Bytes(BOOK_ENTRY_SIZE, 0);
  }
  return entry_bytes({flags, short_name, name, address});
}

Bytes converted_header() { return header_bytes("Personal address book"); }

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
  bool usage;            // the usage text is printed (otherwise nothing is)
  Names after;           // the directory afterwards; it starts with old.adr alone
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
    [](const ::testing::TestParamInfo<ArgumentCase>& tested) {
      std::string name;
      for (const std::string& a : tested.param.args) name += (name.empty() ? "" : "_") + param_spelling(a);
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
    std::size_t old_offset, old_width;
  };
  // Short name, name, address, in the order of the new record's fields.
  const Field fields[] = {{LEGACY_SHORT_NAME_OFFSET, LEGACY_SHORT_NAME_WIDTH},
                          {LEGACY_NAME_OFFSET, LEGACY_NAME_WIDTH},
                          {LEGACY_ADDRESS_OFFSET, LEGACY_ADDRESS_WIDTH}};
  std::mt19937 random(18);
  auto random_record = [&](int zero_in) {
    Bytes record(LEGACY_ENTRY_SIZE);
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
  append(old_records, Bytes(LEGACY_ENTRY_SIZE, 0));
  append(old_records, Bytes(LEGACY_ENTRY_SIZE, 0xFF));
  const std::size_t count = old_records.size() / LEGACY_ENTRY_SIZE;

  Bytes converted(count * BOOK_ENTRY_SIZE + 1, 0xEE);
  book_convert_records(old_records.data(), count, converted.data());
  EXPECT_EQ(converted.back(), 0xEE);
  for (std::size_t n = 0; n < count; ++n) {
    const uint8_t* old_record = old_records.data() + n * LEGACY_ENTRY_SIZE;
    const auto text_of = [old_record](const Field& field) {
      std::string text;
      for (std::size_t i = 0; i < field.old_width && old_record[field.old_offset + i] != 0; ++i) {
        text.push_back(static_cast<char>(old_record[field.old_offset + i]));
      }
      return text;
    };
    const Bytes expected = entry_bytes(
        {old_record[LEGACY_FLAGS_OFFSET], text_of(fields[0]), text_of(fields[1]), text_of(fields[2])});
    const Bytes got(converted.begin() + static_cast<std::ptrdiff_t>(n * BOOK_ENTRY_SIZE),
                    converted.begin() + static_cast<std::ptrdiff_t>((n + 1) * BOOK_ENTRY_SIZE));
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

INSTANTIATE_TEST_SUITE_P(
    Lengths, BookliftSizes,
    ::testing::Values(SizeCase{0, 0}, SizeCase{0, 1}, SizeCase{0, 95}, SizeCase{2, 0}, SizeCase{2, 50}, SizeCase{3, 95},
                      // around the reads of 1024 records and the 1 MiB
                      // blocks written (the 8524th record is the first to
                      // reach past the first block)
                      SizeCase{1024, 0}, SizeCase{1025, 7}, SizeCase{8523, 0}, SizeCase{8524, 95}, SizeCase{17048, 1}),
    [](const ::testing::TestParamInfo<SizeCase>& tested) {
      return "records_" + std::to_string(tested.param.records) + "_tail_" + std::to_string(tested.param.tail);
    });

struct LookupCase {
  Names on_disk;  // files present before; any name ending in adr holds the old book
  int status;
  Names after;
  std::string book;  // the file that must hold the converted book ("" for none)
};
void PrintTo(const LookupCase& c, std::ostream* out) { *out << "on disk " << c.on_disk; }

class BookliftLookup : public ::testing::TestWithParam<LookupCase> {};

// Without arguments KORVEL.ADR is found whatever the case of its name on
// disk, and an existing KORVEL.QAD of any case is replaced, not doubled; the
// book it held is kept under the numbered name.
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

INSTANTIATE_TEST_SUITE_P(Names, BookliftLookup,
                         ::testing::Values(LookupCase{{"KORVEL.ADR"}, 0, {"KORVEL.ADR", "KORVEL.QAD"}, "KORVEL.QAD"},
                                           LookupCase{{"korvel.adr"}, 0, {"KORVEL.QAD", "korvel.adr"}, "KORVEL.QAD"},
                                           LookupCase{{"Korvel.Adr", "korvel.qad"},
                                                      0,
                                                      {"Korvel.Adr", "korvel-1.qad", "korvel.qad"},
                                                      "korvel.qad"},
                                           LookupCase{{"korvel.adr.adr"}, 1, {"korvel.adr.adr"}, ""}),
                         [](const ::testing::TestParamInfo<LookupCase>& tested) {
                           std::string name;
                           for (const std::string& n : tested.param.on_disk)
                             name += (name.empty() ? "" : "_") + param_spelling(n);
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
// (status 0, the same file) once its old contents are kept in the home
// directory; with no place for that copy it is not replaced at all; a new
// name cannot be made (status 2).
TEST(BookliftWriteFailures, UnwritableDirectory) {
  const bool root = geteuid() == 0;
  if (root && std::system("setpriv --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "root without setpriv cannot become nobody";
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
  const Outcome no_copy = run_booklift(work, {"books/old.adr", "books/new.qad"}, "export HOME=/nonexistent;", as_user);
  EXPECT_EQ(no_copy.status, 2);
  EXPECT_NE(no_copy.err.find("books/new.qad: the book there could not be kept"), std::string::npos) << no_copy.err;
  EXPECT_EQ(read_text((books / "new.qad").string()), "kept");
  const auto home = work.path() / "home";
  std::filesystem::create_directory(home);
  std::filesystem::permissions(home, std::filesystem::perms::all);
  const Outcome rewritten = run_booklift(work, {"books/old.adr", "books/new.qad"},
                                         "export HOME=" + shell_quoted(home.string()) + ";", as_user);
  EXPECT_EQ(rewritten.status, 0);
  EXPECT_EQ(read_text((home / "new-1.qad").string()), "kept");
  EXPECT_NE(rewritten.err.find("is kept as " + (home / "new-1.qad").string()), std::string::npos) << rewritten.err;
  EXPECT_EQ(read_bytes((books / "new.qad").string()), converted_book(3));
  struct stat after;
  ASSERT_EQ(stat((books / "new.qad").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // rewritten, not replaced
  EXPECT_EQ(run_booklift(work, {"books/old.adr", "books/other.qad"}, "", as_user).status, 2);
  std::filesystem::permissions(books, std::filesystem::perms::owner_all);
  EXPECT_EQ(directory_names(books), (Names{"new.qad", "old.adr"}));
}

// A request to stop during a conversion (SIGTERM, SIGINT, SIGHUP) gives it
// up: death by the signal, the target as it was, no temporary file or copy
// left. The old book comes through a pipe, so that the signal surely lands
// mid-way.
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
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_EQ(read_text(work.at("new.qad")), "the book that was here before");
    EXPECT_EQ(directory_names(work.path()), (Names{"new.qad", "old.adr"}));
  }
  std::signal(SIGPIPE, saved_pipe);
}

// A reader that goes away: where SIGPIPE was ignored when booklift started,
// the write fails, status 2.
TEST(BookliftSignals, ClosedPipeIsAWriteError) {
  TempDir work;
  write_bytes(work.at("old.adr"), legacy_book(50000));
  const std::string command = "cd " + shell_quoted(work.path().string()) + " && bash -c 'trap \"\" PIPE; " + BOOKLIFT +
                              " old.adr /dev/stdout 2>/dev/null | head -c 1 >/dev/null; exit ${PIPESTATUS[0]}'";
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

// ---- booklift as a well-behaved command ------------------------------------
// Stops while it waits for input, signals it was started with ignored,
// descriptors as outputs, a reader that has gone, and an existing book kept.

namespace {

enum class Feed {
  kNone,           // standard input and output /dev/null
  kStalledOutput,  // standard output a pipe that the test never reads
  kFifoNoWriter,   // "in" is a FIFO that nobody opens for writing
  kFifoHeld,       // "in" is a FIFO held open by the test, a part written
  kStdinHeld,      // standard input is a pipe held open, a part written
};

struct Child {
  pid_t pid = -1;
  int feed = -1;  // the test's end of the FIFO or the pipe (kFifoHeld, kStdinHeld, kStalledOutput)
};

// Starts booklift (or `wrapper` running it) in `work` with its standard
// error in `err`, the signals in `ignored` set to SIG_IGN and every other
// one at its default, as a shell would start it.
Child start_booklift(const TempDir& work, const std::vector<std::string>& args, Feed feed, const std::string& err,
                     const std::vector<int>& ignored = {}, const std::string& wrapper = "") {
  Child child;
  int stdin_pipe[2] = {-1, -1};
  int stdout_pipe[2] = {-1, -1};
  if (feed == Feed::kStdinHeld) {
    if (pipe2(stdin_pipe, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe";
    child.feed = stdin_pipe[1];
  } else if (feed == Feed::kStalledOutput) {
    if (pipe2(stdout_pipe, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe";
    child.feed = stdout_pipe[0];
  } else if (feed != Feed::kNone) {
    if (mkfifo(work.at("in").c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo";
    // Read and write: opening never waits, and the test's end stays a writer.
    if (feed == Feed::kFifoHeld) child.feed = open(work.at("in").c_str(), O_RDWR | O_CLOEXEC);
  }
  std::vector<std::string> argv_text;
  if (!wrapper.empty()) argv_text.push_back(wrapper);
  argv_text.push_back(BOOKLIFT);
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  child.pid = fork();
  if (child.pid == 0) {
    if (chdir(work.path().c_str()) != 0) _exit(99);
    const int in = feed == Feed::kStdinHeld ? stdin_pipe[0] : open("/dev/null", O_RDONLY);
    const int out = feed == Feed::kStalledOutput ? stdout_pipe[1] : open("/dev/null", O_WRONLY);
    const int error = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || error < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(error, 2) < 0) _exit(97);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int s : {SIGHUP, SIGINT, SIGTERM, SIGPIPE}) std::signal(s, SIG_DFL);
    for (const int s : ignored) std::signal(s, SIG_IGN);
    execvp(argv[0], argv.data());
    _exit(98);
  }
  if (stdin_pipe[0] >= 0) close(stdin_pipe[0]);
  if (stdout_pipe[1] >= 0) close(stdout_pipe[1]);
  return child;
}

// Waits until booklift sleeps (state S): it has started and blocks, waiting
// for input that does not come.
bool blocked_waiting(pid_t pid) {
  const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
  const std::string program = "(booklift)";
  for (int i = 0; i < 2000; ++i) {
    const std::string text = read_text(stat);
    const std::size_t at = text.find(program);
    if (at != std::string::npos && text.compare(at + program.size(), 3, " S ") == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// The wait status; a process still running after a generous while is killed
// and reported (a hang guard, not a measurement).
int wait_for(pid_t pid) {
  int status = 0;
  for (int i = 0; i < 3000; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ADD_FAILURE() << "booklift did not end";
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return status;
}

void feed_bytes(int fd, const Bytes& bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}
void feed_text(int fd, const std::string& text) { feed_bytes(fd, Bytes(text.begin(), text.end())); }

std::string signal_text(int signal_number) { return std::string("SIG") + sigabbrev_np(signal_number); }

}  // namespace

struct StopCase {
  std::string label;
  Names args;
  Feed feed;
  std::string part;  // what the input has sent when the stop comes
  int signal_number;
  std::string left = "nothing was written";  // what standard error says was left
};
void PrintTo(const StopCase& c, std::ostream* out) { *out << c.label; }

class BookliftStopWhileWaiting : public ::testing::TestWithParam<StopCase> {};

// booklift waits for more input, or for a reader to take its output; the
// stop ends it at once: death by the signal, nothing written (the book there
// as it was, no copy of it, no temporary file), and standard error says so.
TEST_P(BookliftStopWhileWaiting, EndsByTheSignalWithNothingWritten) {
  const StopCase& c = GetParam();
  TempDir work;
  TempDir capture;
  write_text(work.at("NEW.QAD"), "the book that was here before");
  if (c.feed == Feed::kStalledOutput) write_text(work.at("BIG.QAD"), c.part);
  const Child child = start_booklift(work, c.args, c.feed, capture.at("err"));
  if (c.feed == Feed::kFifoHeld || c.feed == Feed::kStdinHeld) feed_text(child.feed, c.part);
  ASSERT_TRUE(blocked_waiting(child.pid));
  kill(child.pid, c.signal_number);
  const int status = wait_for(child.pid);
  if (child.feed >= 0) close(child.feed);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), c.signal_number);
  EXPECT_EQ(read_text(capture.at("err")),
            "booklift: stopped by " + signal_text(c.signal_number) + "; " + c.left + "\n");
  EXPECT_EQ(read_text(work.at("NEW.QAD")), "the book that was here before");
  const Names expected = c.feed == Feed::kStdinHeld       ? Names{"NEW.QAD"}
                         : c.feed == Feed::kStalledOutput ? Names{"BIG.QAD", "NEW.QAD"}
                                                          : Names{"NEW.QAD", "in"};
  EXPECT_EQ(directory_names(work.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BookliftStopWhileWaiting,
    ::testing::Values(
        StopCase{"conversion from a FIFO nobody writes", {"in", "NEW.QAD"}, Feed::kFifoNoWriter, "", SIGTERM},
        StopCase{"conversion from a FIFO nobody writes, SIGINT", {"in", "NEW.QAD"}, Feed::kFifoNoWriter, "", SIGINT},
        StopCase{
            "conversion from a FIFO held open", {"in", "NEW.QAD"}, Feed::kFifoHeld, as_text(legacy_book(5)), SIGTERM},
        StopCase{"conversion from a FIFO held open, SIGINT",
                 {"in", "NEW.QAD"},
                 Feed::kFifoHeld,
                 as_text(legacy_book(5)),
                 SIGINT},
        StopCase{"conversion from a FIFO held open, SIGHUP",
                 {"in", "NEW.QAD"},
                 Feed::kFifoHeld,
                 as_text(legacy_book(5)),
                 SIGHUP},
        StopCase{"conversion from standard input held open",
                 {"/dev/stdin", "NEW.QAD"},
                 Feed::kStdinHeld,
                 as_text(legacy_book(5)),
                 SIGINT},
        StopCase{"forced import from a pipe held open",
                 {"--import", "csv", "--force", "-", "NEW.QAD"},
                 Feed::kStdinHeld,
                 "index,name,address\r\nA,Ann,a@x\r\n",
                 SIGINT},
        StopCase{"import from a FIFO held open",
                 {"--import", "vcard", "--force", "in", "NEW.QAD"},
                 Feed::kFifoHeld,
                 "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ann\r\n",
                 SIGTERM},
        StopCase{"export of a book that comes through a FIFO",
                 {"--export", "csv", "in", "NEW.QAD"},
                 Feed::kFifoHeld,
                 as_text(converted_book(2)),
                 SIGTERM},
        StopCase{"list of a book that comes through a pipe",
                 {"--list", "/dev/stdin"},
                 Feed::kStdinHeld,
                 as_text(converted_book(2)),
                 SIGHUP,
                 "the output is not complete"},
        StopCase{"export to a pipe nobody reads",
                 {"--export", "csv", "BIG.QAD"},
                 Feed::kStalledOutput,
                 as_text(converted_book(40000)),
                 SIGTERM,
                 "the output is not complete"},
        StopCase{"conversion to a pipe nobody reads",
                 {"BIG.QAD", "/dev/stdout"},
                 Feed::kStalledOutput,
                 as_text(legacy_book(40000)),
                 SIGINT,
                 "the output is not complete"}),
    param_name_by(&StopCase::label));

struct IgnoredCase {
  std::string label;
  std::vector<int> ignored;  // set to SIG_IGN before booklift starts
  std::string wrapper;       // the command that starts booklift ("" none)
  int signal_number;
};
void PrintTo(const IgnoredCase& c, std::ostream* out) { *out << c.label; }

class BookliftIgnoredSignals : public ::testing::TestWithParam<IgnoredCase> {};

// A signal ignored when booklift started stays ignored: the conversion goes
// on through it and puts the new book in place, status 0.
TEST_P(BookliftIgnoredSignals, StayIgnored) {
  const IgnoredCase& c = GetParam();
  if (!c.wrapper.empty() && std::system((c.wrapper + " true >/dev/null 2>&1").c_str()) != 0) {
    GTEST_SKIP() << "no " << c.wrapper << " here";
  }
  TempDir work;
  TempDir capture;
  const Bytes book = legacy_book(40);
  const Child child = start_booklift(work, {"in", "NEW.QAD"}, Feed::kFifoHeld, capture.at("err"), c.ignored, c.wrapper);
  feed_bytes(child.feed, Bytes(book.begin(), book.begin() + 96 * 10));
  ASSERT_TRUE(blocked_waiting(child.pid));
  kill(child.pid, c.signal_number);
  feed_bytes(child.feed, Bytes(book.begin() + 96 * 10, book.end()));
  // Only the test holds the FIFO open for writing: closing it is the end.
  close(child.feed);
  const int status = wait_for(child.pid);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_bytes(work.at("NEW.QAD")), converted_book(40));
}

INSTANTIATE_TEST_SUITE_P(Cases, BookliftIgnoredSignals,
                         ::testing::Values(IgnoredCase{"nohup and a hang-up", {}, "nohup", SIGHUP},
                                           IgnoredCase{"background job and SIGINT", {SIGINT, SIGQUIT}, "", SIGINT},
                                           IgnoredCase{"trapped SIGTERM", {SIGTERM}, "", SIGTERM}),
                         param_name_by(&IgnoredCase::label));

struct ShellCase {
  std::string label;
  std::string command;   // run by bash in the scratch directory; $B is booklift
  std::string expected;  // a command that makes "want" from plain files, or the status and standard error
};
void PrintTo(const ShellCase& c, std::ostream* out) { *out << c.label; }

namespace {

// Runs `command` with bash in `work`, $B naming booklift.
int run_bash(const TempDir& work, const std::string& command) {
  const std::string line = "cd " + shell_quoted(work.path().string()) + " && B=" + shell_quoted(BOOKLIFT) +
                           " bash -c " + shell_quoted(command);
  const int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void put_inputs(const TempDir& work) {
  write_bytes(work.at("old.adr"), legacy_book(3));
  write_bytes(work.at("book.qad"), converted_book(3));
  write_text(work.at("in.csv"), "index,name,address\r\nANN,Ann,ann@example.org\r\n");
}

}  // namespace

class BookliftDescriptorOutputs : public ::testing::TestWithParam<ShellCase> {};

// A descriptor named as the output is written through, from where it stands:
// the bytes are those booklift writes to a plain file, after what the
// descriptor already had; nothing is created, renamed or truncated.
TEST_P(BookliftDescriptorOutputs, WrittenThroughTheDescriptor) {
  const ShellCase& c = GetParam();
  TempDir work;
  put_inputs(work);
  ASSERT_EQ(run_bash(work, c.command), 0);
  ASSERT_EQ(run_bash(work, c.expected + " && rm -f ref"), 0);
  EXPECT_EQ(read_bytes(work.at("got")), read_bytes(work.at("want")));
  EXPECT_EQ(directory_names(work.path()), (Names{"book.qad", "got", "in.csv", "old.adr", "want"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BookliftDescriptorOutputs,
    ::testing::Values(
        ShellCase{"conversion to /dev/stdout into a pipe", "$B old.adr /dev/stdout | cat >got", "$B old.adr want"},
        ShellCase{"conversion to /dev/fd/1 after a first line", "{ echo first; $B old.adr /dev/fd/1; } >got",
                  "$B old.adr ref && { echo first; cat ref; } >want"},
        ShellCase{"conversion to /proc/self/fd/3 appended", "echo first >got && $B old.adr /proc/self/fd/3 3>>got",
                  "$B old.adr ref && { echo first; cat ref; } >want"},
        ShellCase{"export to /dev/stdout into a pipe", "$B --export vcard book.qad /dev/stdout | cat >got",
                  "$B --export vcard book.qad want"},
        ShellCase{"export to standard output after a first line", "{ echo first; $B --export csv book.qad; } >got",
                  "$B --export csv book.qad ref && { echo first; cat ref; } >want"},
        ShellCase{"import onto /dev/stdout into a pipe", "$B --import csv in.csv /dev/stdout | cat >got",
                  "$B --import csv in.csv want"}),
    param_name_by(&ShellCase::label));

class BookliftReaderGone : public ::testing::TestWithParam<ShellCase> {};

// The reader of standard output goes away early (head): booklift ends
// quietly by SIGPIPE, as other tools do, and leaves no file behind; where
// SIGPIPE was ignored when it started, the failed write is told, status 2.
TEST_P(BookliftReaderGone, EndsQuietlyBySigpipe) {
  const ShellCase& c = GetParam();
  TempDir work;
  write_bytes(work.at("big.adr"), legacy_book(50000));
  write_bytes(work.at("big.qad"), converted_book(50000));
  for (const bool ignored : {false, true}) {
    SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "SIGPIPE at its default");
    const std::string trap = ignored ? "trap '' PIPE; " : "";
    ASSERT_EQ(run_bash(work, trap + c.command + " 2>err | head -c 1 >/dev/null; echo ${PIPESTATUS[0]} >status"), 0);
    if (ignored) {
      EXPECT_EQ(read_text(work.at("status")), "2\n");
      EXPECT_NE(read_text(work.at("err")).find("Broken pipe"), std::string::npos) << read_text(work.at("err"));
    } else {
      EXPECT_EQ(read_text(work.at("status")), "141\n");
      EXPECT_EQ(read_text(work.at("err")), "");
    }
    EXPECT_EQ(directory_names(work.path()), (Names{"big.adr", "big.qad", "err", "status"}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BookliftReaderGone,
    ::testing::Values(ShellCase{"list", "$B --list big.qad", ""}, ShellCase{"query", "$B --query person big.qad", ""},
                      ShellCase{"export", "$B --export ldif big.qad", ""},
                      ShellCase{"export to /dev/stdout", "$B --export csv big.qad /dev/stdout", ""},
                      ShellCase{"conversion to /dev/stdout", "$B big.adr /dev/stdout", ""}),
    param_name_by(&ShellCase::label));

struct KeepCase {
  std::string label;
  Names args;
  std::map<std::string, std::string> before;  // besides old.adr (3 records) and in.csv
  std::map<std::string, std::string> after;   // every file but those two, exactly
  std::string err;
};
void PrintTo(const KeepCase& c, std::ostream* out) { *out << c.label; }

class BookliftKeepsTheOldBook : public ::testing::TestWithParam<KeepCase> {};

// A conversion onto a book that exists keeps that book under a numbered
// name and says so, status 0; no copy when there is nothing to lose.
TEST_P(BookliftKeepsTheOldBook, CopyOnlyWhereABookWouldBeLost) {
  const KeepCase& c = GetParam();
  TempDir work;
  write_bytes(work.at("old.adr"), legacy_book(3));
  write_text(work.at("in.csv"), "index,name,address\r\nANN,Ann,ann@example.org\r\n");
  for (const auto& [name, content] : c.before) write_text(work.at(name), content);
  const Outcome outcome = run_booklift(work, c.args);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, c.err);
  Names names;
  for (const auto& [name, content] : c.after) {
    names.push_back(name);
    EXPECT_EQ(read_text(work.at(name)), content) << name;
  }
  names.push_back("in.csv");
  names.push_back("old.adr");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(directory_names(work.path()), names);
}

namespace {

const std::string CONVERTED = as_text(converted_book(3));
// in.csv imported: the converted header, its one entry marked as the editor
// writes every record.
const std::string IMPORTED = as_text(converted_header()) +
                             as_text(new_record(ENTRY_FLAG_MARKED, "ANN", "Ann", "ann@example.org"));

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, BookliftKeepsTheOldBook,
    ::testing::Values(
        KeepCase{"an edited book",
                 {"old.adr", "NEW.QAD"},
                 {{"NEW.QAD", "an edited book"}},
                 {{"NEW.QAD", CONVERTED}, {"NEW-1.QAD", "an edited book"}},
                 "booklift: the book that was in NEW.QAD is kept as NEW-1.QAD\n"},
        KeepCase{"the next free number",
                 {"old.adr", "NEW.QAD"},
                 {{"NEW.QAD", "edited again"}, {"NEW-1.QAD", "kept before"}},
                 {{"NEW.QAD", CONVERTED}, {"NEW-1.QAD", "kept before"}, {"NEW-2.QAD", "edited again"}},
                 "booklift: the book that was in NEW.QAD is kept as NEW-2.QAD\n"},
        KeepCase{"the default names",
                 {},
                 {{"KORVEL.ADR", ""}, {"KORVEL.QAD", "twelve entries"}},
                 {{"KORVEL.ADR", ""}, {"KORVEL.QAD", as_text(converted_header())}, {"KORVEL-1.QAD", "twelve entries"}},
                 "booklift: the book that was in KORVEL.QAD is kept as KORVEL-1.QAD\n"},
        KeepCase{
            "the same bytes again", {"old.adr", "NEW.QAD"}, {{"NEW.QAD", CONVERTED}}, {{"NEW.QAD", CONVERTED}}, ""},
        KeepCase{"a device", {"old.adr", "/dev/null"}, {}, {}, ""},
        KeepCase{"a forced import",
                 {"--import", "csv", "--force", "in.csv", "NEW.QAD"},
                 {{"NEW.QAD", "an edited book"}},
                 {{"NEW.QAD", IMPORTED}},
                 ""}),
    param_name_by(&KeepCase::label));
