// The rest of the headless PC: what the BIOS reports about the display, the
// speaker, the environment and program exit.
#include <cstdlib>

#include "platform/headless/headless_state.h"

uint16_t host_equipment_word() { return headless_machine.equipment_word; }

void headless_set_equipment_word(uint16_t word) { headless_machine.equipment_word = word; }

uint16_t host_video_mode() {
  if (headless_machine.video_mode) return *headless_machine.video_mode;
  const bool mono = (headless_machine.equipment_word & HOST_EQUIPMENT_MONO) == HOST_EQUIPMENT_MONO;
  return static_cast<uint16_t>((headless_machine.bios_columns << 8) | (mono ? 7 : 3));
}

void headless_set_video_mode(uint16_t mode_and_cols) { headless_machine.video_mode = mode_and_cols; }

uint16_t host_bios_columns() { return headless_machine.bios_columns; }

void headless_set_bios_columns(uint16_t columns) { headless_machine.bios_columns = columns; }

void host_tone(uint16_t cycles, uint16_t half_period) { headless_machine.tones.push_back({cycles, half_period}); }

const std::vector<HeadlessTone>& headless_tones() { return headless_machine.tones; }

// Nothing to send: tests read video memory directly.
// What a terminal would have been sent: the screen as it is now.
void host_flush() {
  headless_machine.flushed_rows.clear();
  for (int row = 0; row < HOST_SCREEN_ROWS; ++row) headless_machine.flushed_rows.push_back(headless_row_text(row));
}

std::string headless_flushed_row_text(int row) {
  const auto& rows = headless_machine.flushed_rows;
  return row >= 0 && static_cast<std::size_t>(row) < rows.size() ? rows[static_cast<std::size_t>(row)]
                                                                 : std::string(HOST_SCREEN_COLS, ' ');
}

// Video memory keeps all its rows whatever the program draws.
void host_set_rows_drawn(int) {}

const char* host_getenv(const char* name) {
  const auto found = headless_machine.environment.find(name);
  if (found == headless_machine.environment.end()) return std::getenv(name);
  return found->second ? found->second->c_str() : nullptr;
}

void headless_setenv(const char* name, const char* value) {
  if (value) {
    headless_machine.environment[name] = std::string(value);
  } else {
    headless_machine.environment[name] = std::nullopt;
  }
}

void host_exit(int status) { throw HeadlessExit(status); }
