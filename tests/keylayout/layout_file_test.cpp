// Reading and writing layout files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "keylayout/layout_file.h"
#include "tests/support/temp_dir.h"
#include "ui/lists/container/linked_list.h"

namespace {

// A list of bindings ending with the editor's end-of-list entry.
struct BindingList {
  LinkedList list{};
  BindingList() {
    // The end entry below is a local that is gone once the constructor returns, and records()
    // reads it later, so the list has to hold its own copies.
    list_init(&list, sizeof(KeyDefinition), LIST_COPY, 0);
    const KeyDefinition end{};
    EXPECT_TRUE(list_append(&list, &end));
  }
  ~BindingList() { list_clear(&list); }
  // Inserts in front of the tail, which stays the end-of-list entry, so repeated calls keep their
  // order. This relies on the constructor having put that entry in first.
  void add(const KeyDefinition& d) { EXPECT_NE(list_insert(&list, list.tail, &d), nullptr); }
  // The result includes the end-of-list entry, so it is always one longer than the number of
  // bindings added or read.
  std::vector<KeyDefinition> records() const {
    std::vector<KeyDefinition> out;
    for (ListNode* n = list.head; n; n = n->next) {
      out.push_back(*static_cast<KeyDefinition*>(list_element(&list, n)));
    }
    return out;
  }
};

// Multiplying by 7 repeats no value within 256 bytes, so in images of up to 159 bytes a shifted or
// misplaced byte is noticed. Byte 128, the first after the header, is 897 modulo 256 = 129.
Bytes file_image(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  return bytes;
}

struct ReadCase {
  const char* what;
  std::size_t size;
  long records;
};

// Below 128 bytes there are no records. From there on the count is (size - 128) / 8 rounded down:
// 143 bytes leave 15 and give 1 record, 159 leave 31 and give 3.
const ReadCase kReadCases[] = {
    {"empty file", 0, 0},
    {"short header", 10, 0},
    {"one byte short of a header", 127, 0},
    {"header only", 128, 0},
    {"one record", 136, 1},
    {"tail of 1 byte", 137, 1},
    {"tail of 2 bytes", 138, 1},
    {"tail of 3 bytes", 139, 1},
    {"tail of 4 bytes", 140, 1},
    {"tail of 5 bytes", 141, 1},
    {"tail of 6 bytes", 142, 1},
    {"tail of 7 bytes", 143, 1},
    {"three records", 152, 3},
    {"tail of 7 after three", 159, 3},
};

TEST(LayoutRead, TakesWhatTheFileSupplies) {
  TempDir dir;
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.what);
    const Bytes image = file_image(c.size);
    write_bytes(dir.at("L.QLY"), image);

    KeyDefinitionFileHeader header;
    // The fill value shows which header bytes the read left alone. With the 10-byte file, bytes 0
    // to 9 must come from the file and the other 118 must still be 0xEE.
    std::memset(&header, 0xEE, sizeof header);
    BindingList bindings;
    EXPECT_EQ(layout_read(dir.at("L.QLY").c_str(), &header, &bindings.list, bindings.list.tail), c.records);

    // The bytes the file has replace the held ones; the rest stay.
    const KeyFileHeaderBytes held = key_header_encode(header);
    for (std::size_t i = 0; i < held.size(); ++i) {
      const uint8_t expected = i < c.size ? image[i] : 0xEE;
      ASSERT_EQ(held[i], expected) << "header byte " << i;
    }
    // Records come before the end-of-list entry, in file order, unchanged.
    const std::vector<KeyDefinition> records = bindings.records();
    ASSERT_EQ(records.size(), static_cast<std::size_t>(c.records + 1));
    for (long r = 0; r < c.records; ++r) {
      const KeyDefinitionBytes got = key_definition_encode(records[r]);
      // Records follow the 128-byte header without gaps, 8 bytes each, so record 2 starts at 128 +
      // 16 = 144.
      EXPECT_TRUE(std::equal(got.begin(), got.end(), image.begin() + 128 + 8 * r)) << "record " << r;
    }
    EXPECT_EQ(key_definition_encode(records.back()), KeyDefinitionBytes{});
  }
}

TEST(LayoutRead, MissingFileChangesNothing) {
  TempDir dir;
  KeyDefinitionFileHeader header;
  std::memset(&header, 0x5A, sizeof header);
  BindingList bindings;
  // A missing file gives -1, while an empty one gives 0 as in the table above, so a caller can
  // tell the two apart.
  EXPECT_EQ(layout_read(dir.at("NONE.QLY").c_str(), &header, &bindings.list, bindings.list.tail), -1);
  KeyFileHeaderBytes untouched;
  untouched.fill(0x5A);
  EXPECT_EQ(key_header_encode(header), untouched);
  // The one element left is the end-of-list entry.
  EXPECT_EQ(bindings.list.count, 1);
}

TEST(LayoutRead, UnknownKeysAndCommandsAreTakenOver) {
  TempDir dir;
  Bytes image(128, 0);
  const Bytes odd = {0xFF, 0xFF, 0x00, 0x00, 0x44, 0x00, 0x00, 0x00};  // command 0, key after a 0
  image.insert(image.end(), odd.begin(), odd.end());
  write_bytes(dir.at("ODD.QLY"), image);
  KeyDefinitionFileHeader header{};
  BindingList bindings;
  // The file's record has command 0 like the end-of-list entry, yet it must be counted and stored.
  // A zero command does not end the reading.
  ASSERT_EQ(layout_read(dir.at("ODD.QLY").c_str(), &header, &bindings.list, bindings.list.tail), 1);
  const KeyDefinition first = bindings.records().front();
  EXPECT_EQ(first.keys[0], 0xFFFF);
  EXPECT_EQ(first.keys[1], 0);
  EXPECT_EQ(first.keys[2], 0x44);
  EXPECT_EQ(first.command, 0);
}

TEST(LayoutWrite, HeaderThenRecordsWithoutTheEndEntry) {
  TempDir dir;
  KeyDefinitionFileHeader header{};
  std::memcpy(header.long_name, "Home set", 8);
  header.second_char_as_ctrl = 1;
  header.reserved[10] = 0x77;
  BindingList bindings;
  bindings.add({{0x11, 0x44, 0}, 0x4F20});
  bindings.add({{0x1320, 0, 0}, 0x1320});
  bindings.add({{0, 0, 0}, 0});  // a read record with command 0 is written too

  const std::string path = dir.at("OUT.QLY");
  // The last argument is the node to stop before. The end entry is recognised by its position and
  // not by its zero content, which is why the third binding still reaches the file.
  ASSERT_TRUE(layout_write(path.c_str(), header, &bindings.list, bindings.list.tail));

  const KeyFileHeaderBytes header_bytes = key_header_encode(header);
  Bytes expected(header_bytes.begin(), header_bytes.end());
  // The expected records are literal bytes, so their byte order is checked without help from the
  // codec. Only the header relies on key_header_encode.
  for (const Bytes& r :
       {Bytes{0x11, 0, 0x44, 0, 0, 0, 0x20, 0x4F}, Bytes{0x20, 0x13, 0, 0, 0, 0, 0x20, 0x13}, Bytes(8, 0)}) {
    expected.insert(expected.end(), r.begin(), r.end());
  }
  EXPECT_EQ(read_bytes(path), expected);
}

TEST(LayoutWrite, ReplacesALongerFileAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir.at("KEYS.QLY");
  write_bytes(path, Bytes(1000, 0xCC));
  KeyDefinitionFileHeader header{};
  BindingList bindings;
  bindings.add({{0x4820, 0, 0}, 0x4820});
  ASSERT_TRUE(layout_write(path.c_str(), header, &bindings.list, bindings.list.tail));
  // 128 + 8 = 136 bytes. Anything larger would mean that part of the old 1000 bytes survived
  // behind the new content.
  EXPECT_EQ(read_bytes(path).size(), 136u);
  EXPECT_EQ(directory_names(dir.path()), std::vector<std::string>{"KEYS.QLY"});
}

TEST(LayoutWrite, WrittenFileReadsBackTheSame) {
  TempDir dir;
  KeyDefinitionFileHeader header{};
  std::memcpy(header.long_name, "Round trip", 10);
  header.system_file = 1;
  BindingList out;
  // Keys and command change with i, so a lost or reordered record is noticed. For i = 50 they are
  // 0x0032, 0x3220 and 0x0032.
  for (uint16_t i = 1; i <= 50; ++i) out.add({{i, static_cast<KeyCode>(i * 0x100 + 0x20), 0}, i});
  const std::string path = dir.at("RT.QLY");
  ASSERT_TRUE(layout_write(path.c_str(), header, &out.list, out.list.tail));

  KeyDefinitionFileHeader back{};
  BindingList in;
  // The count leaves out the end entry, while both record vectors below hold 51 elements with it.
  ASSERT_EQ(layout_read(path.c_str(), &back, &in.list, in.list.tail), 50);
  EXPECT_EQ(key_header_encode(back), key_header_encode(header));
  const auto a = out.records();
  const auto b = in.records();
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(key_definition_encode(a[i]), key_definition_encode(b[i])) << i;
  }
}

TEST(LayoutWrite, FailuresAreReportedAndLeaveNothingBehind) {
  TempDir dir;
  KeyDefinitionFileHeader header{};
  BindingList bindings;
  bindings.add({{0x4820, 0, 0}, 0x4820});

  // A full device takes the bytes into its buffer and fails when they are flushed.
  EXPECT_FALSE(layout_write("/dev/full", header, &bindings.list, bindings.list.tail));
  // A directory that does not exist.
  EXPECT_FALSE(layout_write(dir.at("NODIR/KEYS.QLY").c_str(), header, &bindings.list, bindings.list.tail));
  // A volume no variable maps.
  EXPECT_FALSE(layout_write("NOSUCHVOLUME:KEYS.QLY", header, &bindings.list, bindings.list.tail));
  // Neither a temporary file nor any other leftover may remain in the scratch directory after the
  // failed writes.
  EXPECT_TRUE(directory_names(dir.path()).empty());
}

}  // namespace
