// The rows of the book list and the scroll markers beside them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/addrbook/sysbook_fixture.h"
#include "tests/support/param_names.h"
#include "ui/screen/window.h"

namespace {

using namespace sysbook_test;

struct RowCase {
  EntrySpec entry;
  std::string row;
};

class EntryLineRows : public SysbookFixture, public ::testing::WithParamInterface<RowCase> {};

TEST_P(EntryLineRows, FormatsMarkShortNameAndName) {
  const RowCase& c = GetParam();
  LinkedList list;
  list_init(&list, static_cast<int16_t>(BOOK_ENTRY_SIZE), LIST_COPY, 0);
  const AddressEntry entry = entry_decoded(c.entry);
  ASSERT_TRUE(list_append(&list, &entry));
  ASSERT_NE(window_open(book_list_window), nullptr);
  EXPECT_EQ(std::string(entry_line(&list, list.head, 0)), c.row);
  window_close();
  list_clear(&list);
}

const RowCase kRows[] = {
    {{0, "SMITH", "John Smith", "js@example"}, " SMITH     John Smith                    "},
    {{1, "SMITH", "John Smith", "js@example"}, "*SMITH     John Smith                    "},
    {{0, "ABCDEFGHIJK", "", ""}, " ABCDEFGHI                               "},
    {{0, "A", "123456789012345678901234567890XYZ", ""}, " A         123456789012345678901234567890"},
    // Fields that fill their width without a NUL.
    {{0, "ABCDEFGHIJKL", std::string(50, 'n'), std::string(60, 'a')}, " ABCDEFGHI " + std::string(30, 'n')},
    // An empty short name is the add-new row, marked or not.
    {{0, "", "Somebody", "x"}, kAddNewRow},
    {{1, "", "", ""}, kAddNewRow},
};
INSTANTIATE_TEST_SUITE_P(Rows, EntryLineRows, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<RowCase>& tested) {
                           const EntrySpec& e = tested.param.entry;
                           const std::string index = e.short_name.empty() ? "add_new" : param_spelling(e.short_name);
                           return (e.flags & ENTRY_FLAG_MARKED) ? "marked_" + index : index;
                         });

// Which marker shows for which node and flags.
struct MarkerCase {
  int node;  // 0 first, 1 middle, 2 last of three
  uint16_t flags;
  uint8_t top;     // expected character at the top marker, 0 = untouched
  uint8_t bottom;  // expected character at the bottom marker, 0 = untouched
};

class EntryLineMarkers : public SysbookFixture, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(EntryLineMarkers, ShowWhetherTheListGoesOn) {
  const MarkerCase& c = GetParam();
  LinkedList list;
  list_init(&list, static_cast<int16_t>(BOOK_ENTRY_SIZE), LIST_COPY, 0);
  const AddressEntry entry{};
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(list_append(&list, &entry));
  ListNode* node = list.head;
  for (int i = 0; i < c.node; ++i) node = node->next;
  ASSERT_NE(window_open(book_list_window), nullptr);
  // The window is cleared to spaces; an untouched marker cell stays one.
  entry_line(&list, node, c.flags);
  EXPECT_EQ(headless_cell_char(MARKER_COL, TOP_MARKER_ROW), c.top ? c.top : ' ');
  EXPECT_EQ(headless_cell_char(MARKER_COL, BOTTOM_MARKER_ROW), c.bottom ? c.bottom : ' ');
  if (c.top) {
    EXPECT_EQ(headless_cell_attr(MARKER_COL, TOP_MARKER_ROW), book_list_window.attr);
  }
  if (c.bottom) {
    EXPECT_EQ(headless_cell_attr(MARKER_COL, BOTTOM_MARKER_ROW), book_list_window.attr);
  }
  window_close();
  list_clear(&list);
}

const MarkerCase kMarkers[] = {
    {0, LIST_LINE_TOP, 0xC2, 0},
    {1, LIST_LINE_TOP, 0x1E, 0},
    {1, LIST_LINE_BOTTOM, 0, 0x1F},
    {2, LIST_LINE_BOTTOM, 0, 0xC1},
    {0, LIST_LINE_TOP | LIST_LINE_BOTTOM, 0xC2, 0x1F},
    {1, LIST_LINE_SINGLE, 0, 0},
    {1, LIST_LINE_SINGLE | LIST_LINE_CURSOR, 0, 0},
};
// Named by the node and the flags it is drawn with.
std::string marker_case_name(const ::testing::TestParamInfo<MarkerCase>& tested) {
  static const char* const kNodes[] = {"first", "middle", "last"};
  std::string name = kNodes[tested.param.node];
  const uint16_t flags = tested.param.flags;
  if (flags & LIST_LINE_TOP) name += "_top";
  if (flags & LIST_LINE_BOTTOM) name += "_bottom";
  if (flags & LIST_LINE_SINGLE) name += "_single";
  if (flags & LIST_LINE_CURSOR) name += "_cursor";
  return name;
}
INSTANTIATE_TEST_SUITE_P(Markers, EntryLineMarkers, ::testing::ValuesIn(kMarkers), marker_case_name);

}  // namespace
