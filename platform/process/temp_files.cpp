// The temporary files that must go when a signal ends the program. Written
// by ordinary code, read by signal handlers: a slot's path is complete before
// the slot is marked as used, and unlink() is all a handler calls.
#include "platform/process/temp_files.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/process/host_process.h"

namespace {

// A program has one save open at a time; the rest is margin.
constexpr int kSlots = 8;
constexpr std::size_t kPathMax = 4096;

struct Slot {
  volatile std::sig_atomic_t used = 0;
  char path[kPathMax] = {};
};
Slot slots[kSlots];

}  // namespace

int temp_file_note(const char* path) {
  const std::size_t length = std::strlen(path);
  if (length >= kPathMax) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (slots[i].used) continue;
    std::memcpy(slots[i].path, path, length + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slots[i].used = 1;
    return i;
  }
  return -1;
}

void temp_file_forget(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  slots[slot].used = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void host_temp_files_remove() {
  for (Slot& slot : slots) {
    if (!slot.used) continue;
    slot.used = 0;
    unlink(slot.path);
  }
}

std::string temp_file_prefix(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  uint32_t hash = 2166136261u;  // FNV-1a of the name without its directory
  for (std::size_t i = slash == std::string::npos ? 0 : slash + 1; i < target.size(); ++i) {
    hash ^= static_cast<uint8_t>(target[i]);
    hash *= 16777619u;
  }
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, ".~%08x.", static_cast<unsigned>(hash));
  return prefix;
}
