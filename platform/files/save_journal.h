// The journal of a save that rewrites a file in place: the old contents put
// on disk before the first byte of the file changes, so that a power cut or
// a SIGKILL in the middle of the overwrite leaves something to put the file
// back from. The rewrite (file_replace.cpp) writes and removes it; every
// opener of a book or a layout asks host_journal_recover (host.h) first.
//
// The journal lies beside the file (host_side_path, HOST_SIDE_JOURNAL) when
// that directory may be written, else in the user's state directory
// ($XDG_STATE_HOME/corvane-mail/, default ~/.local/state/corvane-mail/) as
// "<16 hex digits>.journal", the digest of the file's whole real path.
//
// Its bytes (integers little-endian):
//   0   8  "CVJOURN1"
//   8   4  block size B of the digests (512)
//   12  4  length P of the path
//   16  8  the old length
//   24  8  the new length
//   32  8  device of the file (a hint, on local file systems only)
//   40  8  inode of the file (likewise)
//   48  P  the file's real path; zeros up to a multiple of 8
//   then, for every piece of the file (cut at the multiples of B and at the
//   old and the new length, up to the longer of them), the digest of the old
//   bytes there and of the new ones (0 where the piece lies beyond that
//   length), 8 bytes each;
//   then the old bytes;
//   then 8 bytes: the digest of everything before them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// ---- The writer's side (file_replace.cpp) ---------------------------------

// Reads `size` bytes at `offset` of one version of the contents.
using JournalSource = std::function<bool(uint64_t offset, uint8_t* data, std::size_t size)>;

class SaveJournal {
 public:
  SaveJournal() = default;
  ~SaveJournal();  // closes without removing: a journal is removed on purpose only
  SaveJournal(const SaveJournal&) = delete;
  SaveJournal& operator=(const SaveJournal&) = delete;

  // Writes the journal of the file at real host path `real`, open as
  // `file_fd`, before its contents go from `old_size` bytes to `new_size`:
  // written, flushed and its directory flushed, and locked until remove().
  // False (errno says why, nothing left behind) when it cannot be; EEXIST
  // when a journal of this file is there already (another save's, or one
  // kept by an opener).
  [[nodiscard]] bool write(const std::string& real, int file_fd, uint64_t old_size, const JournalSource& old_bytes,
                           uint64_t new_size, const JournalSource& new_bytes);
  // The overwrite is about to begin: an ending signal no longer removes the
  // journal.
  void keep();
  // The file is whole again (new or old): the journal goes and its
  // directory is flushed.
  void remove();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
  int slot_ = -1;
};

// For the benchmark that measures what the journal costs: false makes the
// rewrite in place go without one. Not a user option.
void save_journal_enable(bool enabled);
[[nodiscard]] bool save_journal_enabled();

// Where the journal of the file at real host path `real` is kept when its
// own directory may not be written.
std::string save_journal_fallback_path(const std::string& real);
