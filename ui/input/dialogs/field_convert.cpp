// Between a field's stored value and its text: the display text, the edit
// text, storing an edited text back, and drawing a text into the field.
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/input/dialogs/field_editor.h"
#include "ui/input/keys/key_case.h"
#include "ui/input/keys/keyboard.h"
#include "ui/screen/text_output.h"
#include "ui/screen/video.h"
#include "ui/screen/window.h"
#include "ui/screen/window_fill.h"

namespace {

// A descriptor's width as the buffers can hold it.
int field_width(const FieldDescriptor* desc) {
  int w = desc->width;
  return w > FIELD_EDIT_BUFFER - 1 ? FIELD_EDIT_BUFFER - 1 : w;
}

int field_type(const FieldDescriptor* desc) { return desc->type & FIELD_TYPE_MASK; }

uint8_t window_fill() { return window_top ? window_top->fill : ' '; }

// The stored string, at most width characters (it need not be terminated
// when it fills its storage).
void copy_stored_text(const FieldDescriptor* desc, const void* value, char* out) {
  const char* s = static_cast<const char*>(value);
  std::size_t n = strnlen(s, static_cast<std::size_t>(field_width(desc)));
  std::memcpy(out, s, n);
  out[n] = 0;
}

int16_t load_int(const void* value) {
  int16_t v;
  std::memcpy(&v, value, sizeof v);
  return v;
}
int32_t load_long(const void* value) {
  int32_t v;
  std::memcpy(&v, value, sizeof v);
  return v;
}
double load_real(const void* value) {
  double v;
  std::memcpy(&v, value, sizeof v);
  return v;
}
uint8_t load_byte(const void* value) { return *static_cast<const uint8_t*>(value); }

// The fields without a number format read the same shown and edited: the
// yes or no letter, the character, the stored text.
void unformatted_text(const FieldDescriptor* desc, const void* value, char* out) {
  switch (field_type(desc)) {
    case FIELD_YES_NO:
      out[0] = static_cast<char>(load_byte(value) ? yes_letter : no_letter);
      out[1] = 0;
      break;
    case FIELD_CHAR:
      out[0] = static_cast<char>(load_byte(value));
      out[1] = 0;
      break;
    default:  // text and file name
      copy_stored_text(desc, value, out);
      break;
  }
}

int real_decimals(const FieldDescriptor* desc) { return desc->decimals ? desc->decimals : 4; }
int decimal_decimals(const FieldDescriptor* desc) { return desc->decimals ? desc->decimals : 2; }

// The standard conversion as a 32-bit long makes it: out-of-range values
// stop at the limits instead of overflowing.
int32_t parse_long(const char* text) {
  long long v = std::strtoll(text, nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// The text field_format shows, at most width characters.
void display_text(const FieldDescriptor* desc, const void* value, char* out) {
  const int w = field_width(desc);
  const std::size_t size = static_cast<std::size_t>(w) + 1;
  const bool left = desc->flags & FIELD_LEFT_ALIGN;
  out[0] = 0;
  switch (field_type(desc)) {
    case FIELD_INT: {
      int16_t v = load_int(value);
      if ((desc->flags & FIELD_BLANK_ZERO) && v == 0) break;
      if (left) std::snprintf(out, size, "%-d", v);
      else std::snprintf(out, size, "%*d", w, v);
      break;
    }
    case FIELD_LONG: {
      int32_t v = load_long(value);
      if ((desc->flags & FIELD_BLANK_ZERO) && v == 0) break;
      if (left) std::snprintf(out, size, "%-" PRId32, v);
      else std::snprintf(out, size, "%*" PRId32, w, v);
      break;
    }
    case FIELD_REAL:
      if (left) std::snprintf(out, size, "%-1.*f", real_decimals(desc), load_real(value));
      else std::snprintf(out, size, "%*.*f", w, real_decimals(desc), load_real(value));
      break;
    case FIELD_DECIMAL: {
      char format[16];
      if (left) std::snprintf(format, sizeof format, "%%-1.%df", decimal_decimals(desc));
      else std::snprintf(format, sizeof format, "%%%d.%df", w, decimal_decimals(desc));
      decimal_to_text(out, format, value);
      out[w] = 0;
      break;
    }
    default:
      unformatted_text(desc, value, out);
      break;
  }
}

}  // namespace

uint8_t field_attr(const FieldDescriptor* desc, int active) {
  uint8_t a = active ? desc->attr_active : desc->attr_inactive;
  return a ? a : static_cast<uint8_t>(attr_bright);
}

void field_show(const FieldDescriptor* desc, int active, int from, const char* text) {
  const uint8_t attr = field_attr(desc, active);
  const int w = field_width(desc);
  const int len = static_cast<int>(std::strlen(text));
  if (desc->flags & FIELD_HIDDEN) {
    window_fill_char(desc->col + 1, desc->row, w, window_fill(), attr);
    window_fill_char(desc->col + 1, desc->row, len < w ? len : w, FIELD_MASK_CHAR, attr);
    return;
  }
  if (from <= 3) {
    window_fill_char(desc->col + 1, desc->row, w, window_fill(), attr);
    window_put_text_clip(desc->col + 1, desc->row, attr, text, w);
    return;
  }
  // Only the end of the field from two characters before the cursor.
  const int cells = w - from + 2;
  if (cells <= 0) return;
  window_fill_char(desc->col + from - 1, desc->row, cells, window_fill(), attr);
  if (from - 2 <= len) window_put_text_clip(desc->col + from - 1, desc->row, attr, text + from - 2, cells);
}

void field_format(const FieldDescriptor* desc, const void* value) {
  char text[FIELD_EDIT_BUFFER];
  display_text(desc, value, text);
  field_show(desc, 0, 0, text);
}

char* field_text(const FieldDescriptor* desc, const void* value, char* out) {
  static char own[FIELD_EDIT_BUFFER];
  if (!out) out = own;
  const std::size_t size = FIELD_EDIT_BUFFER;
  out[0] = 0;
  switch (field_type(desc)) {
    case FIELD_INT:
      std::snprintf(out, size, "%-d", load_int(value));
      if ((desc->flags & FIELD_BLANK_ZERO) && out[0] == '0') out[0] = 0;
      break;
    case FIELD_LONG:
      std::snprintf(out, size, "%-" PRId32, load_long(value));
      if ((desc->flags & FIELD_BLANK_ZERO) && out[0] == '0') out[0] = 0;
      break;
    case FIELD_REAL:
      std::snprintf(out, size, "%1.*f", real_decimals(desc), load_real(value));
      break;
    case FIELD_DECIMAL: {
      char format[16];
      std::snprintf(format, sizeof format, "%%1.%df", decimal_decimals(desc));
      decimal_to_text(out, format, value);
      out[size - 1] = 0;
      break;
    }
    default:
      unformatted_text(desc, value, out);
      break;
  }
  field_show(desc, 0, 0, out);
  return out;
}

void field_store(const FieldDescriptor* desc, void* value, const char* text) {
  const int type = field_type(desc);
  const int w = field_width(desc);
  if (text[0] == 0 && (type == FIELD_INT || type == FIELD_LONG || type == FIELD_DECIMAL)) text = "0";
  switch (type) {
    case FIELD_INT: {
      // The low 16 bits, as a 16-bit store of the long keeps them.
      auto v = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(parse_long(text)) & 0xFFFF));
      std::memcpy(value, &v, sizeof v);
      break;
    }
    case FIELD_LONG: {
      int32_t v = parse_long(text);
      std::memcpy(value, &v, sizeof v);
      break;
    }
    case FIELD_REAL: {
      double v = std::strtod(text, nullptr);
      std::memcpy(value, &v, sizeof v);
      break;
    }
    case FIELD_DECIMAL: {
      char scratch[FIELD_EDIT_BUFFER] = {};
      text_to_decimal(text, value);
      decimal_to_text(scratch, "%1.2f", value);
      scratch[sizeof scratch - 1] = 0;
      text_to_decimal(scratch, value);
      break;
    }
    case FIELD_YES_NO:
      *static_cast<uint8_t*>(value) = static_cast<unsigned char>(text[0]) == yes_letter ? 1 : 0;
      break;
    case FIELD_CHAR:
      *static_cast<uint8_t*>(value) = static_cast<uint8_t>(text[0]);
      break;
    default: {
      char folded[FIELD_EDIT_BUFFER];
      if (type == FIELD_FILE_NAME) {
        std::snprintf(folded, sizeof folded, "%s", text);
        text = text_upcase(folded);
      }
      // At most width characters, the rest of the width zeroed; the byte at
      // position width is the caller's terminator and stays untouched.
      char* out = static_cast<char*>(value);
      std::size_t n = strnlen(text, static_cast<std::size_t>(w));
      std::memcpy(out, text, n);
      std::memset(out + n, 0, static_cast<std::size_t>(w) - n);
      break;
    }
  }
  window_fill_char(desc->col, desc->row, 1, ' ', attr_normal);
  window_fill_char(desc->col + w + 1, desc->row, 1, ' ', attr_normal);
  window_fill_char(desc->col + 1, desc->row, w, window_fill(), field_attr(desc, 0));
  field_format(desc, value);
}

void decimal_to_text(char*, const char*, const void*) {}
void text_to_decimal(const char*, void*) {}
