// Chordix, the keyboard layout editor. It takes no arguments.
#include "keylayout/keyboard_editor.h"
#include "platform/host.h"

int main() { host_exit(keyboard_editor_main()); }
