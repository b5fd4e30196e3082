// Layout files shared with other programs: only regular files are read (a
// FIFO, a device, a directory read as nothing, without waiting), at most
// LAYOUT_MAX_BINDINGS bindings, no layout is written onto a FIFO or device,
// and writing over a layout that another program changed since it was read
// asks first.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "keylayout/layout_file.h"
#include "keylayout/netware.h"
#include "platform/files/save_journal.h"
#include "platform/files/side_files.h"
#include "tests/keylayout/editor_session.h"

namespace {

using namespace session;
namespace fs = std::filesystem;

// Not a key: the test's other program acts when the session reads it.
constexpr uint16_t ACT = 0xFD00;
// What the other program does when ACT is read. It may capture a test's locals by reference, so
// TearDown empties it before another test can call it.
std::function<void()> action;
// Compares with 0x20 in the low byte, as photo_filter does, so the scripted 0xFD00 is recognised
// as 0xFD20. ACT is answered with 0, and other keys go on to photo_filter, so PHOTO keeps working.
KeyCode act_filter(KeyCode key) {
  if (key == (ACT | 0x20)) {
    if (action) action();
    return 0;
  }
  return photo_filter(key);
}

class LayoutSharing : public EditorSession {
 protected:
  void SetUp() override {
    EditorSession::SetUp();
    // Must come after the base SetUp, which installs photo_filter. In the other order ACT would no
    // longer be caught.
    key_filter = act_filter;
    headless_setenv("HOME", nullptr);
  }
  void TearDown() override {
    action = nullptr;
    EditorSession::TearDown();
  }
  // Searches the photographed screens only. A message that came and went between two PHOTO keys is
  // not found.
  bool ever_shown(const std::string& text) const {
    for (const ScreenCapture& s : photos()) {
      if (s.shows(text)) return true;
    }
    return false;
  }
};

// Copies the name without its terminating zero and relies on the zeroed header to supply it, so
// the name must be shorter than KEY_LONG_NAME_SIZE.
KeyDefinitionFileHeader named(const char* name) {
  KeyDefinitionFileHeader h{};
  std::memcpy(h.long_name, name, std::strlen(name));
  return h;
}

// Builds the bytes of a file with 128 + 8 * count bytes. Files hold no end-of-list entry, so none
// is added.
Bytes records_of(std::size_t count) {
  std::vector<KeyDefinition> records(count, KeyDefinition{{0x4820, 0, 0}, 0x4820});
  return layout_bytes(named("Big"), records);
}

TEST(LayoutRead, SpecialFilesReadAsNothing) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.at("FIFO.QLY").c_str(), 0600), 0);
  fs::create_directory(dir.at("DIR.QLY"));
  // Opening a FIFO that has no writer blocks, and /dev/zero never reaches an end. A reader that
  // did not check the file type could hang on them instead of failing.
  for (const std::string& name : {dir.at("FIFO.QLY"), std::string("/dev/zero"), dir.at("DIR.QLY")}) {
    SCOPED_TRACE(name);
    LinkedList list{};
    list_init(&list, KEY_DEFINITION_SIZE, LIST_COPY, 0);
    KeyDefinitionFileHeader header = named("Kept");
    EXPECT_EQ(layout_read(name.c_str(), &header, &list, nullptr), -1);
    EXPECT_EQ(list.count, 0);
    EXPECT_STREQ(header.long_name, "Kept");
  }
}

TEST(LayoutRead, StopsAtTheLimitAndTellsWhetherMoreFollowed) {
  TempDir dir;
  const struct {
    std::size_t records;
    long added;
    bool cut_short;
  } cases[] = {
      {LAYOUT_MAX_BINDINGS, LAYOUT_MAX_BINDINGS, false},
      {LAYOUT_MAX_BINDINGS + 1, LAYOUT_MAX_BINDINGS, true},
      {LAYOUT_MAX_BINDINGS * 20, LAYOUT_MAX_BINDINGS, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records);
    Bytes bytes = records_of(c.records);
    bytes.push_back(1);  // a partial record after them counts for nothing
    write_bytes(dir.at("BIG.QLY"), bytes);
    LinkedList list{};
    list_init(&list, KEY_DEFINITION_SIZE, LIST_COPY, 0);
    KeyDefinitionFileHeader header{};
    // Starts as the opposite of the expected answer, so a read that never sets the flag fails the
    // test.
    bool cut_short = !c.cut_short;
    EXPECT_EQ(layout_read(dir.at("BIG.QLY").c_str(), &header, &list, nullptr, &cut_short), c.added);
    EXPECT_EQ(cut_short, c.cut_short);
    EXPECT_EQ(list.count, c.added);
    // LinkedList is a plain struct here, without the clearing destructor of a wrapper, so each
    // round has to clear its own list.
    list_clear(&list);
  }
}

TEST_F(LayoutSharing, AnOversizeLayoutIsReadUpToTheLimitWithANotice) {
  write_bytes(dir.at("BIG.QLY"), records_of(LAYOUT_MAX_BINDINGS * 3));
  keys({F10, 'R'});
  type("BIG.QLY");
  // The photo comes after the ENTER that ends the file name, while the notice is on the screen.
  // The next ENTER closes it, then ESC and 'Y' leave the editor.
  keys({ENTER, PHOTO, ENTER, ESC, 'Y'});
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(ever_shown("Only the first 65536 definitions were read:"));
  EXPECT_TRUE(ever_shown("the rest of the file was not read."));
  EXPECT_EQ(bindings().size(), static_cast<std::size_t>(LAYOUT_MAX_BINDINGS) + 1);
}

TEST_F(LayoutSharing, FifosAndDevicesAreNeitherReadNorWritten) {
  ASSERT_EQ(mkfifo(dir.at("FIFO.QLY").c_str(), 0600), 0);
  for (const char* name : {"FIFO.QLY", "/dev/zero"}) {
    keys({F10, 'R'});
    type(name);
    keys({ENTER});
  }
  // Loads the 22 basic bindings, so there is something to write. With the end entry that makes the
  // 23 expected below, and a record taken from either special file would raise the number.
  keys({F10, 'B'});
  for (const char* name : {"FIFO.QLY", "/dev/null"}) {
    keys({F10, 'W'});
    type(name);
    keys({ENTER, ENTER, ENTER, ENTER, 'Y', PHOTO, ENTER});
  }
  keys({ESC, 'Y'});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(bindings().size(), 23u);  // the basic set alone: nothing was read
  // One photo for each attempted write, and each must show the error. ever_shown would also be
  // content if only one of the two had failed.
  ASSERT_EQ(photos().size(), 2u);
  for (const ScreenCapture& s : photos()) {
    bool told = false;
    for (const std::string& row : s.rows)
      told = told || row.find("Error writing keyboard definition file") != std::string::npos;
    EXPECT_TRUE(told);
  }
  struct stat st;
  ASSERT_EQ(stat(dir.at("FIFO.QLY").c_str(), &st), 0);
  // Saving by renaming a new file over the name would have left a regular file here.
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(LayoutSharing, AProfileThatIsAFifoIsPassedOver) {
  headless_setenv("NETWARE_OBJECT_ID", "4F21");
  fs::create_directories(dir.path() / "sys/MAIL/4F21");
  ASSERT_EQ(mkfifo((dir.path() / "sys/MAIL/4F21/USRMAIL.PRO").c_str(), 0600), 0);
  // ESC alone is enough to leave, because no bindings are loaded and so no question has to be
  // answered.
  keys({ESC});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(user_profile.bytes[0], 0);
}

// The layout read is changed by another program before it is written back.
TEST_F(LayoutSharing, ChangedOnDiskAsksAndNeitherVersionIsLost) {
  const std::vector<KeyDefinition> read = {{{0x4820, 0, 0}, 0x4820}};
  const Bytes theirs = layout_bytes(named("Theirs"), {{{0x5020, 0, 0}, 0x5020}});
  for (const uint16_t answer : {uint16_t{'Y'}, uint16_t{'N'}}) {
    SCOPED_TRACE(static_cast<char>(answer));
    // The second round must not find the first round's files, since the exact directory listing is
    // compared below.
    for (const std::string& name : files()) fs::remove(dir.at(name));
    photos().clear();
    write_bytes(dir.at("MINE.QLY"), layout_bytes(named("Mine"), read));
    action = [&] { write_bytes(dir.at("MINE.QLY"), theirs); };
    keys({F10, 'R'});
    type("MINE.QLY");
    // ACT lies between reading and writing, so the file changes after the editor has taken its
    // copy and before it saves.
    keys({ENTER, ACT, F10, 'W'});
    type("MINE.QLY");
    // The photo is taken before the answer, while the question is still on the screen.
    keys({ENTER, ENTER, ENTER, ENTER, 'Y', PHOTO, answer, ESC, 'Y'});
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(ever_shown("The definition file was changed by another program!"));
    EXPECT_TRUE(ever_shown("MINE-1.QLY"));
    const Bytes mine = layout_bytes(named("Mine"), read);
    // With 'Y' the editor's layout takes the name MINE.QLY. With 'N' the other program's file
    // keeps that name and the editor's layout goes to MINE-1.QLY. The listings are exact, so a
    // leftover lock or temporary file would fail here too.
    if (answer == 'Y') {
      EXPECT_EQ(files(), std::vector<std::string>{"MINE.QLY"});
      EXPECT_EQ(read_bytes(dir.at("MINE.QLY")), mine);
    } else {
      EXPECT_EQ(files(), (std::vector<std::string>{"MINE-1.QLY", "MINE.QLY"}));
      EXPECT_EQ(read_bytes(dir.at("MINE.QLY")), theirs);
      EXPECT_EQ(read_bytes(dir.at("MINE-1.QLY")), mine);
    }
  }
}

TEST_F(LayoutSharing, ALayoutNotChangedOrNotReadIsWrittenWithoutAQuestion) {
  write_bytes(dir.at("MINE.QLY"), layout_bytes(named("Mine"), {{{0x4820, 0, 0}, 0x4820}}));
  write_bytes(dir.at("OTHER.QLY"), layout_bytes(named("Other"), {}));
  keys({F10, 'R'});
  type("MINE.QLY");
  keys({ENTER});
  // MINE.QLY is written twice because the editor's own first save must not count as a change by
  // another program. OTHER.QLY was never read, so there is no earlier state to compare it with.
  // The script holds no answers, so an unexpected question would swallow keys meant for the next
  // step.
  for (const char* name : {"MINE.QLY", "MINE.QLY", "OTHER.QLY"}) {
    keys({F10, 'W'});
    type(name);
    keys({ENTER, ENTER, ENTER, ENTER, 'Y'});
  }
  keys({ESC, 'Y'});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(files(), (std::vector<std::string>{"MINE.QLY", "OTHER.QLY"}));
  EXPECT_EQ(read_bytes(dir.at("OTHER.QLY")), read_bytes(dir.at("MINE.QLY")));
}

// A layout whose lock file another program holds (here one on another
// machine) is not written: the box says who holds it, the file stays.
TEST_F(LayoutSharing, ALayoutLockedByAnotherProgramIsNotWritten) {
  const Bytes theirs = layout_bytes(named("Theirs"), {});
  write_bytes(dir.at("MINE.QLY"), theirs);
  std::string real;
  ASSERT_TRUE(host_real_path(dir.at("MINE.QLY").c_str(), real));
  // The lock's name is derived from the resolved path of the layout, so the layout has to exist
  // before this point.
  const std::string lock = host_side_path(real, HOST_SIDE_LOCK);
  const std::string lock_text =
      "Corvane lock file\nuser: colleague\nhost: elsewhere\nmachine-id: 0123456789abcdef0123456789abcdef\n"
      "boot-id: b\npid: 77\nstart: 1\nsince: 1798000000 2026-12-22T10:13:20Z\n";
  write_text(lock, lock_text);
  keys({F10, 'B', F10, 'W'});
  type("MINE.QLY");
  keys({ENTER, ENTER, ENTER, ENTER, 'Y', PHOTO, ENTER, ESC, 'Y'});
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(ever_shown("Error writing keyboard definition file"));
  EXPECT_TRUE(ever_shown("In use by colleague on elsewhere since 2026-12-"));
  EXPECT_EQ(read_bytes(dir.at("MINE.QLY")), theirs);
  // A lock held by someone else must be neither removed nor rewritten by the failed save.
  EXPECT_EQ(read_text(lock), lock_text);
}

// A layout left torn by an interrupted save in place: read, it is put back
// first and said so; held by another program, it is not read at all.
class TornLayout : public LayoutSharing {
 protected:
  void SetUp() override {
    LayoutSharing::SetUp();
    // Keeps saved state inside the scratch directory and out of the account that runs the tests.
    // It has to be set before the journal is written and stay set while the editor runs.
    setenv("XDG_STATE_HOME", dir.at("state").c_str(), 1);
    write_bytes(name(), old_bytes);
    std::string real;
    ASSERT_TRUE(host_real_path(name().c_str(), real));
    journal = host_side_path(real, HOST_SIDE_JOURNAL);
    const int fd = open(name().c_str(), O_RDWR);
    // Hands out a byte vector piece by piece at a given offset. It keeps a reference and checks no
    // bounds, so the vector must outlive the calls and the sizes passed along must match it.
    const auto from = [](const Bytes& bytes) {
      return [&bytes](uint64_t at, uint8_t* data, std::size_t size) {
        std::memcpy(data, bytes.data() + at, size);
        return true;
      };
    };
    SaveJournal planted;
    // The journal is written while the file still holds the old bytes, and it receives both the
    // old and the new content. Only then is the file torn below, as if the save had stopped
    // halfway.
    ASSERT_TRUE(planted.write(real, fd, old_bytes.size(), from(old_bytes), new_bytes.size(), from(new_bytes)));
    close(fd);
    // The first kilobyte rewritten, the rest still old.
    torn_bytes = old_bytes;
    // 1024 bytes are the header and (1024 - 128) / 8 = 112 new records, followed by 88 old ones.
    // The file keeps its old length of 1728 bytes, so its size alone does not show the damage.
    std::copy(new_bytes.begin(), new_bytes.begin() + 1024, torn_bytes.begin());
    write_bytes(name(), torn_bytes);
  }
  void TearDown() override {
    unsetenv("XDG_STATE_HOME");
    LayoutSharing::TearDown();
  }
  std::string name() const { return dir.at("TORN.QLY"); }
  // Scripts reading the file, a photo of the message that follows, and ESC. A test that ends up
  // with bindings has to add the 'Y' that confirms leaving.
  void read_it() {
    keys({F10, 'R'});
    type("TORN.QLY");
    keys({ENTER, PHOTO, ENTER, ESC});
  }
  const Bytes old_bytes = layout_bytes(named("Old"),
                                       std::vector<KeyDefinition>(200, KeyDefinition{{0x4820, 0, 0}, 0x4820}));
  const Bytes new_bytes = layout_bytes(named("New"),
                                       std::vector<KeyDefinition>(300, KeyDefinition{{0x1e61, 0, 0}, 0x1e61}));
  Bytes torn_bytes;
  std::string journal;
};

TEST_F(TornLayout, IsRestoredBeforeItIsRead) {
  read_it();
  keys({'Y'});  // leaving with bindings asks first
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(ever_shown("The definition file was restored"));
  // Compared inside EXPECT_TRUE, so a failure does not print both files byte by byte.
  EXPECT_TRUE(read_bytes(name()) == old_bytes);
  // Once the old content is back, the journal has done its work and must be gone.
  EXPECT_FALSE(fs::exists(journal));
  EXPECT_EQ(bindings().size(), 201u);  // the old layout's, whole
}

TEST_F(TornLayout, HeldByAnotherProgramIsNotRead) {
  // The test takes the lock itself and keeps it until run() has returned, so the editor finds it
  // held for the whole session.
  HostFileLock lock;
  ASSERT_EQ(host_lock_take(name().c_str(), &lock), HOST_LOCK_TAKEN);
  read_it();
  EXPECT_EQ(run(), 0);
  host_lock_release(&lock);
  EXPECT_TRUE(ever_shown("The definition file was left torn by an interrupted save"));
  EXPECT_TRUE(read_bytes(name()) == torn_bytes);
  // The journal must survive the refused read, as it is still needed to restore the file later.
  EXPECT_TRUE(fs::exists(journal));
  EXPECT_EQ(bindings().size(), 1u);  // as for a file that does not open: nothing was read
}

}  // namespace
