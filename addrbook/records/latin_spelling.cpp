// ICU's transliteration, made once and only when a word needs it: most books
// never do, and making it reads ICU's rule data.
#include "addrbook/records/latin_spelling.h"

#if CORVANE_HAVE_ICU
#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <cstdio>
#include <memory>

#include "platform/names/cp437.h"
#endif

#if CORVANE_HAVE_ICU

namespace {

std::unique_ptr<icu::Transliterator> make(const std::string& id) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> t(
      icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
  if (U_FAILURE(status)) t.reset();
  return t;
}

// A word of another script: every letter to plain Latin ("Ваня" to "Vana",
// not ISO 9's "Vânâ").
icu::Transliterator* to_plain_latin() {
  static const std::unique_ptr<icu::Transliterator> made = make("Any-Latin; Latin-ASCII");
  return made.get();
}

// A Latin word with a letter the code page lacks: only those letters to
// ASCII ("Łódź" to "Lódz"), "[^<the code page's glyphs>] Latin-ASCII".
icu::Transliterator* to_code_page_latin() {
  static const std::unique_ptr<icu::Transliterator> made = [] {
    std::string id = "Any-Latin; [^";
    for (int b = 1; b < 256; ++b) {
      char escape[16];
      std::snprintf(escape, sizeof escape, "\\U%08X", static_cast<unsigned>(cp437_glyph(static_cast<uint8_t>(b))));
      id += escape;
    }
    id += "] Latin-ASCII";
    return make(id);
  }();
  return made.get();
}

// Whether a letter of the text is of a script other than Latin.
bool has_other_script(const icu::UnicodeString& text) {
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(text.char32At(i), &status);
    if (U_SUCCESS(status) && script != USCRIPT_LATIN && script != USCRIPT_COMMON && script != USCRIPT_INHERITED) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool latin_spelling(std::string_view utf8, std::string* latin) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  icu::Transliterator* t = has_other_script(text) ? to_plain_latin() : to_code_page_latin();
  if (!t) return false;
  t->transliterate(text);
  latin->clear();
  text.toUTF8String(*latin);
  return true;
}

#else

bool latin_spelling(std::string_view, std::string*) { return false; }

#endif
