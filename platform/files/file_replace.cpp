// Replacing a file so that a failed write never costs the old contents: a
// new file beside the old one renamed over it when that keeps everything the
// old one had, the old file rewritten in place otherwise (host.h).
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/descriptor_names.h"
#include "platform/files/fd_io.h"
#include "platform/files/file_metadata.h"
#include "platform/files/host_replace.h"
#include "platform/files/lock_file.h"
#include "platform/files/save_journal.h"
#include "platform/files/shared_unlink.h"
#include "platform/files/side_files.h"
#include "platform/names/host_dos_files.h"
#include "platform/process/host_process.h"
#include "platform/process/signal_sets.h"
#include "platform/process/stop_note.h"
#include "platform/process/temp_files.h"
#include "platform/process/wake_pipe.h"

namespace {

// Links followed before a chain counts as a loop, as the kernel counts them.
constexpr int kMostLinks = 40;
// Staged contents kept in memory up to this size, beyond it in a file.
constexpr std::size_t kSpoolInMemory = 16u << 20;

enum class Way { kNone, kRename, kInPlace, kDirect };

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

constexpr char kTempSuffix[] = ".tmp";
constexpr std::size_t kRandomLength = 10;

// Hidden, so that a directory listing never offers a half-written file;
// random, so that nobody can make the save fail by taking its name first.
std::string temp_name(const std::string& target) {
  static const char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  uint8_t random[kRandomLength];
  if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    static uint64_t state = static_cast<uint64_t>(std::time(nullptr)) ^ (static_cast<uint64_t>(getpid()) << 32);
    for (uint8_t& byte : random) {
      state = state * 6364136223846793005u + 1442695040888963407u;
      byte = static_cast<uint8_t>(state >> 56);
    }
  }
  std::string name = directory_of(target) + "/" + temp_file_prefix(target);
  for (const uint8_t byte : random) name += kAlphabet[byte % (sizeof kAlphabet - 1)];
  return name + kTempSuffix;
}

bool lock_file(int fd) {
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Leftovers of this target from a run that was killed: ours, unlocked, a
// single link. The lock tells a live writer (on any NFS client) from a dead
// one, where process numbers would not.
void remove_stale(const std::string& target) {
  const std::string directory = directory_of(target);
  const std::string prefix = temp_file_prefix(target);
  DIR* dir = opendir(directory.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + kRandomLength + sizeof kTempSuffix - 1 ||
        name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - (sizeof kTempSuffix - 1), std::string::npos, kTempSuffix) != 0) {
      continue;
    }
    const std::string path = directory + "/" + name;
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1 && lock_file(fd)) {
      unlink(path.c_str());
    }
    close(fd);
  }
  closedir(dir);
}

// Follows symbolic links to the file they name. A dangling link gives the
// name to create; a link of another user in a sticky directory that all may
// write is not followed (the protected-symlinks rule).
bool follow_links(std::string path, std::string* out) {
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return false;
      *out = path;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      *out = path;
      return true;
    }
    if (hops >= kMostLinks) {
      errno = ELOOP;
      return false;
    }
    const std::string directory = directory_of(path);
    struct stat dir_st;
    if (stat(directory.c_str(), &dir_st) != 0) return false;
    if ((dir_st.st_mode & S_ISVTX) && (dir_st.st_mode & S_IWOTH) && st.st_uid != geteuid() &&
        st.st_uid != dir_st.st_uid) {
      errno = EACCES;
      return false;
    }
    char link[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), link, sizeof link - 1);
    if (length < 0) return false;
    link[length] = '\0';
    path = link[0] == '/' ? std::string(link) : directory + "/" + link;
  }
}

bool write_all(int fd, const uint8_t* data, std::size_t size) { return host_write_whole(fd, data, size, -1); }

bool pwrite_all(int fd, const uint8_t* data, std::size_t size, uint64_t offset) {
  return host_write_whole(fd, data, size, static_cast<int64_t>(offset));
}

// A pipe or a terminal cannot be synced; only its write errors count.
bool sync_or_unsyncable(int fd) { return fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP || errno == EROFS; }

void sync_directory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // The rename has happened: a directory that cannot be synced (some
  // network file systems) has it as safe as it can.
  (void)fsync(fd);
  close(fd);
}

// Bytes held aside for a rewrite in place: in memory while small, in an
// unnamed file under TMPDIR when large.
class Spool {
 public:
  ~Spool() {
    if (fd_ >= 0) close(fd_);
  }
  uint64_t size() const { return size_; }
  void reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    std::vector<uint8_t>().swap(memory_);
    size_ = 0;
  }

  bool append(const uint8_t* data, std::size_t size) {
    if (fd_ < 0 && memory_.size() + size > kSpoolInMemory) {
      if (!open_scratch() || !pwrite_all(fd_, memory_.data(), memory_.size(), 0)) return false;
      std::vector<uint8_t>().swap(memory_);
    }
    if (fd_ >= 0) {
      if (!pwrite_all(fd_, data, size, size_)) return false;
    } else {
      memory_.insert(memory_.end(), data, data + size);
    }
    size_ += size;
    return true;
  }

  // Reads `size` bytes at `at` (all of them lie within the spool).
  bool read(uint64_t at, uint8_t* data, std::size_t size) const {
    if (at + size > size_) {
      errno = EIO;
      return false;
    }
    if (fd_ < 0) {
      std::memcpy(data, memory_.data() + at, size);
      return true;
    }
    while (size > 0) {
      const ssize_t got = pread(fd_, data, size, static_cast<off_t>(at));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        if (got == 0) errno = EIO;
        return false;
      }
      data += got;
      size -= static_cast<std::size_t>(got);
      at += static_cast<uint64_t>(got);
    }
    return true;
  }

  // Copies everything to `fd` from offset 0, in large blocks.
  bool copy_to(int fd, std::vector<uint8_t>& block) const {
    if (fd_ < 0) return pwrite_all(fd, memory_.data(), memory_.size(), 0);
    for (uint64_t at = 0; at < size_;) {
      const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(block.size(), size_ - at));
      const ssize_t got = pread(fd_, block.data(), want, static_cast<off_t>(at));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        if (got == 0) errno = EIO;
        return false;
      }
      if (!pwrite_all(fd, block.data(), static_cast<std::size_t>(got), at)) return false;
      at += static_cast<uint64_t>(got);
    }
    return true;
  }

 private:
  bool open_scratch() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string directory = tmp && *tmp ? tmp : "/tmp";
    fd_ = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ >= 0) return true;
    std::string name = directory + "/corvane-XXXXXX";
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return false;
    unlink(name.c_str());
    return true;
  }

  std::vector<uint8_t> memory_;
  int fd_ = -1;
  uint64_t size_ = 0;
};

// Blocks the signals that end a program (all but the faults) while it lives.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int s : kEndingSignals) sigaddset(&held, s);
    for (const int s : kStopSignals) sigaddset(&held, s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&held, s);
    sigprocmask(SIG_BLOCK, &held, &saved_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

// The unnamed temporary file of O_TMPFILE gets its name through /proc.
bool proc_fd_available() { return access("/proc/self/fd", X_OK) == 0; }

}  // namespace

struct HostReplace::State {
  Way way = Way::kNone;
  int fd = -1;
  bool unnamed = false;        // O_TMPFILE: linked in at the commit
  std::string target;          // host path of the file replaced
  std::string dos_name;        // the name it was opened by, for the journal's name
  std::string temp;            // host path of the named temporary file
  int slot = -1;               // its place in the signal handlers' list
  std::vector<uint8_t> block;  // the block being filled
  Spool staged;                // in place: the new contents until the commit
  uint64_t written = 0;        // bytes written to fd
  uint64_t reserved = 0;       // the length the file was given ahead (reserve)
  std::FILE* stream = nullptr;
  int error = 0;
};

namespace {

bool fail(HostReplace::State& s, int error) {
  if (s.error == 0) s.error = error ? error : EIO;
  return false;
}

// The temporary file beside the target, locked; for a replacement it starts
// private (0600) until it has the target's metadata.
bool create_temp(HostReplace::State& s, mode_t mode) {
  const std::string directory = directory_of(s.target);
  if (proc_fd_available()) {
    s.fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (s.fd >= 0) {
      s.unnamed = true;
      (void)lock_file(s.fd);
      return true;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = temp_name(s.target);
    s.fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (s.fd >= 0) {
      s.temp = name;
      s.slot = temp_file_note(name.c_str());
      (void)lock_file(s.fd);  // without locks (some NFS mounts) it is only never taken for stale
      return true;
    }
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

// A temporary file left on a share would be seen by everyone: its name is
// told when it could not be removed.
void unlink_temp(const std::string& path) {
  if (host_unlink_shared(path, -1)) return;
  const int error = errno;
  char line[PATH_MAX + 128];
  std::snprintf(line, sizeof line, "%s: the temporary file \"%s\" could not be removed: %s",
                program_invocation_short_name, path.c_str(), std::strerror(error));
  host_exit_notice(line);
}

void drop_temp(HostReplace::State& s) {
  if (s.fd >= 0) close(s.fd);
  s.fd = -1;
  if (!s.temp.empty()) unlink_temp(s.temp);
  temp_file_forget(s.slot);
  s.slot = -1;
  s.temp.clear();
  s.unnamed = false;
}

// Renaming keeps the file only when it is the file's one name and the
// directory lets this user put another file in its place.
bool rename_may_keep(const std::string& target, const struct stat& st) {
  if (st.st_nlink != 1) return false;
  const std::string directory = directory_of(target);
  if (faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
  struct stat dir_st;
  if (stat(directory.c_str(), &dir_st) != 0) return false;
  // In a sticky directory only the owner of the file or of the directory
  // may rename over it.
  const uid_t me = geteuid();
  return !(dir_st.st_mode & S_ISVTX) || me == 0 || st.st_uid == me || dir_st.st_uid == me;
}

bool open_in_place(HostReplace::State& s) {
  s.fd = ::open(s.target.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (s.fd < 0) return fail(s, errno);
  struct stat st;
  const bool stated = fstat(s.fd, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    const int error = stated ? EINVAL : errno;  // swapped for something else meanwhile
    close(s.fd);
    s.fd = -1;
    return fail(s, error);
  }
  s.way = Way::kInPlace;
  return true;
}

// The old contents kept aside, the new length reserved, the new contents
// written and flushed; on a failure the old contents go back.
bool rewrite_in_place(HostReplace::State& s) {
  struct stat st;
  if (fstat(s.fd, &st) != 0) return fail(s, errno);
  const uint64_t old_size = static_cast<uint64_t>(st.st_size);
  std::vector<uint8_t> transfer(HOST_REPLACE_BLOCK);
  Spool old;
  for (uint64_t at = 0; at < old_size;) {
    const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(transfer.size(), old_size - at));
    const ssize_t got = pread(s.fd, transfer.data(), want, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(s, errno);
    if (got == 0) break;  // shrunk meanwhile
    if (!old.append(transfer.data(), static_cast<std::size_t>(got))) return fail(s, errno);
    at += static_cast<uint64_t>(got);
  }
  const uint64_t new_size = s.staged.size();
  if (new_size > old_size && fallocate(s.fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(new_size)) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) {
    return fail(s, errno);  // nothing changed yet
  }
  // The old contents go to disk first, so that a power cut or a kill in the
  // middle of the overwrite leaves the next opener something to put the
  // file back from; a journal that cannot be written fails the save here.
  SaveJournal journal;
  if (save_journal_enabled()) {
    std::string real;
    if (!host_real_path(s.dos_name.c_str(), real)) return fail(s, errno ? errno : ENOENT);
    const auto from = [](const Spool& spool) {
      return [&spool](uint64_t at, uint8_t* data, std::size_t size) { return spool.read(at, data, size); };
    };
    if (!journal.write(real, s.fd, old.size(), from(old), new_size, from(s.staged))) return fail(s, errno);
  }
  // From the first byte changed to the last one restored, a signal that
  // would end the program waits: the file is never left half rewritten.
  const SignalsHeld held;
  journal.keep();
  if (s.staged.copy_to(s.fd, transfer) && ftruncate(s.fd, static_cast<off_t>(new_size)) == 0 && fsync(s.fd) == 0) {
    journal.remove();
    return true;
  }
  const int error = errno;
  // Old contents back and flushed: the journal has done its work. Where
  // that fails too, it stays for the next opener.
  if (old.copy_to(s.fd, transfer) && ftruncate(s.fd, static_cast<off_t>(old.size())) == 0 && fsync(s.fd) == 0) {
    journal.remove();
  }
  return fail(s, error);
}

// One block (HOST_REPLACE_BLOCK bytes, or the last one shorter) on its way.
bool write_block(HostReplace::State& s, const uint8_t* data, std::size_t size) {
  bool ok;
  if (s.way == Way::kInPlace) {
    ok = s.staged.append(data, size);
  } else {
    ok = write_all(s.fd, data, size);
    // Start writing a finished block back now, so that the one fsync at
    // the commit has little left to wait for.
    if (ok && s.way == Way::kRename && size == HOST_REPLACE_BLOCK) {
      (void)sync_file_range(s.fd, static_cast<off_t>(s.written), static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
    }
    if (ok) s.written += size;
  }
  return ok || fail(s, errno);
}

bool flush_block(HostReplace::State& s) {
  if (s.block.empty()) return true;
  const bool ok = write_block(s, s.block.data(), s.block.size());
  s.block.clear();
  return ok;
}

ssize_t stream_write(void* cookie, const char* data, std::size_t size) {
  return static_cast<HostReplace*>(cookie)->write(data, size) ? static_cast<ssize_t>(size) : -1;
}

int stream_close(void*) { return 0; }

void close_stream(HostReplace::State& s) {
  if (!s.stream) return;
  std::fclose(s.stream);
  s.stream = nullptr;
}

}  // namespace

HostReplace::HostReplace() : state_(std::make_unique<State>()) {}

HostReplace::~HostReplace() { abort(); }

bool HostReplace::is_open() const { return state_->way != Way::kNone; }
bool HostReplace::in_place() const { return state_->way == Way::kInPlace; }
bool HostReplace::direct() const { return state_->way == Way::kDirect; }
int HostReplace::error() const { return state_->error; }

bool HostReplace::open_inherited(int fd) {
  abort();
  State& s = *state_;
  s.error = 0;
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return fail(s, EBADF);
  // A copy of the descriptor shares its offset: the writes go on from where
  // the descriptor stands, and the commit closes only the copy.
  s.fd = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (s.fd < 0) return fail(s, errno);
  s.block.reserve(HOST_REPLACE_BLOCK);
  s.way = Way::kDirect;
  return true;
}

bool HostReplace::open(const char* dos_name) {
  abort();
  State& s = *state_;
  s.error = 0;
  char resolved[PATH_MAX];
  if (!dos_name || !host_resolve_path(dos_name, resolved, sizeof resolved)) return fail(s, ENOENT);
  if (const int inherited = descriptor_named(resolved); inherited >= 0) return open_inherited(inherited);
  if (!follow_links(resolved, &s.target)) return fail(s, errno);
  s.dos_name = dos_name;
  s.block.reserve(HOST_REPLACE_BLOCK);

  struct stat st;
  const bool exists = stat(s.target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return fail(s, errno);
  if (exists && S_ISDIR(st.st_mode)) return fail(s, EISDIR);
  if (exists && !S_ISREG(st.st_mode)) {
    s.fd = ::open(s.target.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (s.fd < 0) return fail(s, errno);
    s.way = Way::kDirect;
    return true;
  }
  // A file the user may not write stays protected, as it would be from an
  // ordinary open for writing; the rename alone would not ask.
  if (exists && faccessat(AT_FDCWD, s.target.c_str(), W_OK, AT_EACCESS) != 0) return fail(s, errno);

  // Other clients of a file server cannot see the lock on a live writer's
  // temporary file: leftovers are only taken while this process holds the
  // file's lock file, which they all see.
  if (lock_file_held_for(s.target)) remove_stale(s.target);
  if (exists && !rename_may_keep(s.target, st)) return open_in_place(s);
  if (!create_temp(s, exists ? 0600 : 0666)) {
    const int error = errno;
    drop_temp(s);
    return exists ? open_in_place(s) : fail(s, error);
  }
  bool metadata_failed = false;
  if (exists && !file_metadata_copy(s.target.c_str(), st, s.fd, &metadata_failed)) {
    const int error = errno;
    drop_temp(s);
    // Attributes that can neither be told nor kept: the save fails and the
    // file keeps them, rather than a rewrite in place on a failing server.
    if (metadata_failed) return fail(s, error);
    return open_in_place(s);
  }
  s.way = Way::kRename;
  return true;
}

bool HostReplace::write(const void* data, std::size_t size) {
  State& s = *state_;
  if (s.way == Way::kNone) return fail(s, EBADF);
  if (s.error) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Whole blocks of a large write go out from the caller's memory, without
  // a copy into the block.
  while (s.block.empty() && size >= HOST_REPLACE_BLOCK) {
    if (!write_block(s, bytes, HOST_REPLACE_BLOCK)) return false;
    bytes += HOST_REPLACE_BLOCK;
    size -= HOST_REPLACE_BLOCK;
  }
  while (size > 0) {
    const std::size_t room = HOST_REPLACE_BLOCK - s.block.size();
    const std::size_t take = std::min(room, size);
    s.block.insert(s.block.end(), bytes, bytes + take);
    bytes += take;
    size -= take;
    if (s.block.size() == HOST_REPLACE_BLOCK && !flush_block(s)) return false;
  }
  return true;
}

void HostReplace::reserve(uint64_t size) {
  State& s = *state_;
  if (s.way != Way::kRename || s.written > 0 || !s.block.empty() || size == 0) return;
  // Blocks allocated at once cost the file system less than one allocation
  // per page written; a file system that cannot is written as before.
  if (fallocate(s.fd, 0, 0, static_cast<off_t>(size)) == 0) s.reserved = size;
}

std::FILE* HostReplace::stream() {
  State& s = *state_;
  if (s.way == Way::kNone) return nullptr;
  if (!s.stream) {
    s.stream = fopencookie(this, "wb", cookie_io_functions_t{nullptr, stream_write, nullptr, stream_close});
    if (s.stream) std::setvbuf(s.stream, nullptr, _IONBF, 0);
  }
  return s.stream;
}

bool HostReplace::commit() {
  State& s = *state_;
  if (s.way == Way::kNone) return fail(s, EBADF);
  close_stream(s);
  bool ok = s.error == 0 && flush_block(s);
  switch (s.way) {
    case Way::kDirect:
      if (ok && !sync_or_unsyncable(s.fd)) ok = fail(s, errno);
      if (close(s.fd) != 0 && ok) ok = fail(s, errno);
      s.fd = -1;
      break;
    case Way::kInPlace:
      ok = ok && rewrite_in_place(s);
      if (close(s.fd) != 0 && ok) ok = fail(s, errno);
      s.fd = -1;
      break;
    case Way::kRename:
      // A book that came out shorter than announced loses the rest.
      if (ok && s.reserved > s.written && ftruncate(s.fd, static_cast<off_t>(s.written)) != 0) ok = fail(s, errno);
      if (ok && fsync(s.fd) != 0) ok = fail(s, errno);
      if (ok && s.unnamed) {
        const std::string from = "/proc/self/fd/" + std::to_string(s.fd);
        for (int attempt = 0; attempt < 100; ++attempt) {
          const std::string name = temp_name(s.target);
          if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            s.temp = name;
            s.slot = temp_file_note(name.c_str());
            break;
          }
          if (errno != EEXIST) break;
        }
        if (s.temp.empty()) ok = fail(s, errno);
      }
      if (ok && std::rename(s.temp.c_str(), s.target.c_str()) != 0) {
        // An SMB server renames no file that is still open: flushed and
        // whole, it is closed first there.
        if (errno == EBUSY && !s.unnamed && close(s.fd) == 0) {
          s.fd = -1;
          if (std::rename(s.temp.c_str(), s.target.c_str()) != 0) ok = fail(s, errno);
        } else {
          ok = fail(s, errno);
        }
      }
      if (ok) {
        temp_file_forget(s.slot);
        s.slot = -1;
        s.temp.clear();
        sync_directory(directory_of(s.target));
      }
      drop_temp(s);  // closes; removes the temporary file when it was not renamed
      break;
    case Way::kNone:
      break;
  }
  abort();  // the error stays for error()
  return ok;
}

void HostReplace::abort() {
  State& s = *state_;
  close_stream(s);
  drop_temp(s);
  s.way = Way::kNone;
  s.target.clear();
  s.dos_name.clear();
  s.block.clear();
  s.staged.reset();
  s.written = 0;
  s.reserved = 0;
}
