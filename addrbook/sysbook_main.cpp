// sysbook: the system address book editor.
#include "addrbook/address_book_editor.h"
#include "platform/host.h"

int main(int argc, char** argv) { host_exit(address_book_main(argc, argv)); }
