// The temporary files of the replacements still open, for the signal
// handlers that must not leave them behind (host_temp_files_remove).
#pragma once

#include <string>

// Notes the host path of a temporary file; the slot, or -1 when all slots
// are taken (the file is then only removed by its owner or the next save).
int temp_file_note(const char* path);
// Forgets the slot (the file was renamed into place or removed).
void temp_file_forget(int slot);

// The start of every temporary name for the target at host path `target`:
// hidden (".~"), then a short hash of the target's name, so that a name of
// any allowed length still leaves room and a leftover can be told apart
// from those of other files in the same directory.
std::string temp_file_prefix(const std::string& target);
