// Reading and writing layout files: the 128-byte header, then the 8-byte
// bindings, with no count and no terminator. The bytes of each record come
// from key_definition.h's codec; opening, replacing and the list are here.
#pragma once

#include "keylayout/key_definition.h"
#include "ui/lists/container/linked_list.h"

// The most bindings read from one layout file; more than the mail client's
// 67 commands could ever use, and little memory.
constexpr long LAYOUT_MAX_BINDINGS = 65536;

// Reads a layout file: the header bytes the file supplies replace those of
// `header` (a short file replaces only its bytes), then every whole 8-byte
// record is inserted into `list` before `before` (appended when null), in
// file order; a shorter tail is ignored. Returns the number of records
// added, or -1 when the file cannot be opened or is no regular file (a FIFO,
// a device, a directory). Stops early, keeping what it added, when the list
// cannot take another record, or after LAYOUT_MAX_BINDINGS records, when
// `cut_short` (if given) is set if more followed.
long layout_read(const char* dos_name, KeyDefinitionFileHeader* header, LinkedList* list, ListNode* before,
                 bool* cut_short = nullptr);

// Writes a layout file: the header, then the record of every node of `list`
// from the first up to, not including, `stop` (all of them when null). The
// new contents replace the file only once all of it has been written; on
// any failure the file of that name is left as it was. False on failure,
// with the errno value of the reason in `*error` when given.
bool layout_write(const char* dos_name, const KeyDefinitionFileHeader& header, const LinkedList* list,
                  const ListNode* stop, int* error = nullptr);
