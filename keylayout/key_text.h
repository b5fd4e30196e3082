// How a binding appears on screen: its keystrokes and its command's name.
#pragma once

#include "keylayout/key_definition.h"

// The most characters key_sequence_text produces: three 11-character names.
constexpr int KEY_SEQUENCE_TEXT_MAX = 33;

// The keystrokes as "<D>", "<^Q>", "<Ctl-PgUp>" or "<30752>" fragments, up
// to the first 0. The text lives in one static buffer that the next call
// overwrites.
const char* key_sequence_text(const KeyDefinition& definition);
// The command's name from COMMAND_TABLE, or "" when the number has none.
// Stays valid.
const char* command_name(const KeyDefinition& definition);
