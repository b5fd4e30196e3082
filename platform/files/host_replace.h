// Replacing a file safely, and settling the journal of an interrupted save.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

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
