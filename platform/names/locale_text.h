// Text between UTF-8 and the character set of the user's locale (LC_CTYPE,
// as the program set it with setlocale), and plain ASCII spellings of
// characters, through the C library's iconv.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// True when the locale's character set is UTF-8.
[[nodiscard]] bool locale_is_utf8();

// UTF-8 text in the locale's character set: a character it lacks is spelled
// in ASCII where iconv knows a spelling, otherwise '?'.
std::string locale_from_utf8(std::string_view utf8);

// Text in the locale's character set as UTF-8; a byte that does not decode
// becomes '?'.
std::string locale_to_utf8(std::string_view text);

// A close ASCII spelling of a character ("L" for U+0141, "EUR" for U+20AC);
// empty when there is none.
std::string ascii_spelling(uint32_t code_point);

// Text in a named character set (as iconv names it: "WINDOWS-1252",
// "UTF-16LE", "ISO-8859-1") turned into UTF-8 piece by piece, for files that
// other programs wrote in their own character set. A sequence cut at the end
// of a piece waits for the next one; a byte that does not decode becomes
// U+FFFD.
class CharsetDecoder {
 public:
  CharsetDecoder() = default;
  ~CharsetDecoder();
  CharsetDecoder(const CharsetDecoder&) = delete;
  CharsetDecoder& operator=(const CharsetDecoder&) = delete;

  // False when iconv does not know the character set.
  [[nodiscard]] bool open(const char* charset);
  [[nodiscard]] bool is_open() const;
  // Appends the UTF-8 of `piece` to *out; `last` says that no piece follows,
  // so a cut-off sequence at its end is undecodable.
  void decode(std::string_view piece, bool last, std::string* out);

 private:
  void* cd_ = nullptr;
  std::size_t unit_ = 1;  // bytes of the character set's code unit
  std::string carry_;
};

// The whole of `text`, in `charset`, as UTF-8; false (and *out untouched)
// when iconv does not know the character set.
[[nodiscard]] bool charset_to_utf8(const char* charset, std::string_view text, std::string* out);
