// The host layer: the services the library expects of a PC BIOS and of DOS.
//
// Everything above platform/ reaches the machine only through these functions.
// Two faces implement the face-specific part: platform/terminal/ (a Linux
// terminal, for the real programs) and platform/headless/ (in memory, for the
// tests). The face is chosen at link time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// ---- Video memory --------------------------------------------------------
// Each adapter has a 32 KB region, two bytes a cell (character, attribute).
// Offsets wrap inside the region, as a segment does on a PC, so no write can
// leave it; only the first rows x cols cells are ever shown.
constexpr uint16_t HOST_SEGMENT_COLOUR = 0xB800;
constexpr uint16_t HOST_SEGMENT_MONO = 0xB000;
constexpr std::size_t HOST_VIDEO_BYTES = 0x8000;
constexpr std::size_t HOST_VIDEO_MASK = HOST_VIDEO_BYTES - 1;
// The text screen the faces show: 80 x 25 cells from the region's start.
constexpr int HOST_SCREEN_COLS = 80;
constexpr int HOST_SCREEN_ROWS = 25;

// The region of the adapter at `segment` (0xB800 or 0xB000; any other value
// gives the colour region). Index it with (offset & HOST_VIDEO_MASK).
uint8_t* host_video_memory(uint16_t segment);
// Which adapter's memory the display shows.
void host_video_show(uint16_t segment);
uint16_t host_video_shown();

// ---- BIOS video (int 0x10) -----------------------------------------------
void host_cursor_set(int col, int row);        // 0-based, function 2
void host_cursor_get(int* col, int* row);      // 0-based, function 3
uint16_t host_cursor_shape();                  // function 3: start line << 8 | end line
void host_cursor_set_shape(uint16_t shape);    // function 1; HOST_CURSOR_HIDDEN hides the cursor
constexpr uint16_t HOST_CURSOR_HIDDEN = 0x2000;
void host_set_blink(bool blink);               // function 0x1003
[[nodiscard]] bool host_blink();                             // attribute bit 7 blinks (BIOS default: yes)
// Function 0x0F: mode in the low byte (3 colour, 7 monochrome adapter),
// columns in the high byte.
uint16_t host_video_mode();
// Functions 6 (direction 0, up) and 7 (direction 1, down) on the shown
// adapter: rectangle from (col,row) to (col2,row2), corners included,
// 0-based; lines 0 blanks it; new lines get `attr`.
void host_scroll(int direction, int col, int row, int col2, int row2, int lines, uint8_t attr);
// int 0x11. Bits 4 and 5 both set: the display is a monochrome adapter.
uint16_t host_equipment_word();
// Its initial video mode bits (4 and 5): 80 x 25 on the monochrome adapter
// (both set), 80 x 25 colour (bit 5 alone).
constexpr uint16_t HOST_EQUIPMENT_MONO = 0x0030;
constexpr uint16_t HOST_EQUIPMENT_COLOUR = 0x0020;
// The word at 0040:004A: current screen columns.
uint16_t host_bios_columns();
// Both regions cleared, the colour adapter shown, the cursor at (0,0) in its
// start shape, blinking on, the round clock stopped: as at boot (the
// headless face's reset).
void host_video_reset();

// ---- Timer ---------------------------------------------------------------
constexpr uint32_t HOST_TICKS_PER_DAY = 0x1800B0;  // the BIOS wraps here at midnight
// The BIOS tick count at 0040:006C: 18.2065 Hz since local midnight.
uint32_t host_ticks();
// One round of a tight CPU loop, then the tick count. A round is a fixed
// stretch of host time (HOST_ROUND_NS) that is not actually spent: the loop
// that measures the machine's speed runs on this simulated clock, so the
// measurement gives the same answer everywhere and costs no start-up time.
// The first call after host_rounds_start() starts from host_ticks().
constexpr uint32_t HOST_ROUND_NS = 1000;
void host_rounds_start();
uint32_t host_round_ticks();
// A busy wait of `rounds` rounds: shows what has been drawn so far, then
// waits rounds x HOST_ROUND_NS (the headless face records it and returns).
void host_busy_wait(uint32_t rounds);

// ---- Keyboard (int 0x16) -------------------------------------------------
// Function 1: is a keystroke waiting? Shows what has been drawn first. May
// wait up to one tick for input before it answers no, so that polling for a
// key costs no CPU.
[[nodiscard]] bool host_key_waiting();
// Function 0: takes the next keystroke word (scan code << 8 | character),
// waiting for one if needed.
uint16_t host_key_take();
// The keystroke word of Esc, which a wait also gives while the stop hook runs.
constexpr uint16_t HOST_KEY_ESC = 0x011B;

// ---- Speaker (port 0x61) -------------------------------------------------
// One tone of `cycles` + 1 periods. The terminal rings its bell (at most once
// for the tones of one beep); the headless face records the tone.
void host_tone(uint16_t cycles, uint16_t half_period);

// ---- Display refresh -----------------------------------------------------
// Sends what changed on the shown adapter to the display (terminal face).
void host_flush();

// ---- Rows the program draws ----------------------------------------------
// A program that never draws on row 25 says so before its first screen: the
// terminal face then runs it in a terminal of 24 rows and leaves the last
// row alone. The default is all 25.
void host_set_rows_drawn(int rows);

// ---- Process -------------------------------------------------------------
// Environment variable, or null when unset.
const char* host_getenv(const char* name);
// Ends the program: restores the terminal first, runs the exit handlers.
[[noreturn]] void host_exit(int status);

// ---- Stop requests -------------------------------------------------------
// The terminal went away or the program was asked to stop (SIGHUP, SIGINT,
// SIGTERM, or end of input on the terminal). The signal handler only notes it; the
// face services it the next time the program waits for a key
// (host_key_waiting or host_key_take): it calls the stop hook once, from
// ordinary code. The hook may write files and ends the program itself with
// host_exit; when no hook is set, or the hook returns, the face ends the
// program with host_exit(128 + signal number). While the hook runs, a wait
// for a key answers at once: a key is waiting, and it is Esc, so a dialog the
// hook opens ends instead of waiting for a terminal that is gone (one that
// keeps asking is ended with the program after a few thousand keys).
using HostStopHook = void (*)(int signal_number);
void host_set_stop_hook(HostStopHook hook);   // null: no hook
// Async-signal-safe: only records the request (the first one wins).
void host_note_stop_request(int signal_number);
// Called by the faces at the start of every key wait. Returns true while the
// stop hook is running: the wait must then not block, but report Esc.
[[nodiscard]] bool host_service_stop_request();
// Forgets the request, the hook and its state (the headless face's reset).
void host_stop_request_reset();

// ---- Files as DOS names them ---------------------------------------------
// "\" and "/" both separate directories. Names are the program's code page
// 437 text; the host spells them in UTF-8 (names found on disk come back as
// code page 437: see host_find_first). A component that does not exist under
// its exact spelling matches a directory entry of the same text in another
// case: one that differs only in ASCII case first, then in the case of the
// national letters (host_char_upcase), the first in code page 437 order among
// equals. Such a variant is taken only when it is a regular file or a
// directory that no other user could have planted (not a symbolic link, not a
// file of another user in a directory others can write); otherwise the name
// is refused (false, errno EPERM, host_name_refusal says why). For a name that
// does not exist yet, the last component is created exactly as spelled.
// A prefix "NAME:" maps to the directory in NETWARE_VOLUME_<NAME>; inside a
// volume "." and ".." are resolved on the text and nothing above the volume's
// directory can be named (refused like a missing directory). An unmapped
// prefix is a drive that is not there, unless it is longer than one letter and
// a host file of that exact name exists ("old:2020.adr"). Returns false when
// the name cannot be mapped.
[[nodiscard]] bool host_resolve_path(const char* dos_name, char* out, std::size_t out_size);
// A file name the host gave the program (a command-line argument, in the
// host's spelling) as the program's code page 437 text, which every service
// here takes.
std::string host_name_from_host(const char* host_name);
// The other way, for a message on a terminal: a DOS name as the host spells
// it, its control bytes shown as '?'.
std::string host_name_for_message(const char* dos_name);
// Why the latest name lookup refused a name that exists in another case or
// leads out of its volume, naming it; null when it refused none.
const char* host_name_refusal();
// fopen over host_resolve_path; null when the name cannot be mapped or opened.
std::FILE* host_fopen(const char* dos_name, const char* mode);
// Replaces `to` by `from` in one step (both DOS names). False on failure.
[[nodiscard]] bool host_rename(const char* from, const char* to);
[[nodiscard]] bool host_remove(const char* dos_name);
// True when the name exists and is a regular file.
[[nodiscard]] bool host_is_regular_file(const char* dos_name);
[[nodiscard]] bool host_exists(const char* dos_name);
[[nodiscard]] bool host_is_directory(const char* dos_name);
// The host directory that the prefix "NAME:" stands for: NETWARE_VOLUME_<NAME>
// (NAME in upper case) from the process environment, or null when unmapped.
// Read with std::getenv rather than host_getenv, so that programs which link
// no face (booklift) can name files too.
const char* host_volume_directory(const char* name);

// ---- Replacing a file -----------------------------------------------------
// One object per save: open, write, commit. Until commit() returns true the
// target is as it was; the destructor aborts what was not committed, so every
// way out of a writer leaves no temporary file behind.
//
// It takes one of three ways, chosen at open():
// - Rename (atomic against a crash): the new contents go to a file beside the
//   target under an unpredictable short name (O_TMPFILE, linked in at the
//   commit, where the file system has it); it gets the target's owner, group,
//   permission bits, extended attributes (user.*, and security.* and
//   trusted.* where permitted) and POSIX ACL, is flushed to disk, renamed
//   over the target, and the directory is flushed. The file's owner is
//   checked to have taken, so a save never quietly changes hands.
// - In place (journaled): when the directory may not be written, the
//   target has more than one link, or its owner, group, attributes or ACL
//   cannot be given to a new file (a user saving a colleague's shared
//   book), the existing file is rewritten: the new contents are staged
//   first (in memory, or under TMPDIR when large), the new length reserved
//   (a full disk fails before a byte changes), the old contents written to
//   the file's journal and flushed (a journal that cannot be written fails
//   the save), the file written, truncated and flushed, the journal
//   removed; the old contents, kept until then, are written back when a
//   write fails. A power cut or a kill in between leaves the journal, from
//   which the next opener puts the file back (host_journal_recover).
// - Direct: a target that exists and is not a regular file (a device, a
//   pipe) is written as it stands; its failures are still reported. So is
//   an inherited descriptor, named (/dev/stdout, /dev/fd/N, /proc/self/fd/N)
//   or given (open_inherited): written from its present offset, never
//   reopened, truncated or renamed over.
// A symbolic link is followed to the file it names (a dangling one creates
// that file; a loop is an error, ELOOP), except a link of another user in a
// sticky directory that everyone may write (refused, EACCES), as the
// kernel's protected-symlinks rule does. A file the user may not write is
// refused (EACCES). A new file gets 0666 less the umask.
// While it writes, the temporary file carries an open-file-description lock;
// a leftover of a killed run (same target, same owner, lock free) is removed
// by the next save of that file. The ending signals of every program remove
// the temporary files of replacements still open (host_temp_files_remove).
// Writes reach the disk in blocks of HOST_REPLACE_BLOCK bytes; write-back of
// each finished block starts at once, and the commit makes one fsync.
constexpr std::size_t HOST_REPLACE_BLOCK = 1 << 20;
class HostReplace {
 public:
  HostReplace();
  ~HostReplace();  // abort() unless committed
  HostReplace(const HostReplace&) = delete;
  HostReplace& operator=(const HostReplace&) = delete;

  // Opens the replacement of `dos_name`. False (error() says why, nothing
  // left behind) when the name cannot be mapped (ENOENT) or the file cannot
  // be replaced or created.
  [[nodiscard]] bool open(const char* dos_name);
  // Opens the direct way onto the inherited descriptor `fd` (standard
  // output: 1). False (EBADF) when it is not open for writing.
  [[nodiscard]] bool open_inherited(int fd);
  // Appends bytes to the new contents. False once anything failed.
  [[nodiscard]] bool write(const void* data, std::size_t size);
  // Before the first write: the new contents will be about `size` bytes.
  // A replacement by rename takes their space at once (fewer, larger
  // allocations); one that comes out shorter is cut to what was written.
  void reserve(uint64_t size);
  // A stdio stream onto write() (unbuffered: each fwrite reaches write()
  // whole), for writers that speak FILE*. Null when not open.
  std::FILE* stream();
  // Puts the new contents in place. False when any step failed: the target
  // is then as it was (a direct target keeps what reached it).
  [[nodiscard]] bool commit();
  // Gives up: the target stays as it was, the temporary file goes.
  void abort();

  [[nodiscard]] bool is_open() const;
  [[nodiscard]] bool in_place() const;  // the way chosen: rewriting the existing file
  [[nodiscard]] bool direct() const;    // the way chosen: a device or a pipe
  // The errno value of the first failure (0 when none).
  int error() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};
// ---- The journal of an interrupted save in place ---------------------------
// The in-place way of HostReplace first writes the old contents to a journal
// (beside the file, else under $XDG_STATE_HOME/corvane-mail/), removed once
// the overwrite is whole. Every opener of a book or a layout settles a
// journal left behind by a power cut or a kill before it reads the file.
enum HostJournalOutcome {
  HOST_JOURNAL_NONE,      // no journal of this file (or one of a save still writing, the file whole)
  HOST_JOURNAL_CLEARED,   // the file was old or new whole, or the journal incomplete: it was removed
  HOST_JOURNAL_RESTORED,  // the file was torn: its old contents were written back, the journal removed
  HOST_JOURNAL_KEPT,      // the file changed since: nothing written, the journal kept
  HOST_JOURNAL_REFUSED,   // the file is torn and may not be restored now: it must not be shown
};

struct HostJournalCheck {
  HostJournalOutcome outcome = HOST_JOURNAL_NONE;
  std::string journal;  // its host path, for the message
  std::string message;  // for standard error, without the program's name; empty when nothing to say
};

// Looks for the journal of `dos_name` and settles it: a torn file that no
// live program holds (host_file_locked, or the lock of the journal's
// writer) and that this user may write is put back; a torn one that is held
// or may not be written is refused.
HostJournalCheck host_journal_recover(const char* dos_name);

// Async-signal-safe: removes the temporary files of every replacement still
// open. The signal handlers call it before the program ends.
void host_temp_files_remove();
// For a program without a terminal face (booklift): every signal that would
// end the program first removes the temporary files; SIGHUP, SIGINT and
// SIGTERM are only noted (host_stop_pending) and wake a wait in poll on the
// self-pipe (host_fopen_stoppable, a write to a pipe), so that the program
// can give up its work cleanly; SIGPIPE and SIGXFSZ are ignored, so that the
// write fails with its error instead. A signal ignored when the program
// started stays ignored.
void host_install_exit_cleanup();
// Ends the program by `signal_number` itself once its work is given up:
// temporary files removed, stdio flushed, the default action restored.
[[noreturn]] void host_end_by_signal(int signal_number);
// A write failed with `error`: when that is EPIPE (the reader has gone) and
// SIGPIPE was not ignored when the program started, ends the program quietly
// by SIGPIPE, as other tools end, temporary files removed. Otherwise returns,
// and the failure is told as any other.
void host_end_at_broken_pipe(int error);
// The stop signal noted so far (SIGHUP, SIGINT, SIGTERM), 0 when none.
int host_stop_pending();

// Directory search (int 0x21 functions 0x4E, 0x4F). DOS wildcards: name and
// extension matched apart, "*.*" matches every name, case ignored. Finds
// directories and ordinary files; names beginning with a dot are hidden,
// except "." and ".." (which a filesystem root and a volume's root lack).
// Names are given as code page 437: a UTF-8 host name as its characters, a
// character the code page lacks as '_' (a name that would then read like
// another gets "~2", "~3", ... before its extension), a name that is not
// UTF-8 byte for byte; each opens again by the name given (the search
// remembers the host name of one listed with substitutes).
constexpr uint8_t HOST_ATTR_DIRECTORY = 0x10;
// The search in progress, known only to the search; the deleter is defined
// beside it, so that the record can own it without seeing it.
struct HostFindSearch;
struct HostFindSearchFree {
  void operator()(HostFindSearch* search) const noexcept;
};
// The record a search fills, as DOS fills the disk transfer area. It owns the
// search in progress: a record that goes away (a loop left by break, return
// or a throw) frees it, and it can be moved but not copied.
struct HostFindData {
  uint8_t attributes = 0;     // HOST_ATTR_DIRECTORY for a directory
  uint32_t size = 0;
  char name[256] = {};        // whole name in code page 437, NUL-terminated
  // Freed by the last find_next, by find_close, by a new find_first.
  std::unique_ptr<HostFindSearch, HostFindSearchFree> state;
};
// Matches are given "." and ".." first, then by name in code page 437 order. The
// search reads the directory once, at host_find_first.
// Returns true with the first match in `data`; a search still open in `data`
// is freed first.
[[nodiscard]] bool host_find_first(const char* pattern, uint16_t attributes, HostFindData* data);
// Returns true with the next match; false (and the search freed) at the end.
[[nodiscard]] bool host_find_next(HostFindData* data);
// Ends a search early.
void host_find_close(HostFindData* data);
// The DOS wildcard test the search applies to one name: name and extension
// (after the last dot) are matched apart; "?" takes one character, or none at
// the end of the part; "*" takes the rest of the part (pattern characters after
// it in that part are ignored, as DOS ignores them); letters match regardless
// of case (the national letters folded by host_char_upcase). "." and ".." have no extension.
[[nodiscard]] bool host_dos_name_matches(const char* pattern, const char* name);

// ---- Letter case in code page 437 -----------------------------------------
// The national case table: the byte at position i of national_lower folds to
// the byte at position i of national_upper (25 letters, then a NUL).
extern const unsigned char national_lower[26];
extern const unsigned char national_upper[26];
// a to z and the national letters to upper case; every other byte unchanged.
uint8_t host_char_upcase(uint8_t c);

// ---- NetWare workstation shell (int 0x21, 0xDC and 0xE3) -----------------
// Function 0xDC: the connection number, 0 when no shell is loaded.
uint8_t host_netware_connection();
// Function 0xE3 with a request buffer (length word first, as the shell takes
// it) and a reply buffer; returns the shell's completion code (0 success).
uint8_t host_netware_call(uint8_t function, const uint8_t* request, uint8_t* reply);

// ---- Files other programs share --------------------------------------------
// Two editors on one file, or an editor and a program that replaces the file
// behind its back, must not lose each other's work.
//
// The lock an editor holds on the file it edits: an advisory write lock on one
// byte far beyond any file's end, so that readers (and servers that enforce
// byte-range locks) are never blocked. It is an open-file-description lock,
// which NFS carries between machines and which no other close in the process
// drops.
struct HostFileLock {
  int fd = -1;  // the read-write descriptor that holds the lock
};
enum HostLockResult {
  HOST_LOCK_TAKEN,        // held until host_lock_release
  HOST_LOCK_BUSY,         // another program holds it: the file is being edited
  HOST_LOCK_NO_FILE,      // the file does not exist (yet)
  HOST_LOCK_READ_ONLY,    // the file exists but cannot be opened for writing
  HOST_LOCK_UNSUPPORTED,  // the file system keeps no locks: go on without one
};
// Takes the lock on the existing file `dos_name`. The lock is taken on the
// file the name named when it was opened; the name is then checked to still
// name it (another program may have renamed a new file in), and taken again
// on the new one if not.
[[nodiscard]] HostLockResult host_lock_take(const char* dos_name, HostFileLock* lock);
void host_lock_release(HostFileLock* lock);
// True when another editor holds the lock on `dos_name`, or another process
// (of this machine or another) holds its live lock file. Never blocks.
[[nodiscard]] bool host_file_locked(const char* dos_name);

// The lock that every client of a file server sees: a file created beside the
// file it guards with O_CREAT | O_EXCL (which NFS and SMB carry to the
// server), named by host_side_path (HOST_SIDE_LOCK) after the file's real
// name, so that every spelling and link of one file meets the same lock. It
// says who holds it (user, host, machine id, boot id, process id and start
// time) and since when. Held until host_lock_file_release, and removed by the
// ending signals too (host_temp_files_remove). A lock left by a process of
// this machine that is gone (another boot, no such process, another start
// time) is taken over; a lock of another machine is never passed over.
struct HostLockOwner {
  std::string user;        // the user's name, or "uid N"
  std::string host;        // the host name of the machine
  std::string machine_id;  // /etc/machine-id
  std::string boot_id;
  long pid = 0;
  uint64_t start = 0;      // the process's start, in clock ticks after boot
  int64_t since = 0;       // when the lock was taken, seconds of the epoch
  bool this_machine = false;
  bool known = false;      // false: the file could not be read (whose it is unknown)
  std::string path;        // the lock file's host path
};
struct HostLockFile {
  std::string path;  // empty while none is held
  int fd = -1;
  int slot = -1;     // its place in the signal handlers' list
};
enum HostLockFileResult {
  HOST_LOCK_FILE_TAKEN,  // held until host_lock_file_release
  HOST_LOCK_FILE_BUSY,   // another process holds it: `owner` says who
  HOST_LOCK_FILE_NONE,   // the directory takes no file (read-only, protected): the OFD lock alone serves
};
[[nodiscard]] HostLockFileResult host_lock_file_take(const char* dos_name, HostLockFile* lock, HostLockOwner* owner);
void host_lock_file_release(HostLockFile* lock);
// True (with `owner` filled in) when a live lock file of another process
// guards `dos_name`.
[[nodiscard]] bool host_lock_file_owner(const char* dos_name, HostLockOwner* owner);
// Who holds the lock, for a message: "alice on mars since 2027-01-03 07:20
// UTC (process 4711)".
std::string host_lock_owner_text(const HostLockOwner& owner);
// For a lock of another machine (or one that cannot be read), what to do if
// nothing runs there any more; empty for a lock of a live process here.
std::string host_lock_owner_advice(const HostLockOwner& owner);

// What a file was when it was read, to tell before writing whether another
// program changed it since: its identity, size and modification time, and a
// digest of its contents. The time and size are only the quick first check:
// a client of a file server may show them from its cache for a while after
// another client changed the file, while an open fetches the contents anew.
struct HostFileStamp {
  bool exists = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t mtime_ns = 0;
  bool digested = false;
  uint64_t digest = 0;
};
// The file as it is now (exists false when it does not exist).
HostFileStamp host_file_stamp(const char* dos_name);
// True when the file is no longer the one `stamp` describes (created,
// removed, replaced or written since): its stamp differs, or its contents,
// read anew, do. True also when it cannot be told.
[[nodiscard]] bool host_file_changed(const char* dos_name, const HostFileStamp& stamp);
enum HostFileCheck {
  HOST_FILE_SAME,
  HOST_FILE_CHANGED,
  HOST_FILE_UNREACHABLE,  // its server cannot be reached (host_error_unreachable)
};
// host_file_changed that tells a server that cannot be reached apart (the
// errno value in `error`), where a save must not be asked about at all.
[[nodiscard]] HostFileCheck host_file_check(const char* dos_name, const HostFileStamp& stamp, int* error);
// The errors by which a file's server, or the client's link to it, is gone:
// ENOTCONN, EIO, ESTALE, ETIMEDOUT, EHOSTDOWN, EHOSTUNREACH, ECONNABORTED,
// ECONNRESET, ENETDOWN, ENETUNREACH.
[[nodiscard]] bool host_error_unreachable(int error);

// True when the directory that holds (or would hold) `dos_name` exists.
[[nodiscard]] bool host_directory_of_exists(const char* dos_name);

// Opens `dos_name` for binary reading only when it is a regular file: a FIFO,
// a device or a directory gives null, as a missing file does, and the open
// never waits for a writer.
std::FILE* host_fopen_regular(const char* dos_name);

// True when `dos_name` is written as it stands rather than replaced: an
// inherited descriptor's name (/dev/stdout, /dev/fd/N, /proc/self/fd/N) or
// an existing file that is neither regular nor a directory (a device, a
// pipe). Such a target holds no book to keep or to refuse to replace.
[[nodiscard]] bool host_is_stream_target(const char* dos_name);

// Binary input for a program that gives its work up at a stop (booklift):
// each read waits in poll on the descriptor beside the signal handlers'
// self-pipe, so a stop request (SIGHUP, SIGINT, SIGTERM) ends a wait on a
// pipe, a FIFO, a terminal or a socket at once, and a read of a regular file
// at its next block; the read then fails (ferror, errno EINTR) and
// host_stop_pending() tells why. A FIFO's open never waits for its writer.
// Null, as host_fopen gives it, when the file cannot be opened or is a
// directory.
std::FILE* host_fopen_stoppable(const char* dos_name);
// The same over standard input; fclose leaves descriptor 0 open.
std::FILE* host_stdin_stoppable();

// Creates a new empty file beside `dos_name` under its name with the first free
// number before the extension (BOOK.QAD: BOOK-1.QAD, BOOK-2.QAD, ...), or in
// the user's home directory (HOME) when the file's own directory cannot be
// written. Its name (as a DOS name the other host_ calls take) goes to `out`.
// The base name is the host's spelling of the file's (characters code page
// 437 lacks included), shortened on a character boundary where NAME-n.EXT
// would pass the directory's name limit. False when no such file could be made.
[[nodiscard]] bool host_create_numbered(const char* dos_name, char* out, std::size_t out_size);
// The same, in HOME only (the file's own server cannot be reached).
[[nodiscard]] bool host_create_numbered_at_home(const char* dos_name, char* out, std::size_t out_size);

// Copies the regular file `dos_name` to a new file under the name
// host_create_numbered gives it, with the same permission bits, flushed to
// disk; its name goes to `out`. False (errno says why, nothing left
// behind) when the file cannot be read or no copy could be made.
[[nodiscard]] bool host_copy_numbered(const char* dos_name, char* out, std::size_t out_size);
// True when both name regular files with the same bytes.
[[nodiscard]] bool host_same_contents(const char* dos_name, const char* other);

// A line for standard error once the program has given the terminal back
// (printed when it ends, in the order given).
void host_exit_notice(const char* text);
