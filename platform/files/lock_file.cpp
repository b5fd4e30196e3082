// The lock file beside a shared file: what every client of a file server
// sees, where the kernel's locks are each client's own.
#include "platform/files/lock_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include "platform/files/host_sharing.h"
#include "platform/files/shared_unlink.h"
#include "platform/files/side_files.h"
#include "platform/names/host_dos_files.h"
#include "platform/names/host_names.h"
#include "platform/process/temp_files.h"

namespace {

constexpr char kFirstLine[] = "Corvane lock file";
// Room for every field; a file larger than this is not one of ours.
constexpr std::size_t kMostBytes = 4096;
// A lock file is written at once after it is created; one found without its
// fields is looked at again for this long before it counts as unreadable.
constexpr int kIncompleteTries = 20;
constexpr useconds_t kIncompleteWaitUs = 50'000;
// How often a lock that vanished or was taken over meanwhile is tried again.
constexpr int kAttempts = 8;

// The lock files this process holds, by host path.
struct Held {
  int fd = -1;
  int slot = -1;  // in the signal handlers' list
};
std::map<std::string, Held>& held() {
  static std::map<std::string, Held> paths;
  return paths;
}

// Only printable ASCII goes into the file and comes out of it: a host name or
// a user name must not carry control bytes onto someone's terminal.
std::string clean(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    out += byte >= 0x20 && byte < 0x7F ? c : '?';
  }
  return out;
}

std::string first_line_of(const char* path) {
  std::FILE* file = std::fopen(path, "re");
  if (!file) return {};
  char line[256] = {};
  const bool got = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  if (!got) return {};
  line[std::strcspn(line, "\r\n")] = '\0';
  return line;
}

std::string machine_id() {
  std::string id = first_line_of("/etc/machine-id");
  if (id.empty()) id = first_line_of("/var/lib/dbus/machine-id");
  return clean(id);
}

std::string boot_id() { return clean(first_line_of("/proc/sys/kernel/random/boot_id")); }

std::string host_name() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "?";
  return clean(name);
}

std::string user_name() {
  const uid_t uid = geteuid();
  if (const passwd* entry = getpwuid(uid); entry && entry->pw_name && *entry->pw_name) return clean(entry->pw_name);
  return "uid " + std::to_string(uid);
}

// Field 22 of /proc/PID/stat: when the process started, in clock ticks after
// boot. A number reused by a later process gives another value. 0 unknown.
uint64_t start_of(long pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[1024];
  const ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  if (got <= 0) return 0;
  text[got] = '\0';
  const char* p = std::strrchr(text, ')');  // the command name may hold spaces and parentheses
  if (!p) return 0;
  ++p;
  for (int field = 3; field < 22 && *p; ++field) {  // p is before field 3
    while (*p == ' ') ++p;
    while (*p && *p != ' ') ++p;
  }
  return std::strtoull(p, nullptr, 10);
}

std::string content_of_this_process() {
  const std::time_t now = std::time(nullptr);
  char when[64] = {};
  std::tm utc = {};
  gmtime_r(&now, &utc);
  std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::string text = std::string(kFirstLine) + "\n";
  text += "user: " + user_name() + "\n";
  text += "host: " + host_name() + "\n";
  text += "machine-id: " + machine_id() + "\n";
  text += "boot-id: " + boot_id() + "\n";
  text += "pid: " + std::to_string(getpid()) + "\n";
  text += "start: " + std::to_string(start_of(getpid())) + "\n";
  text += "since: " + std::to_string(static_cast<long long>(now)) + " " + when + "\n";
  return text;
}

// Parses the fields; false when the file is not complete (still being
// written, or not a lock file at all).
bool parse(const std::string& text, HostLockOwner* owner) {
  HostLockOwner parsed;
  parsed.path = owner->path;
  if (text.compare(0, sizeof kFirstLine - 1, kFirstLine) != 0 || text.back() != '\n') return false;
  bool has_pid = false, has_since = false;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    const std::string key = line.substr(0, colon);
    const std::string value = clean(line.substr(colon + 2));
    if (key == "user") parsed.user = value;
    if (key == "host") parsed.host = value;
    if (key == "machine-id") parsed.machine_id = value;
    if (key == "boot-id") parsed.boot_id = value;
    if (key == "pid") {
      parsed.pid = std::strtol(value.c_str(), nullptr, 10);
      has_pid = parsed.pid > 0;
    }
    if (key == "start") parsed.start = std::strtoull(value.c_str(), nullptr, 10);
    if (key == "since") {
      parsed.since = std::strtoll(value.c_str(), nullptr, 10);
      has_since = true;
    }
  }
  if (!has_pid || !has_since) return false;
  const std::string here = machine_id();
  parsed.this_machine = here.empty() ? parsed.machine_id.empty() && parsed.host == host_name()
                                     : parsed.machine_id == here;
  parsed.known = true;
  *owner = parsed;
  return true;
}

bool read_text(int fd, std::string* text) {
  text->clear();
  char buffer[kMostBytes + 1];
  std::size_t have = 0;
  for (;;) {
    const ssize_t got = pread(fd, buffer + have, sizeof buffer - have, static_cast<off_t>(have));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0 || have + static_cast<std::size_t>(got) >= sizeof buffer) {
      have += static_cast<std::size_t>(got);
      break;
    }
    have += static_cast<std::size_t>(got);
  }
  text->assign(buffer, have);
  return true;
}

// kBlank: a lock file that was made but never written (a power cut or a
// crash between its creation and its first write leaves one; so does a file
// system that kept the name but not the bytes): nobody holds it.
enum class Found { kNone, kLive, kStale, kOurs, kBlank };

// Nothing but NUL bytes (or nothing at all): what a file system shows of a
// file whose name reached the disk but whose contents did not.
bool blank(const std::string& text) { return text.find_first_not_of('\0') == std::string::npos; }

// Whether the process named in a lock of this machine is still the one that
// took it.
bool process_gone(const HostLockOwner& owner) {
  if (!owner.boot_id.empty() && owner.boot_id != boot_id()) return true;
  if (kill(static_cast<pid_t>(owner.pid), 0) != 0 && errno == ESRCH) return true;
  const uint64_t start = start_of(owner.pid);
  return owner.start != 0 && start != 0 && start != owner.start;
}

bool is_this_process(const HostLockOwner& owner) {
  return owner.this_machine && owner.pid == getpid() && (owner.start == 0 || owner.start == start_of(getpid()));
}

// What the lock file at `path` says; kNone when there is none.
Found look(const std::string& path, HostLockOwner* owner) {
  *owner = HostLockOwner{};
  owner->path = path;
  for (int tries = 0;; ++tries) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      if (errno == ENOENT) return Found::kNone;
      return Found::kLive;  // there, and unreadable: whose it is cannot be told
    }
    std::string text;
    const bool read_ok = read_text(fd, &text);
    close(fd);
    if (read_ok && parse(text, owner)) break;
    // Still being written by the process that just made it, or not ours at
    // all: then it is held by someone unknown. One still blank after the
    // wait was never written: a process that makes one writes it at once.
    if (tries + 1 >= kIncompleteTries) return read_ok && blank(text) ? Found::kBlank : Found::kLive;
    usleep(kIncompleteWaitUs);
  }
  if (is_this_process(*owner)) return Found::kOurs;
  if (owner->this_machine && process_gone(*owner)) return Found::kStale;
  return Found::kLive;
}

void release_at_exit() {
  for (const auto& [path, lock] : held()) {
    temp_file_forget(lock.slot);              // no second removal, of a lock someone else may have made by then
    (void)host_unlink_shared(path, lock.fd);  // one that stays is stale, and taken over by the next opener
  }
  held().clear();
}

// Removes a stale lock of this machine. The kernel's lock on the file tells
// whether a process here is taking it over at this very moment; the file is
// looked at again under that lock, so that a fresh lock made in its place
// meanwhile is never removed.
void take_over(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  struct flock range = {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  struct stat held_st, named;
  std::string text;
  HostLockOwner owner;
  owner.path = path;
  if (fcntl(fd, F_OFD_SETLK, &range) == 0 && fstat(fd, &held_st) == 0 && stat(path.c_str(), &named) == 0 &&
      held_st.st_dev == named.st_dev && held_st.st_ino == named.st_ino && read_text(fd, &text) &&
      (blank(text) || (parse(text, &owner) && owner.this_machine && process_gone(owner)))) {
    (void)host_unlink_shared(path, fd);  // one that stays is found stale again by the next try
    return;
  }
  close(fd);
}

bool lock_path_of(const char* dos_name, std::string* path) {
  std::string real;
  if (!host_real_path(dos_name, real)) return false;
  *path = host_side_path(real, HOST_SIDE_LOCK);
  return true;
}

std::string time_text(int64_t since) {
  const auto when = static_cast<std::time_t>(since);
  std::tm local = {};
  if (!localtime_r(&when, &local)) return "an unknown time";
  char text[64] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M %Z", &local);
  return text;
}

}  // namespace

HostLockFileResult host_lock_file_take(const char* dos_name, HostLockFile* lock, HostLockOwner* owner) {
  host_lock_file_release(lock);
  HostLockOwner unused;
  if (!owner) owner = &unused;
  std::string path;
  if (!dos_name || !lock_path_of(dos_name, &path)) return HOST_LOCK_FILE_NONE;
  bool stale = false;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // Readable by everyone who may read the directory: they are told who holds it.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd >= 0) {
      (void)fchmod(fd, 0644);  // whatever the umask: others are told whose it is, and may take over a stale one
      const int slot = temp_file_note(path.c_str());
      const std::string text = content_of_this_process();
      // Flushed with its name: after a power cut it reads as this machine's
      // lock of an earlier boot, which the next program takes over.
      if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
          (fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP && errno != ENOSYS)) {
        // A full disk or a server gone: no half lock that nobody could read.
        temp_file_forget(slot);
        (void)host_unlink_shared(path, fd);  // one that stays is blank, which the next opener takes over
        return HOST_LOCK_FILE_NONE;
      }
      struct flock range = {};
      range.l_type = F_WRLCK;
      range.l_whence = SEEK_SET;
      (void)fcntl(fd, F_OFD_SETLK, &range);  // tells a take-over here that it is alive
      lock->path = path;
      lock->fd = fd;
      lock->slot = slot;
      // Every way out removes it: the signals through the temporary-file
      // list, an exit that passes by the holder's release (a terminal that
      // cannot be opened, say) here.
      // (The list first: it is then destroyed after the handler has run.)
      held()[path] = Held{fd, slot};
      static const bool at_exit = std::atexit(release_at_exit) == 0;
      (void)at_exit;
      return HOST_LOCK_FILE_TAKEN;
    }
    if (errno != EEXIST) {
      // A directory this user may not write: whoever else holds a lock there
      // still keeps this one out.
      const Found found = look(path, owner);
      return found == Found::kLive ? HOST_LOCK_FILE_BUSY : HOST_LOCK_FILE_NONE;
    }
    stale = false;
    switch (look(path, owner)) {
      case Found::kLive:
        return HOST_LOCK_FILE_BUSY;
      case Found::kOurs:
        return HOST_LOCK_FILE_NONE;  // held already, by another handle of this process
      case Found::kStale:
      case Found::kBlank:
        take_over(path);
        stale = true;
        break;
      case Found::kNone:
        break;  // removed meanwhile: try again
    }
  }
  // A stale lock this user may not remove (another user's, in a sticky
  // directory) holds nobody: the kernel's lock alone serves then.
  return stale ? HOST_LOCK_FILE_NONE : HOST_LOCK_FILE_BUSY;
}

void host_lock_file_release(HostLockFile* lock) {
  if (!lock || lock->path.empty()) return;
  // Out of the signal handlers' list first: a signal now leaves a stale
  // lock (taken over later) rather than removing one made after ours.
  temp_file_forget(lock->slot);
  // One that stays is stale once this process ends, and taken over then.
  if (held().count(lock->path) != 0) (void)host_unlink_shared(lock->path, lock->fd);
  held().erase(lock->path);
  lock->path.clear();
  lock->fd = -1;
  lock->slot = -1;
}

bool host_lock_file_owner(const char* dos_name, HostLockOwner* owner) {
  HostLockOwner unused;
  if (!owner) owner = &unused;
  std::string path;
  if (!dos_name || !lock_path_of(dos_name, &path)) return false;
  return look(path, owner) == Found::kLive;
}

std::string host_lock_owner_text(const HostLockOwner& owner) {
  if (!owner.known) return "someone unknown (its lock file \"" + owner.path + "\" cannot be read)";
  std::string text = owner.user + " on " + owner.host + " since " + time_text(owner.since);
  if (owner.this_machine) text += " (process " + std::to_string(owner.pid) + ")";
  return text;
}

std::string host_lock_owner_advice(const HostLockOwner& owner) {
  if (owner.known && owner.this_machine) return {};
  const std::string where = owner.known ? "a program on " + owner.host : "a program";
  return where + " holds the lock file \"" + owner.path + "\"; if nothing runs there any more, remove that file";
}

bool lock_file_held_for(const std::string& host_path) {
  if (held().empty()) return false;
  // A host path, not a DOS name: its real path as host_real_path makes it.
  std::string real;
  if (char* whole = realpath(host_path.c_str(), nullptr)) {
    real = whole;
    std::free(whole);
  } else {
    const std::size_t slash = host_path.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : host_path.substr(0, slash);
    char* in = realpath(directory.c_str(), nullptr);
    if (!in) return false;
    real = std::string(std::strcmp(in, "/") == 0 ? "" : in) + "/" + host_path.substr(slash + 1);
    std::free(in);
  }
  return held().count(host_side_path(real, HOST_SIDE_LOCK)) != 0;
}
