// Files other programs share: the editor's lock, the lock file every client
// of a server sees, and the stamp that tells another program's change.
#pragma once

#include <cstdint>
#include <string>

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
  uint64_t start = 0;  // the process's start, in clock ticks after boot
  int64_t since = 0;   // when the lock was taken, seconds of the epoch
  bool this_machine = false;
  bool known = false;  // false: the file could not be read (whose it is unknown)
  std::string path;    // the lock file's host path
};
struct HostLockFile {
  std::string path;  // empty while none is held
  int fd = -1;
  int slot = -1;  // its place in the signal handlers' list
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
