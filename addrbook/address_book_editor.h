// sysbook, the system address book editor: one book file shown as a list of
// entries, edited through forms, searched by wildcard pattern, written back
// when the user leaves and something changed.
#pragma once

#include <cstdint>

#include "addrbook/entries/entry_lookup.h"
#include "addrbook/records/book_records.h"
#include "ui/input/dialogs/field_editor.h"
#include "ui/input/keys/key_codes.h"
#include "ui/lists/browser/list_browser.h"
#include "ui/lists/container/linked_list.h"
#include "ui/screen/window.h"

// ---- The book held for the run -------------------------------------------
// Its first node is the add-new entry (all zero), never saved or deleted.
extern LinkedList address_book;
extern AddressBookHeader book_header;
// Set by an accepted entry form or long name.
extern bool book_changed;
// The list's count right after loading, add-new entry included.
extern int32_t book_loaded_count;
// Set when an entry could not be held in memory (while loading or adding):
// saving would drop it from the file, so the book is never written over.
extern uint16_t book_incomplete;
// The file being edited, for the stop request (null outside edit_book).
extern const char* book_file_name;
// Puts the header, the counts, the flags and the name above back to how the
// program starts (for tests; the list itself is list_init's and list_clear's).
void book_state_reset();

// ---- Windows, fields and the browser --------------------------------------
extern WindowTemplate book_list_window;
extern WindowTemplate entry_form_window;
extern WindowTemplate search_window;
extern WindowTemplate long_name_window;
extern WindowTemplate book_help_window;
extern WindowTemplate sort_wait_window;  // "Please wait" over the list
extern FieldDescriptor long_name_field;
extern FieldDescriptor entry_form_fields[3];  // Index, Name, Address
extern FieldDescriptor search_field;
extern ListBrowser book_browser;

// ---- Texts -----------------------------------------------------------------
extern const char text_book_title[];
extern const char text_please_wait[];
extern const char text_book_help[];
extern const char text_add_new_row[];
extern const char text_delete_one[];
extern const char text_delete_marked[];
extern const char text_press_y_or_n[];
extern const char text_write_error[];
extern const char text_form_title[];
extern const char text_form_index[];
extern const char text_form_name[];
extern const char text_form_address[];
extern const char text_search_title[];
extern const char text_search_for[];
extern const char text_long_name_title[];
extern const char text_long_name_help[];
extern const char text_usage_title[];
extern const char text_usage_notice[];
extern const char text_usage[];
extern const char text_no_memory_load[];
extern const char text_no_memory_add[];
extern const char text_not_saved[];
extern const char text_read_error[];
extern const char text_unreachable[];
extern const char text_no_copy[];
extern const char text_no_copy_hint[];

// ---- Exit statuses -----------------------------------------------------------
constexpr int SYSBOOK_OK = 0;
constexpr int SYSBOOK_UNREADABLE = 1;   // the book exists but could not be read
constexpr int SYSBOOK_USAGE = 2;        // no file name given
constexpr int SYSBOOK_NOT_WRITTEN = 3;  // a change could not be written to the file
// book_finish's answer when neither the book nor a copy could be written:
// the user goes back to the list (never an exit status).
constexpr int SYSBOOK_KEEP_EDITING = -1;

// ---- Operations ------------------------------------------------------------
// Checks the arguments, starts the screen, edits the book; the exit status.
int address_book_main(int argc, char** argv);
// The window templates' colours for the display (monochrome or colour).
void colour_setup();
// Load, show, browse, save; the exit status.
int edit_book(const char* file_name);

// Before the book is locked or read: settles the journal of an interrupted
// save in place (host_journal_recover), saying on standard error what it
// did. SYSBOOK_UNREADABLE when the book is torn and cannot be put back now
// (it is held, or may not be written), so that it is never shown; else 0.
int book_settle_journal(const char* file_name);
// Before the screen starts: opens the book once for book_load. 0 when it is
// open, or when no such file exists (a new book); otherwise (no permission,
// a directory, no descriptors left, ...) a message naming the file and the
// reason goes to standard error and the result is SYSBOOK_UNREADABLE.
int book_open(const char* file_name);
// Reads the book into `list` (after its add-new entry) and book_header, in
// large blocks, from the file book_open opened (or opens it now). A missing
// file gives an empty book. An entry that cannot be held, or a read error,
// is reported in a message box and sets book_incomplete; a file that cannot
// be opened sets book_incomplete too.
void book_load(LinkedList* list, const char* file_name);
// The box that says an entry could not be held and the book will not be
// saved; `what` is its first line.
void book_not_held_box(const char* what);
// Why a save failed: the errno value, and whether the book's server could
// not be reached (at the check before the save or at the opening).
struct BookSaveFailure {
  int error = 0;
  bool unreachable = false;
};
// Replaces the file with the header and every entry after the add-new
// entry (HostReplace); the old file stays as it was when anything fails, and
// save_error_box is shown unless `quiet`. True when the file was written;
// otherwise `failure` (when given) says why.
bool book_save(LinkedList* list, const char* file_name, bool quiet = false, BookSaveFailure* failure = nullptr);
// The write-error box; with a file name, the name and the system's reason
// for `error` (an errno value) below the message, or that the server cannot
// be reached and why.
void save_error_box(const char* file_name = nullptr, int error = 0, bool unreachable = false);
// After a save of `file_name` failed: the user's version written to a
// numbered copy beside the book (or in HOME; only in HOME when its server
// cannot be reached), named on standard error at the end. SYSBOOK_NOT_WRITTEN
// when the copy was written, or when `quiet` (a stop request) and it could
// not be (said on standard error too); otherwise, with a box, SYSBOOK_KEEP_EDITING.
int book_keep_copy(LinkedList* list, const char* file_name, const BookSaveFailure& failure, bool quiet);

const char* entry_line(LinkedList* list, ListNode* node, uint16_t flags);
int16_t book_key(KeyCode key, int16_t row, ListBrowser* browser, ListNode** cursor);

void entry_form(AddressEntry* entry);
// F1 in the list: the keys of the list and of the entry form, until any key.
void book_help();
// The sort after an add (list_sort with entry_compare): the screen is sent
// to the terminal first, so no closed box lingers on it, and while the sort
// lasts longer than half a second sort_wait_window shows "Please wait".
// list_sort's result.
int book_sort(LinkedList* list);
// sysbook's list_sort_stop: opens that window once the sort has lasted long
// enough; the signal number of a pending stop request, or 0.
int book_sort_poll();
void entry_search(LinkedList* list, ListNode** cursor);

// What leaving with Esc does to the file: saves when something changed and
// the book may be written; a failed save keeps the user's version in a copy
// (book_keep_copy). The exit status, or SYSBOOK_KEEP_EDITING.
int book_finish(LinkedList* list, const char* file_name, bool quiet);
// The stop request (hangup, termination): saves as Esc would, without any
// box, and ends the program.
void book_stop_save(int signal_number);

// ---- Sharing the book with other users and programs ------------------------
// Set for the run when the book is open read-only (-r, or a book that cannot
// be written): it shows and searches, but every change is refused.
extern bool book_read_only;
// Set by Alt-X when the user chose to leave without saving.
extern uint16_t book_leave_unsaved;
// Before the screen: refuses a book whose directory does not exist or whose
// volume prefix is not mapped, with the name and the reason on standard
// error. 0 or SYSBOOK_UNREADABLE.
int book_check_place(const char* file_name);
// Before the screen: takes the lock unless `read_only` was asked for. A book
// another sysbook is editing ends the program (SYSBOOK_UNREADABLE, with a
// message on standard error); one that cannot be written opens read-only.
int book_take_lock(const char* file_name, bool read_only);
// After the book was read: the box that says it opened read-only because it
// cannot be written (only when that is why).
void book_read_only_notice();
// Before an accepted change takes effect: true (after a box saying why)
// when the book is open read-only, and the change must not be made.
bool book_change_refused();
// Notes what the file on disk is, before it is opened for reading: at the
// start (`at_start`), before book_open; edit_book notes it again unless the
// start just did for this pass.
void book_note_read(const char* file_name, bool at_start);
// Where the book is to be written: `file_name`, or a numbered name beside
// it when another program changed the file since it was read and the user
// (or a stop request, which never asks) kept the other version; null when
// no such name could be made.
// A server that cannot be reached gives null with `failure` saying so.
const char* book_save_target(const char* file_name, bool stopping, BookSaveFailure* failure);
// After book_save to `target`: tells at exit where the book went when that
// was not its own name, and locks a book written for the first time.
void book_saved(const char* file_name, const char* target, bool written);
// Alt-X in the list: true when the user leaves without saving (asked first
// when something changed).
bool book_leave_asked();
// The locks and notes of the run are given up (the end of edit_book).
void book_release();
