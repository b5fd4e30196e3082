// CORVANE_ANIMATION=off in chordix: no animation frame waits, and the screen
// at every key read of a whole session is the same, cell for cell and in
// both adapters' memory, as with the animations.
#include "tests/keylayout/editor_session.h"

#include "ui/screen/window_animation.h"

namespace {

using namespace session;

std::vector<ScreenCapture>* screens = nullptr;
KeyCode record_screen(KeyCode key) {
  screens->push_back(screen_capture(CaptureMemory::Whole));
  return key;
}

class AnimationSwitch : public EditorSession {
 protected:
  struct Session {
    std::vector<ScreenCapture> screens;
    uint64_t waited = 0;
    int status = -1;
  };
  Session session(const char* setting, const std::vector<uint16_t>& script) {
    headless_fixture_reset();
    headless_setenv("CORVANE_ANIMATION", setting);
    Session s;
    screens = &s.screens;
    key_filter = record_screen;
    keys(script);
    s.status = run();
    key_filter = nullptr;
    screens = nullptr;
    s.waited = headless_waited_rounds();
    return s;
  }
};

TEST_F(AnimationSwitch, EveryScreenAfterAStepIsTheSameWithoutTheAnimations) {
  // The help window, the file menu, a new binding (its key window and the
  // function pick list), the question on leaving.
  const std::vector<uint16_t> script = {F1, 'x', F10, ESC, INS, F5, ENTER, ENTER, ESC, 'N', ESC, 'Y'};
  const Session on = session(nullptr, script);
  const Session off = session("No", script);
  EXPECT_EQ(on.status, 0);
  EXPECT_EQ(off.status, 0);
  EXPECT_GT(on.waited, 0u) << "the animations ran by default";
  EXPECT_EQ(off.waited, 0u) << "no animation frame waited";
  ASSERT_EQ(on.screens.size(), script.size());
  ASSERT_EQ(off.screens.size(), on.screens.size());
  for (std::size_t i = 0; i < on.screens.size(); ++i) {
    EXPECT_TRUE(same_screen(on.screens[i], off.screens[i])) << "screen before key " << i;
  }
}

}  // namespace
