// The NetWare workstation shell.
#pragma once

#include <cstdint>

// ---- NetWare workstation shell (int 0x21, 0xDC and 0xE3) -----------------
// Function 0xDC: the connection number, 0 when no shell is loaded.
uint8_t host_netware_connection();
// Function 0xE3 with a request buffer (length word first, as the shell takes
// it) and a reply buffer; returns the shell's completion code (0 success).
uint8_t host_netware_call(uint8_t function, const uint8_t* request, uint8_t* reply);
