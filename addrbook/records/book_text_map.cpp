// Code page 437 <-> UTF-8 for the exchange formats, over the glyph table of
// platform/cp437.
#include "addrbook/records/book_text_map.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "addrbook/records/latin_spelling.h"
#include "platform/names/cp437.h"
#include "platform/names/locale_text.h"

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

void tell(BookTextReport* report, long line, const char* what, const std::string& message) {
  if (!report) return;
  ++report->changes;
  if (report->to)
    std::fprintf(report->to, "booklift: %s: line %ld: %s: %s\n", report->source, line, what, message.c_str());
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

namespace {

// A text on its way into a field: what is kept, and what changed.
struct FieldOut {
  uint8_t* field;
  std::size_t width;
  std::size_t length = 0;    // bytes the text takes in the code page, kept or not
  bool substituted = false;  // a character written otherwise or left out
  bool line_break = false;
  bool control = false;

  void put(char byte) {
    if (length < width) field[length] = static_cast<uint8_t>(byte);
    ++length;
  }
  // Takes back what was put from `at` on.
  void rewind(std::size_t at) {
    for (std::size_t i = at; i < std::min(length, width); ++i) field[i] = 0;
    length = at;
  }
};

// How many bytes from `from` on are printable ASCII: sixteen at a time where
// the machine has SSE2, since every value of an import passes here.
std::size_t printable_ascii_run(std::string_view text, std::size_t from) {
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i below = _mm_set1_epi8(0x1F);
  const __m128i above = _mm_set1_epi8(0x7F);
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    // Signed: the upper half is negative, so below 0x20 too.
    const __m128i ok = _mm_and_si128(_mm_cmpgt_epi8(bytes, below), _mm_cmplt_epi8(bytes, above));
    const int mask = _mm_movemask_epi8(ok);
    if (mask != 0xFFFF) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(~mask))) - from;
  }
#endif
  while (i < text.size() && static_cast<uint8_t>(text[i] - 0x20) < 0x5F) ++i;
  return i - from;
}

bool ends_word(uint8_t b) { return b == ' ' || b < 0x20 || b == 0x7F; }

void map_text(std::string_view utf8, FieldOut* out, bool latin_words) {
  std::size_t word_at = 0;      // where the word being read begins
  std::size_t word_length = 0;  // and what had been put before it
  bool word_spelled = false;    // that word was spelled in Latin letters already
  std::size_t at = 0;
  while (at < utf8.size()) {
    // The common case, a run of printable ASCII, is copied at once.
    const std::size_t end = at + printable_ascii_run(utf8, at);
    if (end > at) {
      if (out->length < out->width) {
        std::memcpy(out->field + out->length, utf8.data() + at, std::min(end - at, out->width - out->length));
      }
      // Where the last word of the run begins matters only when more than
      // ASCII follows.
      if (latin_words && end < utf8.size()) {
        if (const void* space = memrchr(utf8.data() + at, ' ', end - at)) {
          const std::size_t next = static_cast<std::size_t>(static_cast<const char*>(space) - utf8.data()) + 1;
          word_at = next;
          word_length = out->length + (next - at);
          word_spelled = false;
        }
      }
      out->length += end - at;
      at = end;
      continue;
    }
    const std::size_t here = at;
    const long decoded = utf8_decode_next(utf8, &at);
    if (decoded < 0) {
      out->substituted = true;
      out->put('?');
      continue;
    }
    const auto c = static_cast<uint32_t>(decoded);
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029) {
      (c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029 ? out->line_break : out->control) = true;
      out->put(' ');
      word_at = at;
      word_length = out->length;
      word_spelled = false;
      continue;
    }
    const int byte = byte_of(c);
    if (byte >= 0) {
      out->put(static_cast<char>(byte));
      continue;
    }
    if (is_combining_mark(c)) {
      out->substituted = true;
      continue;
    }
    out->substituted = true;
    // A word with a letter the code page lacks is spelled in Latin letters
    // as a whole, so that no word comes out half in one script.
    if (latin_words && !word_spelled) {
      std::size_t word_end = here;
      while (word_end < utf8.size() && !ends_word(static_cast<uint8_t>(utf8[word_end]))) ++word_end;
      std::string latin;
      if (latin_spelling(utf8.substr(word_at, word_end - word_at), &latin)) {
        out->rewind(word_length);
        map_text(latin, out, false);
        word_spelled = true;
        at = word_end;
        continue;
      }
      latin_words = false;  // not built with ICU: the characters are spelled one by one
    }
    std::string spelled = ascii_spelling(c);
    if (spelled.empty()) spelled = "?";
    for (char s : spelled) out->put(s);
  }
}

// The text as the notices show it: control characters as spaces, bytes
// that are not UTF-8 as U+FFFD.
std::string shown_text(std::string_view utf8) {
  std::string shown;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::size_t from = at;
    const long c = utf8_decode_next(utf8, &at);
    if (c < 0) {
      shown += "\xEF\xBF\xBD";
    } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029) {
      shown += ' ';
    } else {
      shown.append(utf8, from, at - from);
    }
  }
  return shown;
}

}  // namespace

std::size_t book_text_from_utf8(std::string_view utf8, uint8_t* field, std::size_t width, const char* what, long line,
                                BookTextReport* report, bool latin_words) {
  for (std::size_t i = 0; i < width; ++i) field[i] = 0;
  // Most values of most books are printable ASCII, which is copied at once.
  if (printable_ascii_run(utf8, 0) == utf8.size()) {
    std::memcpy(field, utf8.data(), std::min(utf8.size(), width));
    if (utf8.size() > width) {
      tell(report, line, what,
           "cut to " + std::to_string(width) + " bytes (it had " + std::to_string(utf8.size()) + ")");
    }
    return utf8.size();
  }
  FieldOut out{field, width};
  map_text(utf8, &out, latin_words);
  // One notice a kind of change, never one a character.
  if (out.line_break) tell(report, line, what, "a line break written as a space");
  if (out.control) tell(report, line, what, "a control character written as a space");
  if (out.substituted) {
    std::string stored;
    book_text_to_utf8(field, std::min(out.length, width), &stored);
    tell(report, line, what, "\"" + shown_text(utf8) + "\" written as \"" + stored + "\"");
  }
  if (out.length > width) {
    tell(report, line, what, "cut to " + std::to_string(width) + " bytes (it had " + std::to_string(out.length) + ")");
  }
  return out.length;
}
