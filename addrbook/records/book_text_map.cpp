// Code page 437 <-> UTF-8 for the exchange formats, over the glyph table of
// platform/cp437.
#include "addrbook/records/book_text_map.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/cp437.h"
#include "platform/locale_text.h"

namespace {

// The byte whose glyph is `code_point`, the control range's symbols
// included; -1 when the code page has none. The search runs over an index
// sorted by character, built once from platform/cp437's glyphs; characters
// typed for a glyph (Greek beta for the sharp s) are cp437_from_unicode's.
int byte_of(uint32_t code_point) {
  // A glyph's character first, since the index is sorted and searched by it, and the byte to give
  // back.
  struct Glyph {
    uint32_t code_point;
    uint8_t byte;
  };
  // A static local is initialized on the first call and shared by later ones, so the sort is paid
  // for once.
  static const std::array<Glyph, 255> index = [] {
    std::array<Glyph, 255> glyphs{};
    // Byte 0 is left out because it ends a field's text and so can't stand for a character. That
    // leaves 255 bytes, with byte b at place b - 1 until the sort.
    for (int b = 1; b < 256; ++b) glyphs[b - 1] = {cp437_glyph(static_cast<uint8_t>(b)), static_cast<uint8_t>(b)};
    std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& x, const Glyph& y) { return x.code_point < y.code_point; });
    return glyphs;
  }();
  const auto found = std::lower_bound(index.begin(), index.end(), code_point,
                                      [](const Glyph& g, uint32_t c) { return g.code_point < c; });
  if (found != index.end() && found->code_point == code_point) return found->byte;
  // Reached when no glyph matches exactly. The caller takes a negative result to mean that the
  // character has no byte.
  return cp437_from_unicode(code_point);
}

bool is_combining_mark(uint32_t c) {
  return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// The change is counted even when `to` is null, so a caller can learn of changes without printing
// them. A null report neither counts nor prints.
void tell(BookTextReport* report, long line, const char* what, const std::string& message) {
  if (!report) return;
  ++report->changes;
  if (report->to) std::fprintf(report->to, "booklift: %s: line %ld: %s: %s\n", report->source, line, what, message.c_str());
}

// Four bytes hold the longest UTF-8 sequence; the string takes its length from what utf8_encode
// returns, as the buffer has no NUL.
std::string utf8_of(uint32_t code_point) {
  char buffer[4];
  return std::string(buffer, utf8_encode(code_point, buffer));
}

}  // namespace

// `*at` must be below text.size(), as the lead byte is read without a check. Every path moves
// `*at` forward, which is what lets a caller's loop end.
long utf8_decode_next(std::string_view text, std::size_t* at) {
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(*at);
  std::size_t length;
  uint32_t value;
  uint32_t least;
  if (lead < 0x80) {
    ++*at;
    // C0 and C1 are excluded because they could begin only overlong forms of ASCII. `least` is the
    // smallest value that needs the chosen length, and is compared once the value is complete.
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    ++*at;
    return -1;
  }
  // The sequence would run past the end. One byte is skipped rather than the rest, so that the
  // bytes after it are tried on their own.
  if (*at + length > text.size()) {
    ++*at;
    return -1;
  }
  // Each following byte adds six bits. For E2 82 AC the value goes from 2 to 0x82 and then to
  // 0x20AC, the euro sign.
  for (std::size_t i = 1; i < length; ++i) {
    const uint8_t next = byte(*at + i);
    if ((next & 0xC0) != 0x80) {
      ++*at;
      return -1;
    }
    value = (value << 6) | (next & 0x3F);
  }
  // Refuses overlong forms (E0 80 80 gives 0, below 0x800), values past the end of Unicode, and
  // the surrogates, which UTF-8 may not carry.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++*at;
    return -1;
  }
  *at += length;
  return static_cast<long>(value);
}

void book_text_to_utf8(const uint8_t* field, std::size_t width, std::string* out) {
  // Built in a local buffer and appended once: this runs for every field of
  // every entry of an export.
  char text[4 * 64];
  std::size_t length = 0;
  for (std::size_t i = 0; i < width && field[i] != 0; ++i) {
    // Room for the longest sequence is kept before each byte, so the write below can't pass the
    // end. A 60-byte field needs at most 240 of the 256 bytes; wider ones are appended in parts.
    if (length + 4 > sizeof text) {
      out->append(text, length);
      length = 0;
    }
    const uint8_t b = field[i];
    if (b >= 0x20 && b < 0x7F) {
      text[length++] = static_cast<char>(b);
    } else {
      length += utf8_encode(cp437_glyph(b), text + length);
    }
  }
  out->append(text, length);
}

void book_text_from_utf8(std::string_view utf8, uint8_t* field, std::size_t width, const char* what,
                         long line, BookTextReport* report) {
  for (std::size_t i = 0; i < width; ++i) field[i] = 0;
  std::size_t length = 0;  // bytes the text takes in the code page, kept or not
  // Counts bytes that no longer fit as well, so that the message about a cut can give the full
  // length.
  const auto put = [&](char byte) {
    if (length < width) field[length] = static_cast<uint8_t>(byte);
    ++length;
  };
  const auto printable_ascii = [&](std::size_t i) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    return b >= 0x20 && b < 0x7F;
  };
  std::size_t at = 0;
  while (at < utf8.size()) {
    // The common case, a run of printable ASCII, is copied at once.
    std::size_t end = at;
    while (end < utf8.size() && printable_ascii(end)) ++end;
    // The copy stops at the field's end while the count goes on. With width 12, ten bytes placed
    // and a run of 5, two are copied and the length becomes 15.
    if (end > at) {
      if (length < width) std::memcpy(field + length, utf8.data() + at, std::min(end - at, width - length));
      length += end - at;
      at = end;
      continue;
    }
    const long decoded = utf8_decode_next(utf8, &at);
    if (decoded < 0) {
      tell(report, line, what, "a byte that is not UTF-8 written as \"?\"");
      put('?');
      continue;
    }
    const auto c = static_cast<uint32_t>(decoded);
    // Line breaks and controls are caught before the glyph lookup. Each character becomes its own
    // space, so a CR and LF pair gives two spaces and two messages.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029) {
      tell(report, line, what, c == '\n' || c == '\r' ? "a line break written as a space"
                                                      : "a control character written as a space");
      put(' ');
      continue;
    }
    const int byte = byte_of(c);
    if (byte >= 0) {
      put(static_cast<char>(byte));
      continue;
    }
    // Looked at after byte_of, so a mark is dropped only when no byte was found for it. An "e"
    // followed by U+0301 is stored as a plain "e".
    if (is_combining_mark(c)) {
      tell(report, line, what, "a combining mark left out");
      continue;
    }
    // A spelling may be several characters long, and each of them takes a byte of the field.
    std::string spelled = ascii_spelling(c);
    if (spelled.empty()) spelled = "?";
    tell(report, line, what, "\"" + utf8_of(c) + "\" written as \"" + spelled + "\"");
    for (char s : spelled) put(s);
  }
  // A text that fills the field exactly is not cut and not told; it is stored without a NUL.
  if (length > width) {
    tell(report, line, what, "cut to " + std::to_string(width) + " bytes (it had " + std::to_string(length) + ")");
  }
}
