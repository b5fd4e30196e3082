// The order booklift --import leaves: an import keeps its input's order,
// ties and all; --merge gives the editor's sort after an add, which is the
// literal exchange sort's order, also over a book in no order with ties.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "addrbook/address_book_editor.h"
#include "addrbook/entries/entry_lookup.h"
#include "addrbook/records/book_formats.h"
#include "addrbook/records/book_transfer.h"
#include "platform/process/stop_note.h"
#include "tests/support/temp_dir.h"

namespace {

struct Named {
  std::string index;
  std::string name;  // tells entries with equal indexes apart
};

AddressEntry entry_of(const Named& n) {
  AddressEntry e{};
  std::memcpy(e.short_name.data(), n.index.data(), std::min(n.index.size(), e.short_name.size()));
  std::memcpy(e.name.data(), n.name.data(), std::min(n.name.size(), e.name.size()));
  return e;
}

std::string csv_of(const std::vector<Named>& rows) {
  std::string text = "index,name,address\n";
  for (const Named& n : rows) text += n.index + "," + n.name + ",x@y\n";
  return text;
}

void write_book(const std::string& path, const std::vector<Named>& rows) {
  Bytes bytes;
  const BookHeaderBytes h = book_header_encode(AddressBookHeader{});
  bytes.insert(bytes.end(), h.begin(), h.end());
  for (const Named& n : rows) {
    const BookEntryBytes b = book_entry_encode(entry_of(n));
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  write_bytes(path, bytes);
}

std::vector<std::string> names_in(const std::string& path) {
  AddressBookHeader header;
  std::vector<AddressEntry> entries;
  EXPECT_TRUE(book_load_all(path.c_str(), &header, &entries));
  std::vector<std::string> names;
  for (const AddressEntry& e : entries) names.emplace_back(field_view(e.name));
  return names;
}

// The exchange sort exactly as the editor's list defines it.
std::vector<std::string> literal_order(const std::vector<Named>& rows) {
  std::vector<AddressEntry> v;
  for (const Named& n : rows) v.push_back(entry_of(n));
  for (std::size_t p = 0; p < v.size(); ++p) {
    for (std::size_t q = p + 1; q < v.size(); ++q) {
      if (entry_compare(&v[p], &v[q]) > 0) std::swap(v[p], v[q]);
    }
  }
  std::vector<std::string> names;
  for (const AddressEntry& e : v) names.emplace_back(field_view(e.name));
  return names;
}

class ImportOrder : public ::testing::Test {
 protected:
  void SetUp() override { stop_note_clear(); }
  TempDir dir;
};

TEST_F(ImportOrder, AnImportKeepsItsInputsOrder) {
  const std::vector<Named> rows = {{"zed", "z1"}, {"ANNA", "a1"}, {"bob", "b1"},  {"anna", "a2"},
                                   {"", "empty"}, {"Bob", "b2"},  {"AARON", "a0"}};
  write_text(dir.at("in.csv"), csv_of(rows));
  ASSERT_EQ(book_import(book_format_find("csv"), dir.at("in.csv").c_str(), dir.at("NEW.QAD").c_str(), {}),
            TRANSFER_DONE);
  std::vector<std::string> want;
  for (const Named& n : rows) want.push_back(n.name);
  EXPECT_EQ(names_in(dir.at("NEW.QAD")), want);
}

TEST_F(ImportOrder, AMergeGivesTheExchangeSortsOrderOverABookInNoOrder) {
  struct Case {
    const char* what;
    std::vector<Named> book;
    std::vector<Named> added;
  };
  // Equal indexes (in either case) stand apart in the book, so the passes
  // move them past each other; the added entries are new to the book.
  const Case cases[] = {
      {"ties in a book in no order",
       {{"CARL", "c1"}, {"anna", "a1"}, {"BOB", "b1"}, {"ANNA", "a2"}, {"carl", "c2"}, {"Bob", "b2"}, {"anna", "a3"}},
       {{"DORA", "d1"}, {"AARON", "a0"}}},
      {"ties among the added entries",
       {{"ZED", "z1"}, {"MAX", "m1"}},
       {{"eve", "e1"}, {"AL", "l1"}, {"EVE", "e2"}, {"al", "l2"}, {"Eve", "e3"}}},
      {"a sorted book", {{"ANNA", "a1"}, {"BOB", "b1"}, {"CARL", "c1"}}, {{"BEA", "b2"}}},
      {"a book in falling order", {{"E5", "5"}, {"E4", "4"}, {"E3", "3"}, {"E2", "2"}, {"E1", "1"}}, {{"E0", "0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_book(dir.at("BOOK.QAD"), c.book);
    write_text(dir.at("in.csv"), csv_of(c.added));
    BookImportOptions options;
    options.merge = true;
    options.sort = entry_merge_sort;
    ASSERT_EQ(book_import(book_format_find("csv"), dir.at("in.csv").c_str(), dir.at("BOOK.QAD").c_str(), options),
              TRANSFER_DONE);
    std::vector<Named> all = c.book;
    all.insert(all.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(names_in(dir.at("BOOK.QAD")), literal_order(all));
  }
}

}  // namespace
