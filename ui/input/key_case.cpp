// Upper case for keys and texts, with the accented letters of code page 437
// (the table lives in the host layer, which folds file names the same way).
#include "platform/host.h"
#include "ui/input/keyboard.h"

int key_upcase(int key) {
  if (key < 0 || key >= 256) return key;  // keys without a character byte
  return host_upcase(static_cast<uint8_t>(key));
}

char* text_upcase(char* text) {
  for (char* p = text; *p != '\0'; ++p) {
    *p = static_cast<char>(key_upcase(static_cast<unsigned char>(*p)));
  }
  return text;
}
