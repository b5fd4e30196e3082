// sysbook: the system address book editor.
#include "addrbook/address_book_editor.h"
#include "platform/host.h"

int main(int argc, char** argv) {
  // Its windows, boxes and shadows end above row 25: the usual 80 x 24
  // terminal window will do.
  host_set_rows_drawn(24);
  host_exit(address_book_main(argc, argv));
}
