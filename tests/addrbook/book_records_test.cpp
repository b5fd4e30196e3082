// The address book records at their byte offsets, and reading and writing
// whole books.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "addrbook/records/book_records.h"
#include "tests/support/param_names.h"
#include "tests/support/temp_dir.h"

namespace {

// Bytes given as runs of (width, value), in file order.
Bytes runs(std::initializer_list<std::pair<std::size_t, uint8_t>> list) {
  Bytes bytes;
  for (const auto& [width, value] : list) bytes.insert(bytes.end(), width, value);
  return bytes;
}

template <std::size_t N>
Bytes as_bytes(const std::array<uint8_t, N>& array) {
  return Bytes(array.begin(), array.end());
}

template <std::size_t N>
std::array<uint8_t, N> to_array(const Bytes& bytes) {
  std::array<uint8_t, N> array{};
  std::copy_n(bytes.begin(), std::min(N, bytes.size()), array.begin());
  return array;
}

template <std::size_t N>
void set_text(std::array<uint8_t, N>& field, const char* text) {
  field.fill(0);
  std::memcpy(field.data(), text, std::strlen(text));
}

AddressEntry make_entry(uint8_t flags, const char* short_name, const char* name, const char* address) {
  AddressEntry entry;
  entry.flags = flags;
  set_text(entry.short_name, short_name);
  set_text(entry.name, name);
  set_text(entry.address, address);
  return entry;
}

// A temporary stream holding `bytes`, positioned at its start.
std::FILE* stream_with(const Bytes& bytes) {
  std::FILE* file = std::tmpfile();
  if (!file) return nullptr;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);  // an empty vector has no data()
  std::rewind(file);
  return file;
}

Bytes stream_contents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  Bytes bytes;
  int c;
  while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
  return bytes;
}

}  // namespace

// Every field filled with its own byte value lands on exactly its offsets.
TEST(BookRecordLayout, FieldsSitAtTheirOffsets) {
  AddressBookHeader header;
  header.long_name.fill(0xB1);
  header.reserved_50 = 0xB2;
  header.written_by_editor = 0xB3;
  header.reserved_52.fill(0xB4);
  const Bytes header_bytes = runs({{50, 0xB1}, {1, 0xB2}, {1, 0xB3}, {76, 0xB4}});
  ASSERT_EQ(header_bytes.size(), BOOK_HEADER_SIZE);
  EXPECT_EQ(as_bytes(book_header_encode(header)), header_bytes);
  EXPECT_EQ(as_bytes(book_header_encode(book_header_decode(to_array<128>(header_bytes)))), header_bytes);

  AddressEntry entry;
  entry.flags = 0xF1;
  entry.short_name.fill(0xA1);
  entry.name.fill(0xA2);
  entry.address.fill(0xA3);
  const Bytes entry_bytes = runs({{1, 0xF1}, {12, 0xA1}, {50, 0xA2}, {60, 0xA3}});
  ASSERT_EQ(entry_bytes.size(), BOOK_ENTRY_SIZE);
  EXPECT_EQ(as_bytes(book_entry_encode(entry)), entry_bytes);
  EXPECT_EQ(as_bytes(book_entry_encode(book_entry_decode(to_array<123>(entry_bytes)))), entry_bytes);

  LegacyAddressEntry legacy;
  legacy.flags = 0xC0;
  legacy.short_name.fill(0xC1);
  legacy.name.fill(0xC2);
  legacy.address.fill(0xC3);
  const Bytes legacy_bytes = runs({{1, 0xC0}, {10, 0xC1}, {30, 0xC2}, {55, 0xC3}});
  ASSERT_EQ(legacy_bytes.size(), LEGACY_ENTRY_SIZE);
  EXPECT_EQ(as_bytes(legacy_entry_encode(legacy)), legacy_bytes);
  EXPECT_EQ(as_bytes(legacy_entry_encode(legacy_entry_decode(to_array<96>(legacy_bytes)))), legacy_bytes);
}

// Decoding keeps every byte, also those after a NUL and the reserved ones.
TEST(BookRecordLayout, DecodeKeepsEveryByte) {
  Bytes header_bytes(BOOK_HEADER_SIZE);
  Bytes entry_bytes(BOOK_ENTRY_SIZE);
  for (std::size_t i = 0; i < header_bytes.size(); ++i) header_bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  for (std::size_t i = 0; i < entry_bytes.size(); ++i) entry_bytes[i] = static_cast<uint8_t>(255 - i);
  const AddressBookHeader header = book_header_decode(to_array<128>(header_bytes));
  EXPECT_EQ(header.long_name[49], header_bytes[49]);
  EXPECT_EQ(header.reserved_50, header_bytes[50]);
  EXPECT_EQ(header.written_by_editor, header_bytes[51]);
  EXPECT_EQ(header.reserved_52[75], header_bytes[127]);
  EXPECT_EQ(as_bytes(book_header_encode(header)), header_bytes);
  EXPECT_EQ(as_bytes(book_entry_encode(book_entry_decode(to_array<123>(entry_bytes)))), entry_bytes);
}

struct ReadCase {
  const char* what;
  Bytes file;
  std::size_t entries;  // whole records expected
};

class BookReader : public ::testing::TestWithParam<ReadCase> {};

// The header takes what the file has (the rest zero); every whole record
// after it is an entry with flags 0; a partial record is dropped.
TEST_P(BookReader, ReadsHeaderAndWholeRecords) {
  const ReadCase& c = GetParam();
  std::FILE* file = stream_with(c.file);
  ASSERT_NE(file, nullptr);
  AddressBookHeader header;
  header.long_name.fill(0xEE);  // must not survive
  std::vector<AddressEntry> entries;
  EXPECT_EQ(book_read_records(file, &header, &entries), BOOK_READ_DONE);
  std::fclose(file);

  Bytes expected_header(c.file.begin(),
                        c.file.begin() + static_cast<std::ptrdiff_t>(std::min(c.file.size(), BOOK_HEADER_SIZE)));
  expected_header.resize(BOOK_HEADER_SIZE, 0);
  EXPECT_EQ(as_bytes(book_header_encode(header)), expected_header);
  ASSERT_EQ(entries.size(), c.entries);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto first = c.file.begin() + static_cast<std::ptrdiff_t>(BOOK_HEADER_SIZE + i * BOOK_ENTRY_SIZE);
    Bytes expected(first, first + BOOK_ENTRY_SIZE);
    expected[0] = 0;
    EXPECT_EQ(as_bytes(book_entry_encode(entries[i])), expected) << "entry " << i;
  }
}

Bytes header_named(const char* name) {
  Bytes bytes(BOOK_HEADER_SIZE, 0);
  std::memcpy(bytes.data(), name, std::strlen(name));
  bytes[49] = 0x49;  // after the NUL: kept as read
  bytes[51] = 1;
  bytes[100] = 0x64;
  return bytes;
}

Bytes entry_record(uint8_t flags, const char* short_name, const char* name, const char* address) {
  return as_bytes(book_entry_encode(make_entry(flags, short_name, name, address)));
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BookReader,
    ::testing::Values(ReadCase{"empty file", {}, 0}, ReadCase{"partial header", Bytes(50, 'L'), 0},
                      ReadCase{"header only", header_named("Friends"), 0},
                      ReadCase{"header and a partial record", concat({header_named("Friends"), Bytes(122, 'x')}), 0},
                      ReadCase{"flags cleared",
                               concat({header_named("Club"),
                                       entry_record(0x01, "SMITHJ", "John Smith", "jsmith@example.org"),
                                       entry_record(0xFF, "DOEJ", "Jane Doe", "jdoe@example.org")}),
                               2},
                      ReadCase{"trailing partial record dropped",
                               concat({header_named("Club"), entry_record(0, "A", "Anna", "a@example.org"),
                                       entry_record(0, "B", "Bert", "b@example.org"), Bytes(60, 'p')}),
                               2}),
    param_name_by(&ReadCase::what));

namespace {
struct Counter {
  int calls = 0;
  int refuse_at = 0;  // the call that is refused (1-based), 0 for none
};
bool counting_sink(const AddressEntry&, void* context) {
  auto* counter = static_cast<Counter*>(context);
  ++counter->calls;
  return counter->calls != counter->refuse_at;
}
}  // namespace

// A sink that cannot hold an entry stops the reading; the caller learns it.
TEST(BookReaderFailures, SinkRefusalStopsTheReading) {
  std::FILE* file = stream_with(concat(
      {header_named("X"), entry_record(0, "A", "", ""), entry_record(0, "B", "", ""), entry_record(0, "C", "", "")}));
  ASSERT_NE(file, nullptr);
  AddressBookHeader header;
  Counter counter{0, 2};
  EXPECT_EQ(book_read_records(file, &header, counting_sink, &counter), BOOK_READ_STOPPED);
  EXPECT_EQ(counter.calls, 2);
  std::fclose(file);
}

// A stream that cannot be read is a read error, not an empty book.
TEST(BookReaderFailures, ReadErrorIsReported) {
  TempDir dir;
  std::FILE* file = std::fopen(dir.at("book.qad").c_str(), "wb");  // write-only: every read fails
  ASSERT_NE(file, nullptr);
  AddressBookHeader header;
  std::vector<AddressEntry> entries;
  EXPECT_EQ(book_read_records(file, &header, &entries), BOOK_READ_ERROR);
  EXPECT_TRUE(entries.empty());
  std::fclose(file);
}

// The writer marks the header as the editor's, keeps every other header
// byte, writes the entries in order with flag bit 0 set and leaves the
// entries in memory as they were.
TEST(BookWriter, WritesHeaderAndEntriesAsTheEditorDoes) {
  AddressBookHeader header = book_header_decode(to_array<128>(header_named("Friends")));
  header.written_by_editor = 0;
  header.reserved_50 = 0x50;
  const std::vector<AddressEntry> entries = {make_entry(0, "SMITHJ", "John Smith", "jsmith@example.org"),
                                             make_entry(1, "DOEJ", "Jane Doe", "jdoe@example.org"),
                                             make_entry(0, "", "", "")};
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(book_write_records(file, &header, entries));
  const Bytes written = stream_contents(file);
  std::fclose(file);

  Bytes expected_header = header_named("Friends");
  expected_header[50] = 0x50;
  expected_header[51] = 1;
  const Bytes expected = concat({expected_header, entry_record(1, "SMITHJ", "John Smith", "jsmith@example.org"),
                                 entry_record(1, "DOEJ", "Jane Doe", "jdoe@example.org"), entry_record(1, "", "", "")});
  EXPECT_EQ(written, expected);
  EXPECT_EQ(header.written_by_editor, 1);
  EXPECT_EQ(entries[0].flags, 0);
  EXPECT_EQ(entries[1].flags, 1);
}

TEST(BookWriter, EmptyBookIsAHeaderWithOnlyByte51Set) {
  AddressBookHeader header;
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(book_write_records(file, &header, std::vector<AddressEntry>{}));
  Bytes expected(BOOK_HEADER_SIZE, 0);
  expected[51] = 1;
  EXPECT_EQ(stream_contents(file), expected);
  std::fclose(file);
}

namespace {
struct Source {
  std::vector<AddressEntry> entries;
  std::size_t next = 0;
  int calls = 0;
};
const AddressEntry* counting_source(void* context) {
  auto* source = static_cast<Source*>(context);
  ++source->calls;
  return source->next < source->entries.size() ? &source->entries[source->next++] : nullptr;
}
}  // namespace

struct ShortWriteCase {
  std::size_t room;  // bytes the file takes before writes fail
  int source_calls;  // entries asked for before the writer gave up
};

class BookWriterShortWrite : public ::testing::TestWithParam<ShortWriteCase> {};

// The first write that does not fit ends the writing and is reported; no
// entry after it is even asked for.
TEST_P(BookWriterShortWrite, StopsAtTheFirstShortWrite) {
  static char buffer[1024];
  std::FILE* file = fmemopen(buffer, GetParam().room, "wb");
  ASSERT_NE(file, nullptr);
  std::setvbuf(file, nullptr, _IONBF, 0);  // every fwrite reaches the limit at once
  Source source{{make_entry(0, "A", "", ""), make_entry(0, "B", "", ""), make_entry(0, "C", "", "")}};
  AddressBookHeader header;
  EXPECT_FALSE(book_write_records(file, &header, counting_source, &source));
  EXPECT_EQ(source.calls, GetParam().source_calls);
  std::fclose(file);
}

INSTANTIATE_TEST_SUITE_P(Limits, BookWriterShortWrite,
                         ::testing::Values(ShortWriteCase{100, 0},                 // the header does not fit
                                           ShortWriteCase{128 + 123 + 50, 2},      // the second entry is cut
                                           ShortWriteCase{128 + 2 * 123 + 1, 3}),  // the third is cut
                         [](const ::testing::TestParamInfo<ShortWriteCase>& tested) {
                           return "room_" + std::to_string(tested.param.room);
                         });

// What the writer writes, the reader reads back: same entries (marks gone),
// same header apart from byte 51.
TEST(BookRoundTrip, WriteThenRead) {
  AddressBookHeader header = book_header_decode(to_array<128>(header_named("Round trip")));
  std::vector<AddressEntry> entries;
  for (int i = 0; i < 5; ++i) {
    AddressEntry entry = make_entry(static_cast<uint8_t>(i & 1), "NAME", "Some Body", "some@example.org");
    entry.short_name[4] = static_cast<uint8_t>('0' + i);
    entry.name.back() = 0xFE;  // a full-width field without NUL survives
    entries.push_back(entry);
  }
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(book_write_records(file, &header, entries));
  std::rewind(file);
  AddressBookHeader read_header;
  std::vector<AddressEntry> read_entries;
  EXPECT_EQ(book_read_records(file, &read_header, &read_entries), BOOK_READ_DONE);
  std::fclose(file);

  EXPECT_EQ(as_bytes(book_header_encode(read_header)), as_bytes(book_header_encode(header)));
  ASSERT_EQ(read_entries.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    AddressEntry expected = entries[i];
    expected.flags = 0;
    EXPECT_EQ(as_bytes(book_entry_encode(read_entries[i])), as_bytes(book_entry_encode(expected))) << i;
  }
}
