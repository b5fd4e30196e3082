// The field editor driven by any keystrokes on the headless face: whatever
// is typed, the edit ends, the stored value stays inside the field's storage
// (allocated to its exact size, so a byte past it is caught), and a text
// value stays NUL-terminated within its width + 1 bytes.
//
// Input: type, width, flags, column, row, insert mode, an option byte (bit
// 0: a key handler that rewrites the text and moves the cursor), the first
// storage bytes, then keys: a byte below 0xA0 types that character; up to
// 0xEF names one of the editor's keys; above that the next two bytes are a
// raw BIOS word. Esc keys follow the last, so every edit can end.
#include <filesystem>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "platform/headless/headless.h"
#include "platform/host.h"
#include "tests/fuzz/fuzz_support.h"
#include "ui/input/dialogs/field_editor.h"
#include "ui/input/keys/keyboard.h"
#include "ui/screen/screen_startup.h"
#include "ui/screen/video.h"
#include "ui/screen/window.h"

namespace {

constexpr uint16_t kTypes[] = {FIELD_TEXT,   FIELD_INT,  FIELD_REAL, FIELD_DECIMAL,
                               FIELD_YES_NO, FIELD_CHAR, FIELD_LONG, FIELD_FILE_NAME};

// Keys as key_read gives them; the BIOS word of a key whose low byte is
// 0x20 and high byte non-zero has character byte 0.
constexpr KeyCode kKeys[] = {KEY_ENTER,  KEY_CTRL_ENTER, KEY_ESC,        KEY_BACKSPACE, KEY_TAB,       KEY_F1,
                             KEY_F5,     KEY_F10,        KEY_SHIFT_F1,   KEY_HOME,      KEY_END,       KEY_UP,
                             KEY_DOWN,   KEY_PGUP,       KEY_PGDN,       KEY_LEFT,      KEY_RIGHT,     KEY_INS,
                             KEY_DEL,    KEY_CTRL_LEFT,  KEY_CTRL_RIGHT, KEY_CTRL_END,  KEY_CTRL_HOME, KEY_ALT_D,
                             KEY_CTRL_P, KEY_CTRL_V};

uint16_t bios_word(KeyCode key) {
  return (key >= 0x100 && (key & 0xFF) == 0x20) ? static_cast<uint16_t>(key & 0xFF00) : key;
}

std::size_t storage_size(const FieldDescriptor& desc) {
  switch (desc.type & FIELD_TYPE_MASK) {
    case FIELD_INT:
      return sizeof(int16_t);
    case FIELD_LONG:
      return sizeof(int32_t);
    case FIELD_REAL:
      return sizeof(double);
    case FIELD_DECIMAL:
      return sizeof(double);
    case FIELD_YES_NO:
    case FIELD_CHAR:
      return 1;
    default:
      return static_cast<std::size_t>(desc.width) + 1;
  }
}

// A key handler may put any text of up to FIELD_EDIT_BUFFER - 1 characters
// in the edit buffer and the cursor anywhere.
uint8_t handler_seed = 0;
void rewrite_text(char* text, FieldDescriptor*, KeyCode key, int* cursor) {
  const unsigned seed = handler_seed++ + key;
  const int length = static_cast<int>(seed % FIELD_EDIT_BUFFER);
  for (int i = 0; i < length; ++i) text[i] = static_cast<char>('A' + (seed + i) % 26);
  text[length] = 0;
  *cursor = static_cast<int>(seed % 211) - 60;
}

// The file chooser behind Tab lists the working directory: a small fixed one.
void enter_directory() {
  static const bool entered = [] {
    const std::filesystem::path dir = fuzz_scratch().path() / "files";
    std::filesystem::create_directories(dir / "SUB");
    for (const char* name : {"A.QAD", "BOOK.QAD", "KEYS.QLY", "README"})
      fuzz_write_file((dir / name).string(), nullptr, 0);
    std::filesystem::current_path(dir);
    return true;
  }();
  (void)entered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  enter_directory();
  FuzzBytes in{data, size};

  FieldDescriptor desc;
  desc.type = static_cast<uint16_t>(kTypes[in.byte() % std::size(kTypes)]);
  const uint8_t type_bits = in.byte();
  if (type_bits & 1) desc.type |= FIELD_UPPER;
  desc.width = static_cast<uint8_t>(1 + in.byte() % 79);
  desc.flags = static_cast<uint16_t>(in.word() & (FIELD_CURSOR_AT_END | FIELD_KEEP_CONTENTS | FIELD_HIDDEN |
                                                  FIELD_BLANK_ZERO | FIELD_LEFT_ALIGN | FIELD_NO_MARKERS));
  desc.decimals = static_cast<uint8_t>(in.byte() % 8);
  const int last_col = desc.width >= 79 ? 0 : 79 - desc.width;
  desc.col = static_cast<uint8_t>(in.byte() % (last_col + 1));
  desc.row = static_cast<uint8_t>(1 + in.byte() % 25);
  const uint8_t options = in.byte();
  if (options & 1) desc.key_handler = rewrite_text;
  handler_seed = in.byte();

  const std::size_t storage = storage_size(desc);
  std::unique_ptr<uint8_t[]> value(new uint8_t[storage]);
  for (std::size_t i = 0; i < storage; ++i) value[i] = in.byte();
  const int type = desc.type & FIELD_TYPE_MASK;
  const bool text = type == FIELD_TEXT || type == FIELD_FILE_NAME;
  if (text) value[desc.width] = 0;  // the caller's terminator

  // A fresh machine each run (no key left over from the last one); the
  // screen is started once, since its delay calibration dominates a run.
  static const bool started = [] {
    headless_reset();
    headless_setenv("MMMODE", nullptr);
    screen_init();
    return true;
  }();
  (void)started;
  headless_reset();
  host_video_show(video_segment);
  keyboard_reset();
  field_editor_reset();
  insert_mode = (options & 2) == 0;
  while (in.more()) {
    const uint8_t kind = in.byte();
    if (kind < 0xA0) {
      headless_push_key(kind);
    } else if (kind < 0xF0) {
      headless_push_key(bios_word(kKeys[(kind - 0xA0) % std::size(kKeys)]));
    } else {
      headless_push_key(in.word());
    }
  }
  // Enough Esc keys to leave a quoted character, the file chooser and the field.
  for (int i = 0; i < 4; ++i) headless_push_key(0x011B);

  field_format(&desc, value.get());
  try {
    field_edit(&desc, value.get());
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "the edit did not end: %s\n", error.what());
    std::abort();
  }
  if (text) {
    bool terminated = false;
    for (std::size_t i = 0; i < storage; ++i) terminated = terminated || value[i] == 0;
    FUZZ_CHECK(terminated);
    FUZZ_CHECK(value[desc.width] == 0);
  }
  FUZZ_CHECK(window_top && !window_top->below);  // every window it opened is closed
  return 0;
}
