// What the terminal can show: its colour count from the compiled terminfo
// entry, and from that the equipment word and video mode the BIOS reports.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/terminal/terminal.h"

namespace {

constexpr uint16_t kEquipmentColour = 0x0020;  // initial video mode 80 x 25 colour
constexpr uint16_t kEquipmentMono = 0x0030;    // 80 x 25 on the monochrome adapter
constexpr uint16_t kColumns = 80;

// The compiled terminfo format: a header of six little-endian 16-bit words
// (magic, then the sizes of the names, booleans, numbers, string offsets and
// string table), the names, the booleans, padding to an even offset, then
// the numbers, 16 bits each (magic 0432) or 32 bits each (magic 01036).
constexpr int kMagic16 = 0432;
constexpr int kMagic32 = 01036;
constexpr std::size_t kHeaderBytes = 12;
constexpr std::size_t kColoursIndex = 13;  // "colors" among the numbers

int read_le16(const std::vector<uint8_t>& bytes, std::size_t at) {
  const int v = bytes[at] | bytes[at + 1] << 8;
  return v >= 0x8000 ? v - 0x10000 : v;
}

long read_le32(const std::vector<uint8_t>& bytes, std::size_t at) {
  const uint32_t v = static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
                     static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
  return static_cast<long>(static_cast<int32_t>(v));
}

// The colours of one compiled entry; -1 when it is no entry or lacks them.
int colours_of_entry(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < kHeaderBytes) return -1;
  const int magic = read_le16(bytes, 0);
  if (magic != kMagic16 && magic != kMagic32) return -1;
  const int names = read_le16(bytes, 2);
  const int booleans = read_le16(bytes, 4);
  const int numbers = read_le16(bytes, 6);
  if (names < 0 || booleans < 0 || numbers <= static_cast<int>(kColoursIndex)) return -1;
  std::size_t at = kHeaderBytes + static_cast<std::size_t>(names) + static_cast<std::size_t>(booleans);
  if (at % 2 != 0) ++at;
  const std::size_t width = magic == kMagic32 ? 4 : 2;
  at += kColoursIndex * width;
  if (at + width > bytes.size()) return -1;
  const long value = width == 4 ? read_le32(bytes, at) : read_le16(bytes, at);
  if (value < 0) return -1;  // absent or cancelled
  return value > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(value);
}

bool read_file(const std::string& path, std::vector<uint8_t>* bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  constexpr std::size_t kLimit = 1 << 16;  // entries are a few KB
  bytes->resize(kLimit);
  const std::size_t n = std::fread(bytes->data(), 1, kLimit, file);
  std::fclose(file);
  bytes->resize(n);
  return true;
}

// The directories ncurses searches, in its order.
std::vector<std::string> terminfo_dirs() {
  static const char* const kSystemDirs[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  std::vector<std::string> dirs;
  if (const char* dir = std::getenv("TERMINFO"); dir && *dir) dirs.emplace_back(dir);
  if (const char* home = std::getenv("HOME"); home && *home) dirs.push_back(std::string(home) + "/.terminfo");
  if (const char* list = std::getenv("TERMINFO_DIRS"); list && *list) {
    std::string all(list);
    std::size_t start = 0;
    while (start <= all.size()) {
      const std::size_t end = std::min(all.find(':', start), all.size());
      const std::string dir = all.substr(start, end - start);
      if (dir.empty()) {
        for (const char* d : kSystemDirs) dirs.emplace_back(d);  // an empty entry: the defaults
      } else {
        dirs.push_back(dir);
      }
      start = end + 1;
    }
  }
  for (const char* d : kSystemDirs) dirs.emplace_back(d);
  return dirs;
}

bool contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

bool starts_with(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Without a terminfo entry: the names of terminals known to show colour.
bool colour_by_name(const char* term) {
  static const char* const kColourFamilies[] = {
      "xterm", "tmux", "screen", "rxvt", "linux", "konsole", "gnome", "vte", "alacritty",
      "kitty", "foot", "putty", "cygwin", "ansi", "st-", "wezterm", "iterm", "contour"};
  if (contains(term, "color") || contains(term, "colour")) return true;
  for (const char* family : kColourFamilies) {
    if (starts_with(term, family)) return true;
  }
  return false;
}

bool monochrome_display() {
  static const bool mono = [] {
    const char* term = std::getenv("TERM");
    return terminal_monochrome(term, std::getenv("NO_COLOR"), term ? terminfo_colours(term) : -1);
  }();
  return mono;
}

}  // namespace

int terminfo_colours(const char* term) {
  if (!term || !*term || term[0] == '.' || std::strchr(term, '/')) return -1;
  char hex_dir[3];
  std::snprintf(hex_dir, sizeof hex_dir, "%02x", static_cast<unsigned char>(term[0]));
  std::vector<uint8_t> bytes;
  for (const std::string& dir : terminfo_dirs()) {
    for (const std::string& sub : {std::string(1, term[0]), std::string(hex_dir)}) {
      if (read_file(dir + "/" + sub + "/" + term, &bytes)) return colours_of_entry(bytes);
    }
  }
  return -1;
}

bool terminal_monochrome(const char* term, const char* no_color, int colours) {
  if (no_color && *no_color) return true;
  if (!term || !*term || std::strcmp(term, "dumb") == 0) return true;
  if (colours >= 0) return colours < 8;
  return !colour_by_name(term);
}

uint16_t host_equipment_word() { return monochrome_display() ? kEquipmentMono : kEquipmentColour; }

uint16_t host_video_mode() {
  return static_cast<uint16_t>(kColumns << 8 | (monochrome_display() ? 7 : 3));
}

uint16_t host_bios_columns() { return kColumns; }
