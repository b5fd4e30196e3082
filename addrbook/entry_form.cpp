// The form in which one address book entry is created or edited.
#include <cstring>

#include "addrbook/address_book_editor.h"
#include "ui/input/dialogs/forms.h"
#include "ui/input/keys/key_codes.h"
#include "ui/screen/text_output.h"
#include "ui/screen/window.h"

namespace {

constexpr int kFieldCount = 3;
constexpr int kAccepted = kFieldCount + 1;

uint8_t* field_storage(AddressEntry* entry, int field) {
  switch (field) {
    case 1:
      return entry->short_name.data();
    case 2:
      return entry->name.data();
    default:
      return entry->address.data();
  }
}

std::size_t field_size(int field) {
  switch (field) {
    case 1:
      return ENTRY_SHORT_NAME_WIDTH;
    case 2:
      return ENTRY_NAME_WIDTH;
    default:
      return ENTRY_ADDRESS_WIDTH;
  }
}

// A field takes at most its width and leaves the bytes behind that alone. A
// text read from a file may fill the whole record field, so a new text typed
// up to the width would come back with the old text's last bytes behind it:
// those go once the shown text has changed.
void end_changed_field(AddressEntry* edited, AddressEntry* before, int field) {
  const std::size_t width = entry_form_fields[field - 1].width;
  uint8_t* now = field_storage(edited, field);
  if (std::memcmp(now, field_storage(before, field), width) == 0) return;
  std::memset(now + width, 0, field_size(field) - width);
}

}  // namespace

void entry_form(AddressEntry* entry) {
  // The fields edit a copy, so the entry in the book holds either its old
  // bytes or the accepted ones, never a half-edited state.
  AddressEntry edited = *entry;
  if (!window_open(entry_form_window)) return;
  window_set_title(text_form_title);
  const uint16_t attr = entry_form_window.attr;
  window_put_text(2, 2, attr, text_form_index);
  window_put_text(2, 3, attr, text_form_name);
  window_put_text(2, 4, attr, text_form_address);
  for (int field = 1; field <= kFieldCount; ++field) {
    field_format(&entry_form_fields[field - 1], field_storage(&edited, field));
  }

  int current = 1;
  do {
    const KeyCode key = field_edit(&entry_form_fields[current - 1], field_storage(&edited, current));
    form_step(key, &current, kAccepted);
    if (current == kAccepted && !confirm_accept(20, 5, 'Y')) current = 1;
  } while (current < kAccepted);

  if (current == kAccepted && !book_change_refused()) {
    for (int field = 1; field <= kFieldCount; ++field) end_changed_field(&edited, entry, field);
    *entry = edited;
    book_changed = true;
  }
  window_close();
}
