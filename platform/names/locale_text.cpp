// iconv between UTF-8 and the locale's character set, and its transliteration.
#include "platform/names/locale_text.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <strings.h>

#include "platform/names/cp437.h"

namespace {

// Converts all of `in` with `cd`; an input byte that cannot be converted is
// written as '?' and skipped.
std::string convert(iconv_t cd, std::string_view in) {
  std::string out;
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  char buffer[1024];
  while (src_left > 0) {
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    const std::size_t done = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (done != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: an undecodable or cut-off sequence.
    out += '?';
    ++src;
    --src_left;
  }
  char* dst = buffer;
  std::size_t dst_left = sizeof buffer;
  iconv(cd, nullptr, nullptr, &dst, &dst_left);
  out.append(buffer, static_cast<std::size_t>(dst - buffer));
  return out;
}

const char* codeset() { return nl_langinfo(CODESET); }

}  // namespace

bool locale_is_utf8() {
  const char* set = codeset();
  return set && (std::strcmp(set, "UTF-8") == 0 || strcasecmp(set, "utf8") == 0);
}

std::string locale_from_utf8(std::string_view utf8) {
  if (locale_is_utf8()) return std::string(utf8);
  static const iconv_t cd = iconv_open((std::string(codeset()) + "//TRANSLIT").c_str(), "UTF-8");
  return convert(cd, utf8);
}

std::string locale_to_utf8(std::string_view text) {
  if (locale_is_utf8()) return std::string(text);
  static const iconv_t cd = iconv_open("UTF-8", codeset());
  return convert(cd, text);
}

std::string ascii_spelling(uint32_t code_point) {
  // glibc's transliterations come from the locale: the C locale knows few of
  // them, so they are asked of C.UTF-8 where it exists.
  static const locale_t utf8_locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  static const iconv_t cd = [] {
    const locale_t old = utf8_locale ? uselocale(utf8_locale) : static_cast<locale_t>(nullptr);
    const iconv_t d = iconv_open("ASCII//TRANSLIT", "UTF-8");
    if (old) uselocale(old);
    return d;
  }();
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  char utf8[4];
  const std::size_t n = utf8_encode(code_point, utf8);
  if (n == 0) return {};
  const locale_t old = utf8_locale ? uselocale(utf8_locale) : static_cast<locale_t>(nullptr);
  std::string spelled = convert(cd, std::string_view(utf8, n));
  if (old) uselocale(old);
  if (spelled.empty() || spelled.find('?') != std::string::npos) return {};
  return spelled;
}

CharsetDecoder::~CharsetDecoder() {
  if (cd_) iconv_close(static_cast<iconv_t>(cd_));
}

bool CharsetDecoder::open(const char* charset) {
  if (cd_) iconv_close(static_cast<iconv_t>(cd_));
  cd_ = nullptr;
  carry_.clear();
  const iconv_t cd = iconv_open("UTF-8", charset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  cd_ = cd;
  // An undecodable unit is skipped whole, so UTF-16 stays in step.
  unit_ = strncasecmp(charset, "UTF-16", 6) == 0 ? 2 : strncasecmp(charset, "UTF-32", 6) == 0 ? 4 : 1;
  return true;
}

bool CharsetDecoder::is_open() const { return cd_ != nullptr; }

void CharsetDecoder::decode(std::string_view piece, bool last, std::string* out) {
  if (!cd_) return;
  const auto cd = static_cast<iconv_t>(cd_);
  std::string joined;
  if (!carry_.empty()) {
    joined = carry_;
    joined.append(piece);
    carry_.clear();
    piece = joined;
  }
  char* src = const_cast<char*>(piece.data());
  std::size_t src_left = piece.size();
  char buffer[4096];
  while (src_left > 0) {
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    const std::size_t done = iconv(cd, &src, &src_left, &dst, &dst_left);
    out->append(buffer, static_cast<std::size_t>(dst - buffer));
    if (done != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    if (errno == EINVAL && !last) {
      carry_.assign(src, src_left);  // the rest of the sequence comes with the next piece
      return;
    }
    *out += "\xEF\xBF\xBD";
    const std::size_t skip = std::min(unit_, src_left);
    src += skip;
    src_left -= skip;
  }
  if (last) {
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &dst_left);
    out->append(buffer, static_cast<std::size_t>(dst - buffer));
  }
}

bool charset_to_utf8(const char* charset, std::string_view text, std::string* out) {
  CharsetDecoder decoder;
  if (!decoder.open(charset)) return false;
  std::string utf8;
  decoder.decode(text, true, &utf8);
  out->swap(utf8);
  return true;
}
