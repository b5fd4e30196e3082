// The texts sysbook shows: those it shares with the mail client's message
// table, and its own.
#include "addrbook/address_book_editor.h"

// Shared with the mail client.
const char text_book_title[] = " Address Book ";
const char text_please_wait[] = "Please wait";
// Each \1 switches between the normal and the bright attribute and is not shown itself, so ^S and
// ^E stand out.
const char text_book_help[] = "\1^S\1: Search for entry; \1^E\1: Edit entry";
// 13 bars, 15 characters of text and 13 bars make 41, the width of book_browser: longer words need
// fewer bars.
const char text_add_new_row[] =
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    " Add New Entry "
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD";
const char text_delete_one[] = "Delete this address entry?";
const char text_delete_marked[] = "Delete marked address entries?";
const char text_press_y_or_n[] = "Please press \1Y\1 or \1N\1";
const char text_write_error[] = "Error writing user address file!";
const char text_form_title[] = " Editing Address Book Entry ";
// The three labels are padded to nine characters so that their colons line up.
const char text_form_index[] = "Index   :";
const char text_form_name[] = "Name    :";
const char text_form_address[] = "Address :";
const char text_search_title[] = " Address Search ";
const char text_search_for[] = "Search for: ";

// The editor's own.
const char text_long_name_title[] = " Enter long name for book ";
const char text_long_name_help[] = "<F3> to change long name";
const char text_usage_title[] = "Corvane Mail v2.1, System Address Book Editor\n";
const char text_usage_notice[] = "Edition for Linux terminals; the keys are those of the PC.\n";
const char text_usage[] =
    "\n   Usage:\n      sysbook <addressbook>\n      <addressbook> must have the extension .QAD\n\n";
const char text_no_memory_load[] = "Not enough memory for the whole address book!";
const char text_no_memory_add[] = "Not enough memory to add this entry!";
// Holds because book_incomplete is set along with this box, and book_finish then returns before it
// writes anything.
const char text_not_saved[] = "Changes to this book will not be saved.";
const char text_read_error[] = "The address book could not be read to its end!";
// Put directly in front of the system's error text, hence the space at the end.
const char text_unreachable[] = "The server cannot be reached: ";
const char text_no_copy[] = "No copy of your version could be written either.";
// Esc works again because book_keep_copy returns SYSBOOK_KEEP_EDITING after this box, which sends
// edit_book back into the list.
const char text_no_copy_hint[] = "Free some space and press Esc again, or Alt-X to quit.";
