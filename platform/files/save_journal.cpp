// The journal of a rewrite in place, written before the overwrite and
// settled by the next opener (save_journal.h).
#include "platform/files/save_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files/fd_io.h"
#include "platform/files/host_replace.h"
#include "platform/files/host_sharing.h"
#include "platform/files/shared_unlink.h"
#include "platform/files/side_files.h"
#include "platform/names/host_dos_files.h"
#include "platform/process/temp_files.h"

namespace {

bool pwrite_whole(int fd, const uint8_t* data, std::size_t size, uint64_t offset) {
  return host_write_whole(fd, data, size, static_cast<int64_t>(offset));
}

constexpr char kMagic[8] = {'C', 'V', 'J', 'O', 'U', 'R', 'N', '1'};
// Small enough that a torn sector shows as a piece that is neither old nor
// new rather than hiding inside a larger one.
constexpr uint32_t kPiece = 512;
constexpr std::size_t kHeaderSize = 48;
constexpr std::size_t kMostPath = 1 << 16;
// Bytes moved per read or write while copying or digesting.
constexpr std::size_t kChunk = 1 << 20;
static_assert(kChunk % kPiece == 0, "a piece never crosses a chunk");

bool journal_on = true;

// ---- Little-endian fields ----

void put32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
void put64(uint8_t* at, uint64_t v) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t get32(const uint8_t* at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | at[i];
  return v;
}
uint64_t get64(const uint8_t* at) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | at[i];
  return v;
}

// ---- The digest of contents: fast, 64 bits, for telling versions apart ----

uint64_t rotl(uint64_t v, int by) { return (v << by) | (v >> (64 - by)); }

class Digest {
 public:
  void update(const uint8_t* data, std::size_t size) {
    total_ += size;
    if (held_ > 0) {
      const std::size_t take = std::min(size, 8 - held_);
      std::memcpy(tail_ + held_, data, take);
      held_ += take;
      data += take;
      size -= take;
      if (held_ < 8) return;
      mix(get64(tail_));
      held_ = 0;
    }
    for (; size >= 8; data += 8, size -= 8) mix(get64(data));
    std::memcpy(tail_, data, size);
    held_ = size;
  }
  uint64_t finish() const {
    uint64_t h = h_;
    uint8_t last[8] = {};
    std::memcpy(last, tail_, held_);
    h = rotl(h ^ (get64(last) * kMul1), 31) * kMul2;
    h ^= total_;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
  }

 private:
  static constexpr uint64_t kMul1 = 0x87c37b91114253d5ull;
  static constexpr uint64_t kMul2 = 0x4cf5ad432745937full;
  void mix(uint64_t word) { h_ = rotl(h_ ^ (word * kMul1), 31) * kMul2 + 0x52dce729u; }

  uint64_t h_ = 0x9e3779b97f4a7c15ull;
  uint64_t total_ = 0;
  uint8_t tail_[8] = {};
  std::size_t held_ = 0;
};

uint64_t digest_of(const uint8_t* data, std::size_t size) {
  Digest d;
  d.update(data, size);
  return d.finish();
}

// The journal's own digest: of its head (header and digest table) and of the
// old bytes, which are written in separate passes.
uint64_t combined(uint64_t head, uint64_t body) {
  uint8_t both[16];
  put64(both, head);
  put64(both + 8, body);
  return digest_of(both, sizeof both);
}

// ---- The pieces of a file: cut at the multiples of kPiece and at both lengths ----

uint64_t next_cut(uint64_t at, uint64_t old_size, uint64_t new_size) {
  uint64_t cut = (at / kPiece + 1) * kPiece;
  if (old_size > at) cut = std::min(cut, old_size);
  if (new_size > at) cut = std::min(cut, new_size);
  return cut;
}

uint64_t piece_count(uint64_t old_size, uint64_t new_size) {
  uint64_t count = 0;
  for (uint64_t at = 0, end = std::max(old_size, new_size); at < end; at = next_cut(at, old_size, new_size)) ++count;
  return count;
}

std::size_t pad8(std::size_t n) { return (n + 7) & ~static_cast<std::size_t>(7); }

// ---- Small file helpers ----

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Reads up to `size` bytes; the count read (short only at the end), -1 on error.
ssize_t pread_whole(int fd, uint8_t* data, std::size_t size, uint64_t offset) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = pread(fd, data + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

void sync_directory_of(const std::string& path) {
  const int fd = ::open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)fsync(fd);  // some network file systems cannot: it is as safe as they make it
  close(fd);
}

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Locks the whole journal: a writer's lock tells every opener that the save
// is still going on. False only when another holds it.
bool lock_journal(int fd, short type) {
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
  return errno != EAGAIN && errno != EACCES;  // no locks on this file system: nobody to wait for
}

// The state directory: XDG_STATE_HOME when absolute, else ~/.local/state.
std::string state_directory() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + "/corvane-mail";
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] ? home : "/") + "/.local/state/corvane-mail";
}

bool make_directories(const std::string& path) {
  for (std::size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0700) == 0) {
      sync_directory_of(part);  // a power cut must not take the new directory with the journal
    } else if (errno != EEXIST) {
      return false;
    }
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Network and FUSE mounts give a file another device (and some another
// inode) at each mount: there the identity proves nothing.
bool identity_is_stable(int fd) {
  struct statfs fs;
  if (fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<uint32_t>(fs.f_type)) {
    case 0x6969u:      // NFS
    case 0x517Bu:      // SMB
    case 0xFF534D42u:  // CIFS
    case 0xFE534D42u:  // SMB2
    case 0x65735546u:  // FUSE
    case 0x01021997u:  // 9P
    case 0x00C36400u:  // Ceph
    case 0x5346414Fu:  // AFS
    case 0x73757245u:  // Coda
    case 0x0000564Cu:  // NCP
      return false;
    default:
      return true;
  }
}

// A path for a message: control bytes shown as '?'.
std::string shown(const std::string& path) {
  std::string out = path;
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f) c = '?';
  }
  return out;
}

// Digests every piece of one version of the contents (`size` bytes of
// `source`) into its column of the table; calls `each` with every chunk read.
template <typename Each>
bool digest_pieces(uint64_t size, const JournalSource& source, uint64_t old_size, uint64_t new_size,
                   std::vector<uint8_t>& table, std::size_t column, Each each) {
  std::vector<uint8_t> chunk(static_cast<std::size_t>(std::min<uint64_t>(kChunk, std::max<uint64_t>(size, 1))));
  uint64_t piece = 0;
  for (uint64_t at = 0; at < size;) {
    const std::size_t length = static_cast<std::size_t>(std::min<uint64_t>(kChunk, size - at));
    if (!source(at, chunk.data(), length)) return false;
    if (!each(at, chunk.data(), length)) return false;
    const uint64_t end = at + length;
    for (uint64_t from = at; from < end; ++piece) {
      const uint64_t to = next_cut(from, old_size, new_size);
      put64(table.data() + piece * 16 + column * 8,
            digest_of(chunk.data() + (from - at), static_cast<std::size_t>(to - from)));
      from = to;
    }
    at = end;
  }
  return true;
}

}  // namespace

void save_journal_enable(bool enabled) { journal_on = enabled; }
bool save_journal_enabled() { return journal_on; }

std::string save_journal_fallback_path(const std::string& real) {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.journal", static_cast<unsigned long long>(host_name_digest(real)));
  return state_directory() + "/" + name;
}

SaveJournal::~SaveJournal() {
  if (fd_ >= 0) close(fd_);
  temp_file_forget(slot_);
}

bool SaveJournal::write(const std::string& real, int file_fd, uint64_t old_size, const JournalSource& old_bytes,
                        uint64_t new_size, const JournalSource& new_bytes) {
  if (real.size() >= kMostPath) {
    errno = ENAMETOOLONG;
    return false;
  }
  struct stat file_st;
  if (fstat(file_fd, &file_st) != 0) return false;
  const std::string beside = host_side_path(real, HOST_SIDE_JOURNAL);
  const std::string away = save_journal_fallback_path(real);
  if (exists(beside) || exists(away)) {
    errno = EEXIST;
    return false;
  }
  // Whoever may read the file may read its journal, and so restore it.
  const mode_t mode = (file_st.st_mode & 0444) | 0600;
  const auto create = [&](const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) return false;
    path_ = path;
    slot_ = temp_file_note(path.c_str());
    (void)fchmod(fd_, mode);
    (void)lock_journal(fd_, F_WRLCK);
    return true;
  };
  const bool beside_writable = faccessat(AT_FDCWD, directory_of(real).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
  if (!(beside_writable && create(beside))) {
    if (beside_writable && errno != EACCES && errno != EPERM && errno != EROFS) return false;
    if (!make_directories(state_directory()) || !create(away)) return false;
  }

  const uint64_t pieces = piece_count(old_size, new_size);
  const std::size_t head_size = kHeaderSize + pad8(real.size()) + static_cast<std::size_t>(pieces) * 16;
  std::vector<uint8_t> head(head_size, 0);
  std::memcpy(head.data(), kMagic, sizeof kMagic);
  put32(head.data() + 8, kPiece);
  put32(head.data() + 12, static_cast<uint32_t>(real.size()));
  put64(head.data() + 16, old_size);
  put64(head.data() + 24, new_size);
  put64(head.data() + 32, static_cast<uint64_t>(file_st.st_dev));
  put64(head.data() + 40, static_cast<uint64_t>(file_st.st_ino));
  std::memcpy(head.data() + kHeaderSize, real.data(), real.size());
  std::vector<uint8_t> table(static_cast<std::size_t>(pieces) * 16, 0);

  // The old bytes go out as they are digested: one read of each version.
  Digest body;
  const auto store_old = [&](uint64_t at, const uint8_t* data, std::size_t size) {
    body.update(data, size);
    return pwrite_whole(fd_, data, size, head_size + at);
  };
  const auto nothing = [](uint64_t, const uint8_t*, std::size_t) { return true; };
  uint8_t trailer[8];
  const bool ok = digest_pieces(old_size, old_bytes, old_size, new_size, table, 0, store_old) &&
                  digest_pieces(new_size, new_bytes, old_size, new_size, table, 1, nothing);
  if (ok) {
    std::memcpy(head.data() + head_size - table.size(), table.data(), table.size());
    put64(trailer, combined(digest_of(head.data(), head.size()), body.finish()));
  }
  if (!ok || !pwrite_whole(fd_, head.data(), head.size(), 0) ||
      !pwrite_whole(fd_, trailer, sizeof trailer, head_size + old_size) || fsync(fd_) != 0) {
    const int error = errno;
    remove();
    errno = error;
    return false;
  }
  sync_directory_of(path_);
  return true;
}

void SaveJournal::keep() {
  temp_file_forget(slot_);
  slot_ = -1;
}

void SaveJournal::remove() {
  if (path_.empty()) return;
  (void)host_unlink_shared(path_, fd_);  // one that stays is settled by the next opener
  fd_ = -1;
  sync_directory_of(path_);
  temp_file_forget(slot_);
  slot_ = -1;
  path_.clear();
}

namespace {

// A journal read back and checked against its own digest.
struct Journal {
  uint64_t old_size = 0;
  uint64_t new_size = 0;
  uint64_t device = 0;
  uint64_t inode = 0;
  std::string path;
  std::vector<uint8_t> table;
  uint64_t old_at = 0;  // where the old bytes begin
};

bool read_journal(int fd, Journal& j) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  const auto length = static_cast<uint64_t>(st.st_size);
  uint8_t header[kHeaderSize];
  if (pread_whole(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) return false;
  if (std::memcmp(header, kMagic, sizeof kMagic) != 0 || get32(header + 8) != kPiece) return false;
  const uint32_t path_size = get32(header + 12);
  j.old_size = get64(header + 16);
  j.new_size = get64(header + 24);
  j.device = get64(header + 32);
  j.inode = get64(header + 40);
  // Lengths that the file's own size cannot hold are torn, not huge.
  if (path_size >= kMostPath || j.old_size > length || std::max(j.old_size, j.new_size) / kPiece * 16 > length) {
    return false;
  }
  const uint64_t pieces = piece_count(j.old_size, j.new_size);
  const uint64_t head_size = kHeaderSize + pad8(path_size) + pieces * 16;
  if (head_size + j.old_size + 8 != length) return false;
  std::vector<uint8_t> head(static_cast<std::size_t>(head_size));
  if (pread_whole(fd, head.data(), head.size(), 0) != static_cast<ssize_t>(head.size())) return false;
  j.path.assign(reinterpret_cast<const char*>(head.data() + kHeaderSize), path_size);
  j.table.assign(head.end() - static_cast<std::ptrdiff_t>(pieces * 16), head.end());
  j.old_at = head_size;
  Digest body;
  std::vector<uint8_t> chunk(kChunk);
  for (uint64_t at = 0; at < j.old_size;) {
    const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(kChunk, j.old_size - at));
    if (pread_whole(fd, chunk.data(), want, head_size + at) != static_cast<ssize_t>(want)) return false;
    body.update(chunk.data(), want);
    at += want;
  }
  uint8_t trailer[8];
  if (pread_whole(fd, trailer, sizeof trailer, head_size + j.old_size) != 8) return false;
  return get64(trailer) == combined(digest_of(head.data(), head.size()), body.finish());
}

// How the file stands against the journal's two versions.
struct Match {
  bool all_old = false;
  bool all_new = false;
  bool torn = false;  // every piece the old or the new one at its place
};

Match compare(int fd, const Journal& j) {
  Match m;
  struct stat st;
  if (fstat(fd, &st) != 0) return m;
  const auto length = static_cast<uint64_t>(st.st_size);
  const uint64_t shorter = std::min(j.old_size, j.new_size), longer = std::max(j.old_size, j.new_size);
  m.all_old = length == j.old_size;
  m.all_new = length == j.new_size;
  m.torn = length >= shorter && length <= longer;
  std::vector<uint8_t> chunk(kChunk);
  uint64_t piece = 0;
  for (uint64_t at = 0; at < length && (m.all_old || m.all_new || m.torn);) {
    const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(kChunk, length - at));
    if (pread_whole(fd, chunk.data(), want, at) != static_cast<ssize_t>(want)) return Match{};
    const uint64_t end = at + want;
    for (uint64_t from = at; from < end; ++piece) {
      const uint64_t cut = next_cut(from, j.old_size, j.new_size);
      const uint64_t to = std::min(cut, end);
      if (to != cut) return Match{};  // the length falls inside a piece: neither version has it
      const uint64_t d = digest_of(chunk.data() + (from - at), static_cast<std::size_t>(to - from));
      const bool is_old = to <= j.old_size && d == get64(j.table.data() + piece * 16);
      const bool is_new = to <= j.new_size && d == get64(j.table.data() + piece * 16 + 8);
      // Beyond the old end, a file system may show the space the overwrite
      // had grown into but not yet filled as zeros (xfs does after a crash).
      const uint8_t* bytes = chunk.data() + (from - at);
      const bool unfilled = from >= j.old_size && !is_new &&
                            std::all_of(bytes, bytes + (to - from), [](uint8_t b) { return b == 0; });
      m.all_old = m.all_old && is_old;
      m.all_new = m.all_new && is_new;
      m.torn = m.torn && (is_old || is_new || unfilled);
      from = to;
    }
    at = end;
  }
  return m;
}

// The old contents back from the journal, in place, flushed.
bool restore(const std::string& real, int journal_fd, const Journal& j) {
  const int fd = ::open(real.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<uint8_t> chunk(kChunk);
  bool ok = true;
  for (uint64_t at = 0; ok && at < j.old_size;) {
    const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(kChunk, j.old_size - at));
    ok = pread_whole(journal_fd, chunk.data(), want, j.old_at + at) == static_cast<ssize_t>(want) &&
         pwrite_whole(fd, chunk.data(), want, at);
    at += want;
  }
  ok = ok && ftruncate(fd, static_cast<off_t>(j.old_size)) == 0 && fsync(fd) == 0;
  const int error = errno;
  close(fd);
  errno = error;
  return ok;
}

HostJournalCheck settle(const char* dos_name, const std::string& real, const std::string& path, bool away) {
  HostJournalCheck out;
  out.journal = path;
  std::string book = "\"";
  book += host_name_for_message(dos_name);
  book += '"';
  const std::string journal = shown(path);
  const auto say = [&](HostJournalOutcome outcome, const std::string& text) {
    out.outcome = outcome;
    out.message = text;
    return out;
  };
  const auto refuse = [&] {
    return say(HOST_JOURNAL_REFUSED, book +
                                         " was left torn by an interrupted save and is not shown: it is in use, "
                                         "or may not be written here, so it cannot be restored (its journal: " +
                                         journal + ")");
  };
  bool writable = true;
  int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    writable = false;
    fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  }
  if (fd < 0) {
    // What it would say cannot be known: the book may be torn.
    return say(HOST_JOURNAL_REFUSED, book + " has the journal of an interrupted save, which cannot be read (" +
                                         journal + "): " + std::strerror(errno));
  }
  struct Closer {
    int fd;
    ~Closer() {
      if (fd >= 0) close(fd);
    }
  } closer{fd};
  // The journal goes, closed (a share refuses to remove an open file).
  const auto remove_journal = [&] {
    (void)host_unlink_shared(path, closer.fd);
    closer.fd = -1;
    sync_directory_of(path);
  };
  const bool busy = !lock_journal(fd, writable ? F_WRLCK : F_RDLCK);  // a save still going on
  Journal j;
  if (!read_journal(fd, j)) {
    if (busy) return out;  // still being written: the book was not touched yet
    // Never complete, so the overwrite never began.
    remove_journal();
    out.outcome = HOST_JOURNAL_CLEARED;
    return out;
  }
  if (away && j.path != real) return HostJournalCheck{};  // another file's, of the same digest
  const int book_fd = ::open(real.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat st;
  Match m;
  bool same_file = false;
  if (book_fd >= 0) {
    if (fstat(book_fd, &st) == 0 && S_ISREG(st.st_mode)) {
      m = compare(book_fd, j);
      same_file = !identity_is_stable(book_fd) ||
                  (static_cast<uint64_t>(st.st_dev) == j.device && static_cast<uint64_t>(st.st_ino) == j.inode);
    }
    close(book_fd);
  }
  if (m.all_old || m.all_new) {
    if (busy) return HostJournalCheck{};  // a save about to begin or just ended: whole now
    remove_journal();
    out.outcome = HOST_JOURNAL_CLEARED;
    return out;
  }
  if (!m.torn || !same_file) {
    return say(HOST_JOURNAL_KEPT, book +
                                      " was changed after an interrupted save and was left as it is; "
                                      "the journal of that save was kept: " +
                                      journal);
  }
  if (busy || host_file_locked(dos_name) || faccessat(AT_FDCWD, real.c_str(), W_OK, AT_EACCESS) != 0) return refuse();
  if (!restore(real, fd, j)) {
    return say(HOST_JOURNAL_REFUSED, book + " was left torn by an interrupted save and could not be restored (" +
                                         std::strerror(errno) + "); its journal: " + journal);
  }
  remove_journal();
  return say(HOST_JOURNAL_RESTORED,
             book + " was restored after an interrupted save (from its journal " + journal + ")");
}

}  // namespace

HostJournalCheck host_journal_recover(const char* dos_name) {
  std::string real;
  if (!dos_name || !host_real_path(dos_name, real)) return HostJournalCheck{};
  const std::string beside = host_side_path(real, HOST_SIDE_JOURNAL);
  const std::string away = save_journal_fallback_path(real);
  for (const std::string& path : {beside, away}) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    HostJournalCheck check = settle(dos_name, real, path, path == away);
    if (check.outcome != HOST_JOURNAL_NONE) return check;
  }
  return HostJournalCheck{};
}
