// Reading and writing layouts from the editor's file menu, the extension
// rule, the home mailbox, and the notices when a file cannot be written.
#include "tests/keylayout/editor_session.h"

#include "keylayout/netware.h"

namespace {

using namespace session;
using DefinitionFiles = EditorSession;

// The bytes the form cannot edit get values other than zero, so comparing whole files shows
// whether a read and a write carry them through unchanged.
KeyDefinitionFileHeader sample_header() {
  KeyDefinitionFileHeader h{};
  std::memcpy(h.long_name, "Read me", 7);
  std::memset(h.long_name + 30, 'x', 21);  // beyond what the form edits
  h.system_file = 1;
  h.second_char_as_ctrl = 0;
  std::memset(h.reserved, 0xAB, sizeof h.reserved);
  return h;
}

const std::vector<KeyDefinition> kSampleRecords = {
    {{0x4820, 0, 0}, 0x4820},
    {{0x1320, 0, 0}, 0x1320},
    {{0x44, 0, 0}, 0},  // shows as an end-of-list line, is written back
};

// Writes the list under `name`, accepting the form as it is shown.
void write_as(const std::string& name) {
  // keys() and type() only queue input; run() plays it. The first Enter ends the file name, the
  // next three keep the long name and the two yes/no fields, and 'Y' answers "Accept this data?".
  keys({F10, 'W'});
  type(name);
  keys({ENTER, ENTER, ENTER, ENTER, 'Y'});
}

TEST_F(DefinitionFiles, ReadAddsAtTheBottomAndTheFormShowsTheHeaderRead) {
  write_bytes(dir.at("IN.QLY"), layout_bytes(sample_header(), kSampleRecords));
  // The first Enter takes the top entry of the pick list, the second closes the key window with no
  // key given. That leaves the record {0, 0, 0} with command 0x1E20.
  keys({INS, ENTER, ENTER});  // one binding of our own first
  keys({F10, 'R'});
  type("in.qly");
  // The three photos are the list after reading, the write form as it opens, and the question
  // after its last field.
  keys({ENTER, PHOTO, F10, 'W', PHOTO});
  type("out");
  keys({ENTER, ENTER, ENTER, ENTER, PHOTO, 'Y', ESC, 'Y'});
  EXPECT_EQ(run(), 0);

  const std::string end_line = std::string(27, '\xC4') + "<     End of list     >";
  const ScreenCapture& read = photo(0);
  EXPECT_EQ(read.placed_text(39, 4, 24), "About box (version info)");
  // attr() counts columns and rows from 0, placed_text() from 1, so this cell is column 3 of row
  // 4, the first list line.
  EXPECT_EQ(read.attr(2, 3), 0x70);  // the cursor stayed on the first node
  EXPECT_EQ(read.placed_text(3, 5, 4), "<Up>");
  EXPECT_EQ(read.placed_text(3, 6, 7), "<Alt-R>");
  EXPECT_EQ(read.placed_text(39, 6, 40), std::string(40, ' '));
  // Row 7 is the third record read, drawn this way because its command is 0. Row 8 is the list's
  // own end node.
  EXPECT_EQ(read.placed_text(3, 7, 50), end_line);
  EXPECT_EQ(read.placed_text(3, 8, 50), end_line);

  // The write form: 50 x 8 at column 15, row 11; fields show the header read.
  const ScreenCapture& form = photo(1);
  EXPECT_EQ(form.placed_text(17, 13, 10), "File name:");
  EXPECT_EQ(form.placed_text(17, 14, 10), "Long name:");
  EXPECT_EQ(form.placed_text(17, 15, 18), "System (R/O) file?");
  EXPECT_EQ(form.placed_text(17, 16, 23), "Allow 2nd char as ctrl?");
  EXPECT_EQ(form.placed_text(32, 13, 30), std::string(30, ' '));
  EXPECT_EQ(form.placed_text(32, 14, 7), "Read me");
  EXPECT_EQ(form.placed_text(51, 15, 1), "Y");
  EXPECT_EQ(form.placed_text(51, 16, 1), "N");
  EXPECT_TRUE(photo(2).shows("Accept this data?"));

  // Written as typed (no "." so no extension), header as read, list order.
  std::vector<KeyDefinition> written = {{{0, 0, 0}, 0x1E20}};
  // The end node that closes the list is not written, but the record with command 0 is, although
  // both look the same on the screen.
  written.insert(written.end(), kSampleRecords.begin(), kSampleRecords.end());
  EXPECT_EQ(read_bytes(dir.at("OUT")), layout_bytes(sample_header(), written));
}

TEST_F(DefinitionFiles, FormEditsTheHeader) {
  write_bytes(dir.at("IN.QLY"), layout_bytes(sample_header(), kSampleRecords));
  keys({F10, 'R'});
  type("IN.QLY");
  keys({ENTER, F10, 'W'});
  type("OUT.QLY");
  keys({ENTER});
  // The first character typed into a filled field replaces its contents, so "New" does not end up
  // behind "Read me".
  type("New");
  keys({ENTER});
  type("n");
  keys({ENTER});
  type("y");
  // One Enter ends the last field and the next takes the default yes of the accept question. Esc
  // and 'Y' then leave the editor.
  keys({ENTER, ENTER, ESC, 'Y'});
  EXPECT_EQ(run(), 0);

  KeyDefinitionFileHeader expected = sample_header();
  // The form rewrites all 30 bytes of its field: the shorter name must not leave the tail of "Read
  // me" behind it.
  std::memset(expected.long_name, 0, 30);
  std::memcpy(expected.long_name, "New", 3);  // bytes 30-50 keep what they held
  expected.system_file = 0;
  expected.second_char_as_ctrl = 1;
  EXPECT_EQ(read_bytes(dir.at("OUT.QLY")), layout_bytes(expected, kSampleRecords));
}

TEST_F(DefinitionFiles, LongNameOfThirtyCharactersHasNoTerminatorOfItsOwn) {
  const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
  keys({F10, 'B', F10, 'W'});
  type("L30");
  keys({ENTER});
  type(thirty);
  keys({ENTER, ENTER, ENTER, ENTER, ESC, 'Y'});
  EXPECT_EQ(run(), 0);
  const Bytes file = read_bytes(dir.at("L30"));
  // A layout is a 128-byte header and 8 bytes a record, so the 22 basic bindings make 128 + 176 =
  // 304 bytes.
  ASSERT_EQ(file.size(), 128u + 22u * 8u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 30), thirty);
  // This zero comes from the blank header, not from the form, which stops at byte 29. After
  // reading sample_header() an 'x' would stand here.
  EXPECT_EQ(file[30], 0);
}

TEST_F(DefinitionFiles, CancelledFormWritesNothing) {
  // The first Esc drops the form without a question; the second one, with 'Y', leaves the editor.
  keys({F10, 'B', F10, 'W', ESC, PHOTO, ESC, 'Y'});
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(photo(0).shows("File name:"));
  EXPECT_TRUE(files().empty());
}

TEST_F(DefinitionFiles, RefusedAcceptGoesBackToTheFirstField) {
  keys({F10, 'B', F10, 'W'});
  type("FIRST");
  keys({ENTER, ENTER, ENTER, ENTER, 'N'});
  // After 'N' the cursor is back on the file name, so this replaces FIRST, and the same four
  // Enters run through the form again.
  type("second");
  keys({ENTER, ENTER, ENTER, ENTER, 'Y', ESC, 'Y'});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(files(), std::vector<std::string>{"SECOND"});
}

TEST_F(DefinitionFiles, ReadFieldKeepsTheLastNameAndMissingFilesPassSilently) {
  keys({F10, 'R'});
  type("nope.qly");
  // One Esc closes the field and the next ends the editor. No 'Y' is needed because the list is
  // still empty.
  keys({ENTER, PHOTO, F10, 'R', PHOTO, ESC, ESC});
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(photo(0).shows("Read which definition file?"));
  // 56 x 3 at column 14, row 12; the name from column 17 of row 13.
  EXPECT_TRUE(photo(1).shows(" Read which definition file? "));
  EXPECT_EQ(photo(1).placed_text(17, 13, 8), "NOPE.QLY");
  // bindings() counts the end node too, so 1 means an empty list.
  EXPECT_EQ(bindings().size(), 1u);
}

TEST_F(DefinitionFiles, TabInTheReadFieldCompletesTheNameItHolds) {
  // The field offers the last name, "I"; Tab as its first key completes that
  // to the one file starting with I instead of listing the whole directory.
  write_bytes(dir.at("IN.QLY"), layout_bytes(sample_header(), kSampleRecords));
  // A second file is needed here: with IN.QLY alone, a listing of the whole directory would also
  // come down to one name.
  write_bytes(dir.at("OTHER.QLY"), layout_bytes(sample_header(), {}));
  keys({F10, 'R'});
  // No file is called I, so this read passes silently and only leaves "I" as the name the field
  // offers next.
  type("i");
  keys({ENTER, F10, 'R', TAB, PHOTO, ENTER, ESC, 'Y'});
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(photo(0).shows(" Choose: "));
  EXPECT_EQ(photo(0).placed_text(17, 13, 8), "IN.QLY  ");
  EXPECT_EQ(bindings().size(), kSampleRecords.size() + 1);
}

// A name as entered and the name expected after the extension rule; host paths in the session
// tests, plain strings in the LayoutExtension test.
struct NameCase {
  const char* typed;
  const char* written;
};

// Only the part from the last dot on is replaced: "A.B.C" loses ".C" and becomes "A.B.QLY". A name
// without a dot stays as it is, while a lone dot at the end counts as an extension.
const NameCase kNameCases[] = {
    {"KEYS.TXT", "KEYS.QLY"}, {"keys.txt", "KEYS.QLY"}, {"KEYS", "KEYS"}, {"KEYS.", "KEYS.QLY"}, {"A.B.C", "A.B.QLY"},
};

TEST_F(DefinitionFiles, ExtensionRule) {
  for (const NameCase& c : kNameCases) {
    SCOPED_TRACE(c.typed);
    // The scratch directory lasts through the whole loop, so the file of the previous case has to
    // go before files() can be compared with a single name.
    for (const std::string& name : files()) std::filesystem::remove(dir.at(name));
    keys({F10, 'B'});
    write_as(c.typed);
    keys({ESC, 'Y'});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(files(), std::vector<std::string>{c.written});
  }
}

// A dot in a directory is no extension: the layout goes into that directory,
// and a file named after the directory stays untouched.
TEST_F(DefinitionFiles, ExtensionRuleLooksAtTheFileNameOnly) {
  const NameCase cases[] = {
      {"A.DIR\\KEYS", "A.DIR/KEYS"},
      {"A.DIR\\KEYS.TXT", "A.DIR/KEYS.QLY"},
      {"A.DIR/B.C/KEYS", "A.DIR/B.C/KEYS"},
  };
  std::filesystem::create_directories(dir.path() / "A.DIR" / "B.C");
  // Cutting "A.DIR\KEYS" at its last dot without regard to the separator would give A.QLY and
  // overwrite this file.
  write_bytes(dir.at("A.QLY"), {'o', 'l', 'd'});
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.typed);
    keys({F10, 'B'});
    write_as(c.typed);
    keys({ESC, 'Y'});
    EXPECT_EQ(run(), 0);
    // The size of exactly one basic set also shows that each run() starts with an empty list;
    // bindings carried over would make the file longer.
    EXPECT_EQ(read_bytes((dir.path() / c.written).string()).size(), 128u + 22u * 8u);
  }
  EXPECT_EQ(read_bytes(dir.at("A.QLY")), (Bytes{'o', 'l', 'd'}));
}

// One save with the network state around it. A null object_id stands for no network, and answer is
// used only when asked is true.
struct HomeCase {
  const char* what;
  const char* object_id;
  const char* profile_home;  // null: no profile file
  const char* typed;
  bool asked;
  uint16_t answer;
  const char* written;  // host path under the scratch directory
};

// The question comes only for a bare file name and an object ID other than 0. A home path in the
// profile takes the place of MAIL/<id>, an empty one does not, and the extension rule applies in
// the mailbox as well.
const HomeCase kHomeCases[] = {
    {"standard mailbox", "4F21", nullptr, "MINE.QLY", true, 'Y', "sys/MAIL/4F21/MINE.QLY"},
    {"standard mailbox, Enter takes yes", "4F21", nullptr, "MINE.TXT", true, ENTER, "sys/MAIL/4F21/MINE.QLY"},
    {"mailbox named by the profile", "4F21", "SYS:HOMES/ALICE", "MINE.QLY", true, 'Y', "sys/HOMES/ALICE/MINE.QLY"},
    {"empty profile path", "4F21", "", "MINE", true, 'Y', "sys/MAIL/4F21/MINE"},
    {"profile mailbox in a directory with a dot", "4F21", "SYS:HOME.DIR/ALICE", "MINE", true, 'Y',
     "sys/HOME.DIR/ALICE/MINE"},
    {"profile mailbox in a directory with a dot, a name with one", "4F21", "SYS:HOME.DIR/ALICE", "MINE.TXT", true, 'Y',
     "sys/HOME.DIR/ALICE/MINE.QLY"},
    {"answer no", "4F21", nullptr, "MINE.QLY", true, 'N', "MINE.QLY"},
    {"name with a backslash", "4F21", nullptr, "SUB\\MINE.QLY", false, 0, "SUB/MINE.QLY"},
    {"name with a slash", "4F21", nullptr, "SUB/MINE.QLY", false, 0, "SUB/MINE.QLY"},
    {"name with a volume", "4F21", nullptr, "SYS:MINE.QLY", false, 0, "sys/MINE.QLY"},
    {"no network", nullptr, nullptr, "MINE.QLY", false, 0, "MINE.QLY"},
    {"object ID 0", "0", nullptr, "MINE.QLY", false, 0, "MINE.QLY"},
};

TEST_F(DefinitionFiles, HomeMailbox) {
  for (const HomeCase& c : kHomeCases) {
    SCOPED_TRACE(c.what);
    // This also removes the profile of the previous case, which would otherwise redirect the cases
    // that expect the standard mailbox.
    std::filesystem::remove_all(dir.path() / "sys");
    std::filesystem::remove_all(dir.path() / "SUB");
    std::filesystem::remove(dir.at("MINE.QLY"));
    // Every directory exists in every case, MAIL/0 too, so a question that does not appear cannot
    // be put down to a missing mailbox.
    for (const char* d : {"sys/MAIL/4F21", "sys/MAIL/0", "sys/HOMES/ALICE", "sys/HOME.DIR/ALICE", "SUB"}) {
      std::filesystem::create_directories(dir.path() / d);
    }
    // Named like the volume's HOME.DIR cut at its dot: never the layout's file.
    const std::string unrelated = (dir.path() / "sys/HOME.QLY").string();
    write_bytes(unrelated, {'k', 'e', 'e', 'p'});
    if (c.profile_home) {
      // The home path starts at byte 92, and the zeros around it end the string. An empty
      // profile_home still writes the file, unlike a null one.
      Bytes profile(458, 0);
      std::memcpy(profile.data() + 92, c.profile_home, std::strlen(c.profile_home));
      write_bytes((dir.path() / "sys/MAIL/4F21/USRMAIL.PRO").string(), profile);
    }
    headless_setenv("NETWARE_OBJECT_ID", c.object_id);
    // Photos pile up from run to run; without this, photo(0) would be the screen of the first
    // case.
    session::photos().clear();

    keys({F10, 'B', F10, 'W'});
    type(c.typed);
    keys({ENTER, ENTER, ENTER, ENTER, 'Y', PHOTO});
    // Without a question on the screen, the answer would go to the main list as a key of its own.
    if (c.asked) keys({c.answer});
    keys({ESC, 'Y'});
    EXPECT_EQ(run(), 0);

    EXPECT_EQ(photo(0).shows("Would you like CHORDIX to place this"), c.asked);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / c.written)) << c.written;
    EXPECT_EQ(read_bytes((dir.path() / c.written).string()).size(), 128u + 22u * 8u);
    EXPECT_EQ(read_bytes(unrelated), (Bytes{'k', 'e', 'e', 'p'}));
  }
}

TEST_F(DefinitionFiles, HomeMailboxQuestionBox) {
  headless_setenv("NETWARE_OBJECT_ID", "4F21");
  std::filesystem::create_directories(dir.path() / "sys/MAIL/4F21");
  keys({F10, 'B'});
  write_as("MINE");
  keys({PHOTO, 'N', ESC, 'Y'});
  EXPECT_EQ(run(), 0);
  // 48 x 8 at column 15, row 8, the four lines centred from row 10.
  const ScreenCapture& s = photo(0);
  // The corners follow from the size: 15 + 48 - 1 = 62 for the right column and 8 + 8 - 1 = 15 for
  // the bottom row.
  EXPECT_EQ(s.placed_text(15, 8, 1), "\xC9");
  EXPECT_EQ(s.placed_text(62, 8, 1), "\xBB");
  EXPECT_EQ(s.placed_text(15, 15, 1), "\xC8");
  // 36 characters centred in 48 leave 6 on each side, and 15 + 6 = 21.
  EXPECT_EQ(s.placed_text(21, 10, 36), "Would you like CHORDIX to place this");
  // rows counts from 0, so index 10 is row 11, the second line of the question.
  EXPECT_NE(s.rows[10].find("keyboard definition in your home"), std::string::npos);
  EXPECT_NE(s.rows[11].find("mailbox, so you can select it from"), std::string::npos);
  EXPECT_NE(s.rows[12].find("within Corvane Mail (Y/N)? [Y]"), std::string::npos);
  EXPECT_EQ(s.attr(15, 7), 0x5E);  // magenta box, yellow frame
}

TEST_F(DefinitionFiles, HomeMailboxPathTooLongIsRefused) {
  headless_setenv("NETWARE_OBJECT_ID", "4F21");
  std::filesystem::create_directories(dir.path() / "sys/MAIL/4F21");
  // 56 characters of home path: with "/" and the name the path passes 64.
  const std::string home = "SYS:" + std::string(52, 'H');
  // 56 + 1 + 8 = 65 characters, one more than a path may have.
  Bytes profile(458, 0);
  std::memcpy(profile.data() + 92, home.data(), home.size());
  write_bytes((dir.path() / "sys/MAIL/4F21/USRMAIL.PRO").string(), profile);

  keys({F10, 'B'});
  write_as("MINE.QLY");
  // 'Y' asks for the mailbox, which brings up the notice instead of a file; 'x' closes it.
  keys({'Y', PHOTO, 'x', ESC, 'Y'});
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(photo(0).shows("would be too long"));
  EXPECT_TRUE(photo(0).shows("(press any key to continue)"));
  // The refusal comes before anything is created: there is no directory for the long home, and no
  // file in the current directory to make up for it.
  EXPECT_EQ(directory_names(dir.path() / "sys"), std::vector<std::string>{"MAIL"});
  EXPECT_TRUE(files().empty());
}

TEST_F(DefinitionFiles, FileThatCannotBeWrittenIsReportedByName) {
  keys({F10, 'B'});
  write_as("NODIR\\KEYS.TXT");
  keys({PHOTO, 'x', PHOTO, ESC, 'Y'});
  EXPECT_EQ(run(), 0);
  const ScreenCapture& s = photo(0);
  EXPECT_TRUE(s.shows("Error writing keyboard definition file"));
  // The notice shows the name after the extension rule, KEYS.TXT already turned into KEYS.QLY,
  // with the backslash as typed.
  EXPECT_TRUE(s.shows("NODIR\\KEYS.QLY"));
  EXPECT_TRUE(s.shows("No such file or directory"));
  EXPECT_TRUE(s.shows("(press any key to continue)"));
  EXPECT_FALSE(photo(1).shows("Error writing"));
  EXPECT_TRUE(files().empty());
}

TEST_F(DefinitionFiles, MissingMailboxDirectoryIsReported) {
  // The mailbox directory is deliberately not created. The question appears all the same, and the
  // failure shows only when the file is written.
  headless_setenv("NETWARE_OBJECT_ID", "4F21");
  keys({F10, 'B'});
  write_as("MINE.QLY");
  keys({'Y', PHOTO, 'x', ESC, 'Y'});
  EXPECT_EQ(run(), 0);
  // The path is reported in its volume form, not as the host path under the scratch directory.
  EXPECT_TRUE(photo(0).shows("SYS:MAIL/4F21/MINE.QLY"));
}

TEST_F(DefinitionFiles, FailedWriteKeepsTheFileThatWasThere) {
  // A device takes no layout (here a link to /dev/full), and a directory
  // that is not there takes none either: the notice gives the reason, the
  // link stays and the list too.
  std::filesystem::create_symlink("/dev/full", dir.path() / "FULL.QLY");
  keys({F10, 'B'});
  write_as("FULL.QLY");
  keys({PHOTO, 'x'});
  write_as("NODIR/KEYS.QLY");
  keys({PHOTO, 'x', ESC, 'Y'});
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(photo(0).shows("Error writing keyboard definition file"));
  EXPECT_TRUE(photo(0).shows("Operation not supported"));
  EXPECT_TRUE(photo(1).shows("Error writing keyboard definition file"));
  EXPECT_TRUE(photo(1).shows("No such file or directory"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "FULL.QLY"));
  // 22 basic bindings and the end node are still there after two failed writes.
  EXPECT_EQ(bindings().size(), 23u);
}

// Input and result of home_mailbox_path(): an empty home selects the standard mailbox built from
// id.
struct PathCase {
  const char* home;
  uint32_t id;
  const char* name;
  const char* expected;  // null: refused
};

// The ID is written in upper-case hex without leading zeros, so 0x5 gives "5", and it plays no
// part once a home path is given.
const PathCase kPathCases[] = {
    {"", 0x4F21, "MINE.QLY", "SYS:MAIL/4F21/MINE.QLY"},
    {"", 0x1A2B, "K", "SYS:MAIL/1A2B/K"},
    {"", 0xABCDEF12, "K", "SYS:MAIL/ABCDEF12/K"},
    {"", 0x5, "K", "SYS:MAIL/5/K"},
    {"SYS:HOMES/ALICE", 0x4F21, "MINE.QLY", "SYS:HOMES/ALICE/MINE.QLY"},
    // 55 + "/" + 8 = 64 characters still fit; one more does not.
    {"SYS:HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH", 1, "ABCD.QLY",
     "SYS:HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH/ABCD.QLY"},
    {"SYS:HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH", 1, "ABCD.QLY", nullptr},
};

TEST(HomeMailboxPath, JoinsWithinTheBuffer) {
  for (const PathCase& c : kPathCases) {
    SCOPED_TRACE(c.name);
    // The preset text shows that a refused call leaves the buffer alone. The size has room for 64
    // characters and the terminator.
    char out[EDITOR_PATH_MAX + 1] = "unchanged";
    const bool ok = home_mailbox_path(c.home, c.id, c.name, out, sizeof out);
    EXPECT_EQ(ok, c.expected != nullptr);
    EXPECT_STREQ(out, c.expected ? c.expected : "unchanged");
  }
}

TEST(LayoutExtension, LastDotToTheEndBecomesQly) {
  const NameCase cases[] = {
      {"KEYS.TXT", "KEYS.QLY"},
      {"KEYS", "KEYS"},
      {"X.", "X.QLY"},
      {".", ".QLY"},
      {"SYS:MAIL/4F21/MINE", "SYS:MAIL/4F21/MINE"},
      // The dot must stand in the file name, after the last separator.
      {"A.DIR\\KEYS", "A.DIR\\KEYS"},
      {"A.DIR\\KEYS.TXT", "A.DIR\\KEYS.QLY"},
      {"A.DIR/B.C/KEYS", "A.DIR/B.C/KEYS"},
      {"SYS:HOME.DIR/ALICE/MINE", "SYS:HOME.DIR/ALICE/MINE"},
      {"SYS:HOME.DIR/ALICE/MINE.TXT", "SYS:HOME.DIR/ALICE/MINE.QLY"},
      {"SYS:HOME.DIR/ALICE/", "SYS:HOME.DIR/ALICE/"},
      {"A.B:KEYS", "A.B:KEYS"},
      {"A:KEYS.TXT", "A:KEYS.QLY"},
  };
  for (const NameCase& c : cases) {
    char path[EDITOR_PATH_MAX + 1];
    std::snprintf(path, sizeof path, "%s", c.typed);
    // True means the result fits, not that something changed: "KEYS" has no dot and returns true
    // as well.
    EXPECT_TRUE(layout_extension(path, sizeof path)) << c.typed;
    EXPECT_STREQ(path, c.written);
  }
  // 61 characters and a dot: the extension would pass 64.
  char near_full[EDITOR_PATH_MAX + 1];
  std::snprintf(near_full, sizeof near_full, "%s.", std::string(61, 'N').c_str());
  // 61 + 4 = 65 characters do not fit. The length checked next is still 61 + 1, so the dot was not
  // cut off before the refusal.
  EXPECT_FALSE(layout_extension(near_full, sizeof near_full));
  EXPECT_EQ(std::strlen(near_full), 62u);
}

}  // namespace
