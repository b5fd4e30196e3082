// Upper case for keys and texts, with the accented letters of code page 437.
#include "ui/input/keys/key_case.h"

#include "platform/host.h"

int key_upcase(int key) {
  // Extended keys (256 and above) have no case.
  if (key < 0 || key > 0xFF) return key;
  return host_char_upcase(static_cast<uint8_t>(key));
}

char* text_upcase(char* text) {
  for (char* p = text; *p != '\0'; ++p) {
    *p = static_cast<char>(key_upcase(static_cast<unsigned char>(*p)));
  }
  return text;
}
