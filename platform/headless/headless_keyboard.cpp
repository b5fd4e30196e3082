// The scripted keyboard: keystroke words and pauses queued by the test. A
// poll with nothing waiting lets one tick pass, as the terminal's wait does;
// taking a key lets the pauses before it pass at once, as the terminal's
// blocking wait does; a test that waits for a key the script does not hold
// fails instead of hanging.
#include <stdexcept>
#include <string>

#include "platform/headless/headless_state.h"

namespace {

void pass_one_tick() { headless_machine.ticks = (headless_machine.ticks + 1) % HOST_TICKS_PER_DAY; }

void drop_finished_pauses() {
  auto& script = headless_machine.script;
  while (!script.empty() && script.front().is_pause && script.front().pause_ticks == 0) {
    script.pop_front();
  }
}

}  // namespace

void headless_push_key(uint16_t bios_word) {
  headless_machine.script.push_back({false, bios_word, 0});
  headless_machine.idle_ticks = 0;
}

void headless_push_keys(const std::vector<uint16_t>& bios_words) {
  for (uint16_t word : bios_words) headless_push_key(word);
}

void headless_push_text(const std::string& text) {
  for (char c : text) headless_push_key(static_cast<unsigned char>(c));
}

void headless_push_pause(uint32_t ticks) {
  headless_machine.script.push_back({true, 0, ticks});
  headless_machine.idle_ticks = 0;
}

std::size_t headless_keys_left() {
  std::size_t keys = 0;
  for (const auto& entry : headless_machine.script) {
    if (!entry.is_pause) ++keys;
  }
  return keys;
}

void headless_set_idle_limit(uint32_t ticks) { headless_machine.idle_limit_ticks = ticks; }

void headless_request_stop(int signal_number) { host_note_stop_request(signal_number); }

bool host_key_waiting() {
  if (host_service_stop_request()) return true;  // the stop hook gets Esc at once
  auto& script = headless_machine.script;
  drop_finished_pauses();
  if (!script.empty() && !script.front().is_pause) return true;
  pass_one_tick();
  if (script.empty()) {
    if (++headless_machine.idle_ticks > headless_machine.idle_limit_ticks) {
      throw std::runtime_error("headless keyboard: waited " + std::to_string(headless_machine.idle_limit_ticks) +
                               " ticks for a key, but the key script is empty");
    }
    return false;
  }
  --script.front().pause_ticks;
  drop_finished_pauses();
  return !script.empty() && !script.front().is_pause;
}

uint16_t host_key_take() {
  if (host_service_stop_request()) return HOST_KEY_ESC;  // nobody is there to type
  auto& script = headless_machine.script;
  // Waiting for a key lets the pauses before it pass.
  while (!script.empty() && script.front().is_pause) {
    const uint32_t ticks = script.front().pause_ticks;
    headless_machine.ticks = static_cast<uint32_t>((static_cast<uint64_t>(headless_machine.ticks) + ticks) %
                                                   HOST_TICKS_PER_DAY);
    script.pop_front();
  }
  if (script.empty()) {
    // A wait that blocks for a key that never comes: the time passes up to
    // the idle limit, as the polls would have let it pass.
    const uint32_t limit = headless_machine.idle_limit_ticks;
    const uint32_t left = headless_machine.idle_ticks <= limit ? limit + 1 - headless_machine.idle_ticks : 0;
    headless_machine.ticks = static_cast<uint32_t>((static_cast<uint64_t>(headless_machine.ticks) + left) %
                                                   HOST_TICKS_PER_DAY);
    headless_machine.idle_ticks += left;
    throw std::runtime_error("headless keyboard: waited " + std::to_string(limit) +
                             " ticks for a key to take, but the key script is empty");
  }
  const uint16_t word = script.front().bios_word;
  script.pop_front();
  headless_machine.idle_ticks = 0;
  return word;
}
