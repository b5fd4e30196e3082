// CORVANE_ANIMATION=off takes the zoom, explode and implode frames and their
// waits out of sysbook, and nothing else: the screen at every key read of a
// whole session is the same, cell for cell and in both adapters' memory, as
// with the animations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/addrbook/sysbook_fixture.h"
#include "ui/screen/window.h"
#include "ui/screen/window_animation.h"

namespace {

using namespace sysbook_test;

std::vector<ScreenCapture>* screens = nullptr;
KeyCode record_screen(KeyCode key) {
  screens->push_back(screen_capture(CaptureMemory::Whole));
  return key;
}

class AnimationSwitch : public SysbookFixture {
 protected:
  struct Session {
    std::vector<ScreenCapture> screens;
    uint64_t waited = 0;  // rounds of busy waiting
    int status = -1;
  };

  // A whole sysbook run from the command line over a fresh copy of the book.
  Session run(const char* setting, const std::vector<uint16_t>& script) {
    headless_fixture_reset();
    book_state_reset();
    window_top = nullptr;
    headless_setenv("CORVANE_ANIMATION", setting);
    const std::string path = dir.at("BOOK.QAD");
    write_bytes(path, book_bytes(header_bytes("Our book"), {{0, "CARL", "Carl Person", "c@x"},
                                                            {0, "anna", "Anna Person", "a@x"},
                                                            {0, "BOB", "Bob Person", "b@x"}}));
    Session session;
    screens = &session.screens;
    key_filter = record_screen;
    headless_push_keys(script);
    std::string program = "sysbook";
    std::string file = path;
    char* argv[] = {program.data(), file.data(), nullptr};
    session.status = address_book_main(2, argv);
    key_filter = nullptr;
    screens = nullptr;
    EXPECT_EQ(headless_keys_left(), 0u) << "the session left keys unread";
    session.waited = headless_waited_rounds();
    return session;
  }
};

TEST_F(AnimationSwitch, EveryScreenAfterAStepIsTheSameWithoutTheAnimations) {
  // Every kind of window the editor opens: the entry form and its accept
  // box, the search, the long name, a question, an edit left with Esc.
  const std::vector<uint16_t> script = keys({
      {INS},
      typed("dora"),
      {ENTER},
      typed("Dora Person"),
      {ENTER},
      typed("d@x"),
      {ENTER},
      {YES},
      {CTRL_S},
      typed("bob"),
      {ENTER},
      {F3},
      typed(" too"),
      {ENTER},
      {DOWN, SPACE, DEL, NO},
      {ENTER, ESC},
      {ESC},
  });
  const Session on = run(nullptr, script);
  const Session off = run("off", script);
  ASSERT_EQ(on.status, SYSBOOK_OK);
  ASSERT_EQ(off.status, SYSBOOK_OK);
  EXPECT_GT(on.waited, 0u) << "the animations ran by default";
  EXPECT_EQ(off.waited, 0u) << "no animation frame waited";
  ASSERT_EQ(on.screens.size(), script.size());
  ASSERT_EQ(off.screens.size(), on.screens.size());
  for (std::size_t i = 0; i < on.screens.size(); ++i) {
    EXPECT_TRUE(same_screen(on.screens[i], off.screens[i])) << "screen before key " << i;
  }
}

TEST(AnimationSetting, OffZeroAndNoInAnyCaseTurnThemOff) {
  struct Case {
    const char* setting;
    bool on;
  };
  const Case cases[] = {{nullptr, true}, {"", true},    {"on", true},   {"1", true},    {"yes", true},  {"of", true},
                        {"offf", true},  {"0ff", true}, {"nope", true}, {"off", false}, {"OFF", false}, {"oFf", false},
                        {"0", false},    {"no", false}, {"No", false},  {"NO", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(window_animations_wanted(c.setting), c.on) << (c.setting ? c.setting : "(unset)");
  }
}

}  // namespace
