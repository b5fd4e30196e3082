// The host layer: the services the library expects of a PC BIOS and of DOS.
//
// Everything above platform/ reaches the machine only through these functions.
// Two faces implement the face-specific part: platform/terminal/ (a Linux
// terminal, for the real programs) and platform/headless/ (in memory, for the
// tests); platform/plain/ is the environment of a program without a face
// (booklift). The face is chosen at link time.
//
// This header is all of them, for the UI library and the programs; a library
// that needs only some of the services (the address book records: files and
// the process) includes their group headers instead.
#pragma once

#include "platform/bios/host_keyboard.h"
#include "platform/bios/host_speaker.h"
#include "platform/bios/host_timer.h"
#include "platform/bios/host_video.h"
#include "platform/files/host_file_access.h"
#include "platform/files/host_replace.h"
#include "platform/files/host_sharing.h"
#include "platform/names/host_dos_files.h"
#include "platform/names/host_letter_case.h"
#include "platform/netware/host_netware.h"
#include "platform/process/host_process.h"
