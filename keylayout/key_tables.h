// The editor's built-in vocabulary: the mail client's commands in the order
// of the "Select a function" list, the names of the extended keys, and the
// two binding sets the file menu adds to a layout.
#pragma once

#include <array>
#include <cstdint>

#include "keylayout/key_definition.h"
#include "ui/input/keys/key_codes.h"

struct CommandEntry {
  uint16_t command;
  const char* name;  // at most 29 characters
};

struct KeyNameEntry {
  KeyCode key;
  const char* name;  // at most 11 characters, in angle brackets
};

constexpr int COMMAND_COUNT = 67;
constexpr int KEY_NAME_COUNT = 88;
constexpr int DEFAULT_CONFIGURATION_COUNT = 84;
constexpr int BASIC_DEFINITIONS_COUNT = 22;

// The order matters: the pick list's type-ahead walks it.
extern const std::array<CommandEntry, COMMAND_COUNT> COMMAND_TABLE;
extern const std::array<KeyNameEntry, KEY_NAME_COUNT> KEY_NAME_TABLE;
extern const std::array<KeyDefinition, DEFAULT_CONFIGURATION_COUNT> DEFAULT_CONFIGURATION;
extern const std::array<KeyDefinition, BASIC_DEFINITIONS_COUNT> BASIC_DEFINITIONS;
