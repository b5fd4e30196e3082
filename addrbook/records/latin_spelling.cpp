// ICU's transliteration, made once and only when a word needs it: most books
// never do, and making it reads ICU's rule data.
#include "addrbook/records/latin_spelling.h"

#if CORVANE_HAVE_ICU
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <memory>

#include "platform/cp437.h"
#endif

#if CORVANE_HAVE_ICU

namespace {

// "Any-Latin; [^<the code page's glyphs>] Latin-ASCII": every script to
// Latin letters, then only the characters the code page lacks to ASCII.
icu::Transliterator* transliterator() {
  static const std::unique_ptr<icu::Transliterator> made = [] {
    std::string id = "Any-Latin; [^";
    for (int b = 1; b < 256; ++b) {
      char escape[16];
      std::snprintf(escape, sizeof escape, "\\U%08X", static_cast<unsigned>(cp437_glyph(static_cast<uint8_t>(b))));
      id += escape;
    }
    id += "] Latin-ASCII";
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(
        icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
    if (U_FAILURE(status)) t.reset();
    return t;
  }();
  return made.get();
}

}  // namespace

bool latin_spelling(std::string_view utf8, std::string* latin) {
  icu::Transliterator* t = transliterator();
  if (!t) return false;
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  t->transliterate(text);
  latin->clear();
  text.toUTF8String(*latin);
  return true;
}

#else

bool latin_spelling(std::string_view, std::string*) { return false; }

#endif
