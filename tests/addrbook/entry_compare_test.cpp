// The order of the book's entries: short names, ASCII letters folded.
#include <gtest/gtest.h>

#include <string>

#include "addrbook/entries/entry_lookup.h"
#include "tests/addrbook/book_record_bytes.h"
#include "tests/support/param_names.h"

namespace {

AddressEntry entry_named(const std::string& short_name) { return entry_decoded({0, short_name, "", ""}); }

struct CompareCase {
  const char* first;
  const char* second;
  int expected;  // the exact result
};

class EntryCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(EntryCompare, GivesTheDifferenceOfTheFirstUnequalFoldedBytes) {
  const CompareCase& c = GetParam();
  const AddressEntry a = entry_named(c.first);
  const AddressEntry b = entry_named(c.second);
  EXPECT_EQ(entry_compare(&a, &b), c.expected) << '"' << c.first << "\" vs \"" << c.second << '"';
}

const CompareCase kCases[] = {
    {"ABC", "ABC", 0},
    {"abc", "ABC", 0},
    {"ABC", "ABE", 'C' - 'E'},
    {"ABE", "abc", 'E' - 'C'},
    {"AB", "ABC", -'C'},  // a prefix sorts first
    {"ABC", "AB", 'C'},
    {"", "A", -'A'},  // the add-new entry stays first
    {"", "", 0},
    {"[", "a", '[' - 'A'},      // folded: "a" is "A", which is below "["
    {"\x84", "A", 0x84 - 'A'},  // bytes above 127 count unsigned and are not folded
    {"\x84", "\x8E", 0x84 - 0x8E},
    // Names that fill the field have no NUL; the field's end ends them.
    {"ABCDEFGHIJKL", "ABCDEFGHIJKL", 0},
    {"ABCDEFGHIJKL", "ABCDEFGHIJK", 'L'},
    {"abcdefghijkl", "ABCDEFGHIJKM", 'L' - 'M'},
};
INSTANTIATE_TEST_SUITE_P(Cases, EntryCompare, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CompareCase>& tested) {
                           return param_spelling(tested.param.first) + "_vs_" + param_spelling(tested.param.second);
                         });

TEST(EntryCompareField, DoesNotReadPastTheShortName) {
  // Equal full-width short names, different long names straight after them:
  // the long name must not take part.
  AddressEntry a = entry_named("ABCDEFGHIJKL");
  AddressEntry b = entry_named("ABCDEFGHIJKL");
  a.name[0] = 'A';
  b.name[0] = 'Z';
  EXPECT_EQ(entry_compare(&a, &b), 0);
}

TEST(EntryIndexFolded, EqualUnderTheOrderExactlyWhenTheTextsAreEqual) {
  // Every pair of the compare table: the folded texts agree with the order.
  for (const CompareCase& c : kCases) {
    const AddressEntry a = entry_named(c.first);
    const AddressEntry b = entry_named(c.second);
    EXPECT_EQ(entry_index_folded(a) == entry_index_folded(b), entry_compare(&a, &b) == 0)
        << '"' << c.first << "\" vs \"" << c.second << '"';
  }
  EXPECT_EQ(entry_index_folded(entry_named("doe,j\x84")), "DOE,J\x84");
  EXPECT_EQ(entry_index_folded(entry_named("abcdefghijkl")), "ABCDEFGHIJKL");  // a full field has no NUL
}

TEST(EntrySortKey, OrdersAsTheComparisonWhereverTwoKeysDiffer) {
  // Every pair of the compare table and a few that differ only past the
  // eighth byte: a smaller key means an earlier entry, equal keys leave it
  // to the comparison, and the bytes behind a NUL never count.
  std::vector<std::string> names;
  for (const CompareCase& c : kCases) {
    names.push_back(c.first);
    names.push_back(c.second);
  }
  for (const char* n : {"ABCDEFGH", "ABCDEFGHA", "abcdefghz", "ABCDEFG", "ABCDEFG\x84", "\xFF", "\xFF\xFF", "z"}) {
    names.emplace_back(n);
  }
  for (const std::string& x : names) {
    for (const std::string& y : names) {
      const AddressEntry a = entry_named(x);
      const AddressEntry b = entry_named(y);
      const uint64_t ka = entry_sort_key(&a), kb = entry_sort_key(&b);
      const int order = entry_compare(&a, &b);
      SCOPED_TRACE('"' + x + "\" vs \"" + y + '"');
      if (ka < kb) {
        EXPECT_LT(order, 0);
      } else if (ka > kb) {
        EXPECT_GT(order, 0);
      }
      if (order == 0) {
        EXPECT_EQ(ka, kb);
      }
      // Names that part within eight bytes part in their keys too.
      EXPECT_EQ(ka == kb, entry_index_folded(a).substr(0, 8) == entry_index_folded(b).substr(0, 8));
    }
  }
  AddressEntry behind_nul = entry_named("AB");
  behind_nul.short_name[3] = 'Z';  // after the NUL at 2
  const AddressEntry plain = entry_named("AB");
  EXPECT_EQ(entry_sort_key(&behind_nul), entry_sort_key(&plain));
}

}  // namespace
