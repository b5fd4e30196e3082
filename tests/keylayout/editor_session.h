// Whole editor sessions on the headless machine: the keys are scripted, the
// screen can be photographed at chosen points of the script, and the
// session's end (the editor leaves through host_exit) is caught.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "keylayout/key_definition.h"
#include "keylayout/keyboard_editor.h"
#include "tests/support/bios_keys.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/screen_capture.h"
#include "tests/support/temp_dir.h"
#include "ui/input/keys/keyboard.h"

namespace session {

using namespace bios_keys;
// Not a key of any keyboard: the session photographs the screen instead.
constexpr uint16_t PHOTO = 0xFE00;

inline std::vector<ScreenCapture>& photos() {
  static std::vector<ScreenCapture> taken;
  return taken;
}

inline KeyCode photo_filter(KeyCode key) {
  if (key != (PHOTO | 0x20)) return key;
  photos().push_back(screen_capture());
  return 0;
}

inline void keys(const std::vector<uint16_t>& words) { headless_push_keys(words); }
inline void type(const std::string& text) { headless_push_text(text); }

// The bindings of the list, end-of-list entry included.
inline std::vector<KeyDefinition> bindings() {
  std::vector<KeyDefinition> out;
  for (ListNode* n = editor_bindings.head; n; n = n->next) {
    out.push_back(*static_cast<KeyDefinition*>(list_element(&editor_bindings, n)));
  }
  return out;
}

inline Bytes layout_bytes(const KeyDefinitionFileHeader& header, const std::vector<KeyDefinition>& records) {
  const KeyFileHeaderBytes h = key_header_encode(header);
  Bytes out(h.begin(), h.end());
  for (const KeyDefinition& d : records) {
    const KeyDefinitionBytes b = key_definition_encode(d);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

}  // namespace session

// Each test runs in its own scratch directory, which is also the current
// directory, so names typed without a path land there. Colour display and
// no network unless a test says otherwise.
class EditorSession : public HeadlessFixture {
 protected:
  void SetUp() override {
    HeadlessFixture::SetUp();
    for (const char* v : {"NETWARE_OBJECT_ID", "NETWARE_CONNECTION", "NETWARE_USER"}) {
      headless_setenv(v, nullptr);
    }
    session::photos().clear();
    key_filter = session::photo_filter;
    old_directory_ = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    std::filesystem::create_directories(dir.path() / "sys");
    setenv("NETWARE_VOLUME_SYS", (dir.path() / "sys").c_str(), 1);
  }
  void TearDown() override {
    key_filter = nullptr;
    unsetenv("NETWARE_VOLUME_SYS");
    std::filesystem::current_path(old_directory_);
  }

  // Runs the editor over the scripted keys; the exit status it left with.
  int run() {
    try {
      keyboard_editor_main();
      ADD_FAILURE() << "the editor returned instead of exiting";
      return -1;
    } catch (const HeadlessExit& exit) {
      EXPECT_EQ(headless_keys_left(), 0u) << "keys were left unread";
      return exit.status;
    }
  }

  const ScreenCapture& photo(std::size_t i) const {
    if (i >= session::photos().size()) {
      ADD_FAILURE() << "photo " << i << " was not taken";
      static const ScreenCapture blank = [] {
        ScreenCapture screen;
        screen.rows.assign(HOST_SCREEN_ROWS, std::string(HOST_SCREEN_COLS, ' '));
        screen.attrs.assign(HOST_SCREEN_ROWS, std::vector<uint8_t>(HOST_SCREEN_COLS));
        return screen;
      }();
      return blank;
    }
    return session::photos()[i];
  }

  // The names in the scratch directory (the volume directory excluded).
  std::vector<std::string> files() const {
    std::vector<std::string> names = directory_names(dir.path());
    std::erase(names, "sys");
    return names;
  }

  TempDir dir;

 private:
  std::filesystem::path old_directory_;
};
