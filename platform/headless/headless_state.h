// The headless face's machine, shared by its files; tests use headless.h.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless.h"

// One entry of the key script: a keystroke word, or a pause of some ticks.
struct HeadlessScriptEntry {
  bool is_pause;
  uint16_t bios_word;
  uint32_t pause_ticks;
};

// Its members start as a freshly booted PC has them; headless_reset goes
// back to these.
struct HeadlessMachine {
  std::deque<HeadlessScriptEntry> script;
  uint32_t idle_limit_ticks = 5000;
  uint32_t idle_ticks = 0;  // empty polls since the script ran dry

  uint32_t ticks = 0;
  uint64_t waited_rounds = 0;

  uint16_t equipment_word = HOST_EQUIPMENT_COLOUR;
  std::optional<uint16_t> video_mode;  // unset: follows the equipment word
  uint16_t bios_columns = HOST_SCREEN_COLS;

  std::vector<HeadlessTone> tones;
  std::vector<std::string> flushed_rows;  // the shown screen at the latest host_flush
  // A value of nullopt makes the variable unset.
  std::map<std::string, std::optional<std::string>> environment;
};

extern HeadlessMachine headless_machine;
