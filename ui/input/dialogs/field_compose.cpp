// Accented letters typed as a base letter followed by a mark.
#include <cstddef>

#include "ui/input/dialogs/field_editor.h"

// clang-format off
const ComposeRow compose_table[COMPOSE_ROWS] = {
    {'a', "\"\x84" "^\x83" "o\x86" "`\x85" "e\x91" "'\xA0" "-\xA6"},
    {'A', "\"\x8E" "o\x8F" "e\x92" "E\x92"},
    {'e', "\"\x89" "^\x88" "`\x8A" "'\x82"},
    {'E', "'\x90"},
    {'i', "\"\x8B" "^\x8C" "`\x8D" "'\xA1"},
    {'o', "\"\x94" "^\x93" "`\x95" "'\xA2" "-\xA7" "/\xED"},
    {'O', "\"\x99"},
    {'u', "\"\x81" "^\x96" "`\x97" "'\xA3"},
    {'U', "\"\x9A"},
    {'n', "~\xA4"},
    {'N', "~\xA5"},
    {'c', ",\x87"},
    {'C', ",\x80"},
    {'?', "?\xA8"},
    {'!', "!\xAD"},
    {'<', "<\xAE"},
    {'>', ">\xAF"},
};
// clang-format on

int compose_accented(int base, int mark) {
  for (const ComposeRow& row : compose_table) {
    if (static_cast<unsigned char>(row.base) != base) continue;
    // Only the mark positions are compared: a result byte typed as a mark
    // would otherwise pick up the next pair's mark as its "result".
    const auto* p = reinterpret_cast<const unsigned char*>(row.pairs);
    for (; p[0] != 0 && p[1] != 0; p += 2) {
      if (p[0] == mark) return p[1];
    }
    return 0;
  }
  return 0;
}
