// Replacing a file: which way the service takes (rename, in place, direct),
// what each keeps, and that no temporary file is ever left behind. Some cases
// need a second user: the tests run as root and drop to "nobody" in a child
// process for them, or skip when neither is possible.
#include <fcntl.h>
#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/host.h"
#include "platform/process/temp_files.h"
#include "tests/support/as_nobody.h"
#include "tests/support/temp_dir.h"

namespace {

using Names = std::vector<std::string>;
namespace fs = std::filesystem;

enum class Way { kRename, kInPlace, kDirect, kRefused };

struct Outcome {
  Way way = Way::kRefused;
  bool committed = false;
  int error = 0;
};

Outcome save(const std::string& name, const std::string& text) {
  HostReplace replace;
  Outcome out;
  if (!replace.open(name.c_str())) {
    out.error = replace.error();
    return out;
  }
  out.way = replace.in_place() ? Way::kInPlace : replace.direct() ? Way::kDirect : Way::kRename;
  out.committed = replace.write(text.data(), text.size()) && replace.commit();
  out.error = replace.error();
  return out;
}

struct stat stat_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

bool can_change_users() { return geteuid() == 0 && nobody() != nullptr; }

// An access ACL in the kernel's xattr form: version 2, then (tag, perm, id).
std::vector<char> acl_bytes(uid_t named_user) {
  struct Entry {
    uint16_t tag, perm;
    uint32_t id;
  };
  const Entry entries[] = {{0x01, 6, 0xFFFFFFFF},
                           {0x02, 4, named_user},
                           {0x04, 4, 0xFFFFFFFF},
                           {0x10, 4, 0xFFFFFFFF},
                           {0x20, 0, 0xFFFFFFFF}};
  std::vector<char> bytes(4 + sizeof entries);
  const uint32_t version = 2;
  std::memcpy(bytes.data(), &version, 4);
  std::memcpy(bytes.data() + 4, entries, sizeof entries);
  return bytes;
}

std::string xattr_of(const std::string& path, const char* name) {
  char value[256];
  const ssize_t n = lgetxattr(path.c_str(), name, value, sizeof value);
  return n < 0 ? std::string("<none>") : std::string(value, static_cast<std::size_t>(n));
}

struct Case {
  const char* what;
  bool needs_other_user;
  // Prepares the directory; returns the name to save, or "" to skip with the
  // reason in `skip`.
  std::function<std::string(TempDir&, std::string& skip)> setup;
  Way way;
  bool committed;
  int error;
  // Further checks after the save.
  std::function<void(TempDir&)> check;
};

void open_to_others(TempDir& dir) { fs::permissions(dir.path(), fs::perms::all); }

const Case kCases[] = {
    {"a new file is created with 0666 less the umask", false,
     [](TempDir& dir, std::string&) { return dir.at("NEW.QAD"); }, Way::kRename, true, 0,
     [](TempDir& dir) {
       const mode_t mask = umask(0);
       umask(mask);
       EXPECT_EQ(stat_of(dir.at("NEW.QAD")).st_mode & 07777, 0666 & ~mask);
     }},
    {"an existing file keeps its permission bits", false,
     [](TempDir& dir, std::string&) {
       write_text(dir.at("BOOK.QAD"), "old");
       chmod(dir.at("BOOK.QAD").c_str(), 0640);
       return dir.at("BOOK.QAD");
     },
     Way::kRename, true, 0, [](TempDir& dir) { EXPECT_EQ(stat_of(dir.at("BOOK.QAD")).st_mode & 07777, 0640u); }},
    {"a hard link is rewritten in place: both names see the new contents", false,
     [](TempDir& dir, std::string&) {
       write_text(dir.at("BOOK.QAD"), "old contents, longer than the new");
       fs::create_hard_link(dir.at("BOOK.QAD"), dir.at("OTHER.QAD"));
       return dir.at("BOOK.QAD");
     },
     Way::kInPlace, true, 0,
     [](TempDir& dir) {
       EXPECT_EQ(read_text(dir.at("OTHER.QAD")), "new");
       EXPECT_EQ(stat_of(dir.at("BOOK.QAD")).st_ino, stat_of(dir.at("OTHER.QAD")).st_ino);
     }},
    {"a symbolic link is followed and stays a link", false,
     [](TempDir& dir, std::string&) {
       fs::create_directory(dir.path() / "real");
       write_text(dir.at("real/book.qad"), "old");
       fs::create_symlink("real/book.qad", dir.path() / "link.qad");
       return dir.at("link.qad");
     },
     Way::kRename, true, 0,
     [](TempDir& dir) {
       EXPECT_TRUE(fs::is_symlink(dir.path() / "link.qad"));
       EXPECT_EQ(read_text(dir.at("real/book.qad")), "new");
       EXPECT_EQ(directory_names(dir.path() / "real"), Names{"book.qad"});
     }},
    {"a dangling link creates its target", false,
     [](TempDir& dir, std::string&) {
       fs::create_directory(dir.path() / "real");
       fs::create_symlink(dir.path() / "real" / "made.qad", dir.path() / "link.qad");
       return dir.at("link.qad");
     },
     Way::kRename, true, 0,
     [](TempDir& dir) {
       EXPECT_TRUE(fs::is_symlink(dir.path() / "link.qad"));
       EXPECT_EQ(read_text(dir.at("real/made.qad")), "new");
     }},
    {"a link loop is an error", false,
     [](TempDir& dir, std::string&) {
       fs::create_symlink("b.qad", dir.path() / "a.qad");
       fs::create_symlink("a.qad", dir.path() / "b.qad");
       return dir.at("a.qad");
     },
     Way::kRefused, false, ELOOP,
     [](TempDir& dir) {
       EXPECT_EQ(directory_names(dir.path()), (Names{"a.qad", "b.qad"}));
     }},
    {"another user's link in a sticky world-writable directory is not followed", true,
     [](TempDir& dir, std::string&) {
       fs::create_directory(dir.path() / "shared");
       chmod((dir.path() / "shared").c_str(), 01777);
       write_text(dir.at("victim.qad"), "victim");
       fs::create_symlink(dir.path() / "victim.qad", dir.path() / "shared" / "book.qad");
       EXPECT_EQ(lchown(dir.at("shared/book.qad").c_str(), nobody()->pw_uid, nobody()->pw_gid), 0);
       return dir.at("shared/book.qad");
     },
     Way::kRefused, false, EACCES, [](TempDir& dir) { EXPECT_EQ(read_text(dir.at("victim.qad")), "victim"); }},
    {"root saving a user's book keeps its owner and group", true,
     [](TempDir& dir, std::string&) {
       write_text(dir.at("BOOK.QAD"), "old");
       EXPECT_EQ(chown(dir.at("BOOK.QAD").c_str(), nobody()->pw_uid, nobody()->pw_gid), 0);
       chmod(dir.at("BOOK.QAD").c_str(), 0600);
       return dir.at("BOOK.QAD");
     },
     Way::kRename, true, 0,
     [](TempDir& dir) {
       const struct stat st = stat_of(dir.at("BOOK.QAD"));
       EXPECT_EQ(st.st_uid, nobody()->pw_uid);
       EXPECT_EQ(st.st_gid, nobody()->pw_gid);
       EXPECT_EQ(st.st_mode & 07777, 0600u);
     }},
    {"an extended attribute and an ACL are kept, and the mode with them", true,
     [](TempDir& dir, std::string& skip) {
       write_text(dir.at("BOOK.QAD"), "old");
       chmod(dir.at("BOOK.QAD").c_str(), 0640);
       const std::vector<char> acl = acl_bytes(nobody()->pw_uid);
       if (setxattr(dir.at("BOOK.QAD").c_str(), "user.comment", "kept", 4, 0) != 0 ||
           setxattr(dir.at("BOOK.QAD").c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
         skip = std::string("this file system takes no user attributes or ACLs: ") + std::strerror(errno);
         return std::string();
       }
       return dir.at("BOOK.QAD");
     },
     Way::kRename, true, 0,
     [](TempDir& dir) {
       EXPECT_EQ(xattr_of(dir.at("BOOK.QAD"), "user.comment"), "kept");
       const std::vector<char> acl = acl_bytes(nobody()->pw_uid);
       EXPECT_EQ(xattr_of(dir.at("BOOK.QAD"), "system.posix_acl_access"), std::string(acl.begin(), acl.end()));
       EXPECT_EQ(stat_of(dir.at("BOOK.QAD")).st_mode & 07777, 0640u);
     }},
    {"a device is written directly and its failure reported", false,
     [](TempDir&, std::string& skip) {
       if (!fs::exists("/dev/full")) skip = "no /dev/full on this machine";
       return std::string("/dev/full");
     },
     Way::kDirect, false, ENOSPC, nullptr},
    {"a missing directory creates nothing", false, [](TempDir& dir, std::string&) { return dir.at("missing/new.qad"); },
     Way::kRefused, false, ENOENT, [](TempDir& dir) { EXPECT_TRUE(directory_names(dir.path()).empty()); }},
    {"a directory is not a file to replace", false,
     [](TempDir& dir, std::string&) {
       fs::create_directory(dir.path() / "folder");
       return dir.at("folder");
     },
     Way::kRefused, false, EISDIR, nullptr},
};

}  // namespace

TEST(FileReplace, TableOfCases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.needs_other_user && !can_change_users()) {
      std::printf("skipped \"%s\": needs root and the user nobody\n", c.what);
      continue;
    }
    TempDir dir;
    std::string skip;
    const std::string name = c.setup(dir, skip);
    if (!skip.empty()) {
      std::printf("skipped \"%s\": %s\n", c.what, skip.c_str());
      continue;
    }
    const Outcome out = save(name, "new");
    EXPECT_EQ(static_cast<int>(out.way), static_cast<int>(c.way));
    EXPECT_EQ(out.committed, c.committed);
    EXPECT_EQ(out.error, c.error) << std::strerror(out.error);
    if (c.committed && c.way != Way::kDirect) {
      EXPECT_EQ(read_text(name), "new");
    }
    if (c.check) c.check(dir);
    // No temporary file is left, whatever happened.
    for (const std::string& left : directory_names(dir.path())) {
      EXPECT_NE(left.rfind(".~", 0), 0u) << "left behind: " << left;
    }
  }
}

// What an ordinary user meets on a file server: the cases that need the
// second user's point of view, each run as nobody.
struct UserCase {
  const char* what;
  mode_t directory_mode;  // the directory is root's
  uid_t file_owner_is_root;
  mode_t file_mode;
  bool committed;
  bool in_place;
};

TEST(FileReplace, AsAnOrdinaryUser) {
  if (!can_change_users()) GTEST_SKIP() << "needs root to become the user nobody";
  const UserCase cases[] = {
      // A group-writable book in a directory the user may not write.
      {"directory not writable, file writable", 0755, true, 0666, true, true},
      // A colleague's shared book in a shared directory: the new file could
      // not be given back to its owner, so the old one is rewritten.
      {"another user's writable file in a writable directory", 0777, true, 0666, true, true},
      // The user's own book where they may write the directory: renamed.
      {"own file, writable directory", 0777, false, 0600, true, false},
      // A file the user may not write stays protected.
      {"file not writable", 0777, true, 0644, false, false},
  };
  for (const UserCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    open_to_others(dir);
    fs::create_directory(dir.path() / "d");
    chmod((dir.path() / "d").c_str(), c.directory_mode);
    const std::string book = dir.at("d/BOOK.QAD");
    write_text(book, "old contents");
    chmod(book.c_str(), c.file_mode);
    if (!c.file_owner_is_root) {
      EXPECT_EQ(chown(book.c_str(), nobody()->pw_uid, nobody()->pw_gid), 0);
    }
    const struct stat before = stat_of(book);

    const int result = as_nobody([&] {
      // The journal of a save in place goes here when "d" may not be written.
      setenv("XDG_STATE_HOME", (dir.path() / "state").c_str(), 1);
      HostReplace replace;
      if (!replace.open(book.c_str())) return 10;
      const int way = replace.in_place() ? 1 : 0;
      if (!replace.write("new", 3) || !replace.commit()) return 11;
      return way;
    });
    ASSERT_NE(result, -1) << "the child could not become nobody";
    if (!c.committed) {
      EXPECT_EQ(result, 10);
      EXPECT_EQ(read_text(book), "old contents");
    } else {
      EXPECT_EQ(result, c.in_place ? 1 : 0);
      EXPECT_EQ(read_text(book), "new");
    }
    const struct stat after = stat_of(book);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    EXPECT_EQ(directory_names(dir.path() / "d"), Names{"BOOK.QAD"});
  }
}

// A write that fails in place (here the file size limit, EFBIG) puts the old
// contents back.
TEST(FileReplace, FailedWriteInPlaceRestoresTheOldContents) {
  TempDir dir;
  const std::string old_text(3000, 'o');
  write_text(dir.at("BOOK.QAD"), old_text);
  fs::create_hard_link(dir.at("BOOK.QAD"), dir.at("LINK.QAD"));
  const pid_t pid = fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {4000, 4000};
    setrlimit(RLIMIT_FSIZE, &limit);
    const Outcome out = save(dir.at("BOOK.QAD"), std::string(10000, 'n'));
    _exit(out.way == Way::kInPlace && !out.committed && out.error == EFBIG ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_text(dir.at("BOOK.QAD")), old_text);
  EXPECT_EQ(directory_names(dir.path()), (Names{"BOOK.QAD", "LINK.QAD"}));
}

// A large target rewritten in place keeps its old contents (and stages the
// new ones) in unnamed files under TMPDIR, not in memory.
TEST(FileReplace, LargeRewriteInPlaceGoesThroughTmpdir) {
  TempDir dir, scratch;
  const std::string old_text(20u << 20, 'o');
  const std::string new_text((18u << 20) + 5, 'n');
  write_text(dir.at("BIG.QAD"), old_text);
  fs::create_hard_link(dir.at("BIG.QAD"), dir.at("LINK.QAD"));
  const char* saved = std::getenv("TMPDIR");
  const std::string saved_value = saved ? saved : "";
  // Without a place for them the save fails before a byte changes.
  setenv("TMPDIR", (scratch.path() / "missing").c_str(), 1);
  const Outcome nowhere = save(dir.at("BIG.QAD"), new_text);
  EXPECT_TRUE(read_text(dir.at("LINK.QAD")) == old_text);
  setenv("TMPDIR", scratch.path().c_str(), 1);
  const Outcome out = save(dir.at("BIG.QAD"), new_text);
  if (saved) {
    setenv("TMPDIR", saved_value.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  EXPECT_FALSE(nowhere.committed);
  EXPECT_EQ(nowhere.error, ENOENT);
  EXPECT_EQ(static_cast<int>(out.way), static_cast<int>(Way::kInPlace));
  EXPECT_TRUE(out.committed) << std::strerror(out.error);
  EXPECT_EQ(read_text(dir.at("LINK.QAD")), new_text);
  EXPECT_TRUE(directory_names(scratch.path()).empty());
}

TEST(FileReplace, AbortAndTheDestructorLeaveTheTargetAsItWas) {
  TempDir dir;
  write_text(dir.at("book.qad"), "old");
  {
    HostReplace replace;
    ASSERT_TRUE(replace.open(dir.at("book.qad").c_str()));
    ASSERT_TRUE(replace.write("half a bo", 9));
    replace.abort();
    EXPECT_FALSE(replace.commit());  // nothing left to commit
    ASSERT_TRUE(replace.open(dir.at("book.qad").c_str()));
    ASSERT_TRUE(replace.write("half a bo", 9));
  }  // the destructor aborts
  EXPECT_EQ(read_text(dir.at("book.qad")), "old");
  EXPECT_EQ(directory_names(dir.path()), Names{"book.qad"});
}

// The stdio stream writes through the same blocks.
TEST(FileReplace, StreamWritesThroughTheReplacement) {
  TempDir dir;
  HostReplace replace;
  ASSERT_TRUE(replace.open(dir.at("S.QAD").c_str()));
  std::FILE* out = replace.stream();
  ASSERT_NE(out, nullptr);
  const std::string big(3 * HOST_REPLACE_BLOCK + 17, 'x');
  EXPECT_EQ(std::fwrite(big.data(), 1, big.size(), out), big.size());
  EXPECT_EQ(std::fputs("end", out), 1);
  ASSERT_TRUE(replace.commit());
  EXPECT_EQ(read_text(dir.at("S.QAD")), big + "end");
}

// A length announced ahead (reserve) never shows in the file: a shorter
// book is cut to what was written, a longer one kept whole, an aborted one
// leaves the target as it was; whole blocks written at once and pieces that
// straddle a block give the same bytes.
TEST(FileReplace, ReservedLengthLeavesExactlyWhatWasWritten) {
  struct ReserveCase {
    const char* what;
    uint64_t reserve;
    std::vector<std::size_t> pieces;  // the sizes of the writes, in order
    bool linked;                      // a second name: rewritten in place
    bool commit;
  };
  const std::size_t block = HOST_REPLACE_BLOCK;
  const ReserveCase cases[] = {
      {"far more than written", 10u << 20, {3}, false, true},
      {"less than written", 3, {5, 2 * block + 5, block, 7}, false, true},
      {"exactly two blocks", 2 * block, {2 * block}, false, true},
      {"in place", 10u << 20, {block + 1}, true, true},
      {"aborted", 10u << 20, {block, 9}, false, false},
  };
  for (const ReserveCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_text(dir.at("BOOK.QAD"), "old");
    if (c.linked) fs::create_hard_link(dir.at("BOOK.QAD"), dir.at("LINK.QAD"));
    // A period that no block size divides: a block out of place shows.
    std::string text;
    for (const std::size_t piece : c.pieces) {
      for (std::size_t i = 0; i < piece; ++i) text += static_cast<char>(' ' + text.size() % 251 % 95);
    }
    {
      HostReplace replace;
      ASSERT_TRUE(replace.open(dir.at("BOOK.QAD").c_str()));
      EXPECT_EQ(replace.in_place(), c.linked);
      replace.reserve(c.reserve);
      std::size_t at = 0;
      for (const std::size_t piece : c.pieces) {
        ASSERT_TRUE(replace.write(text.data() + at, piece));
        at += piece;
      }
      if (c.commit) {
        ASSERT_TRUE(replace.commit()) << std::strerror(replace.error());
      }
    }
    EXPECT_TRUE(read_text(dir.at("BOOK.QAD")) == (c.commit ? text : "old"));
    EXPECT_EQ(directory_names(dir.path()).size(), c.linked ? 2u : 1u);
  }
}

// Leftovers of a killed run of this user are removed by the next save of the
// same file made under its lock file; a leftover still locked (a save in
// progress), one of another file and one of another user are not, and
// without the lock file (a writer on another client would not show its
// kernel lock here) none is.
TEST(FileReplace, StaleLeftoversOfThisFileGoAtTheNextSave) {
  TempDir dir;
  open_to_others(dir);
  const std::string target = dir.at("BOOK.QAD");
  const std::string prefix = dir.path().string() + "/" + temp_file_prefix(target);
  const std::string stale = prefix + "aaaaaaaaaa.tmp";
  const std::string locked = prefix + "bbbbbbbbbb.tmp";
  const std::string others = prefix + "cccccccccc.tmp";
  const std::string other_file = dir.path().string() + "/" + temp_file_prefix(dir.at("OTHER.QAD")) + "dddddddddd.tmp";
  for (const std::string& name : {stale, locked, others, other_file}) write_text(name, "left");
  const bool other_user = can_change_users();
  if (other_user) {
    EXPECT_EQ(chown(others.c_str(), nobody()->pw_uid, nobody()->pw_gid), 0);
  }
  const int held = open(locked.c_str(), O_RDWR);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  ASSERT_EQ(fcntl(held, F_OFD_SETLK, &lock), 0);

  EXPECT_TRUE(save(target, "unlocked").committed);
  EXPECT_TRUE(fs::exists(stale));
  HostLockFile lock_file;
  ASSERT_EQ(host_lock_file_take(target.c_str(), &lock_file, nullptr), HOST_LOCK_FILE_TAKEN);
  EXPECT_TRUE(save(target, "new").committed);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(locked));
  EXPECT_TRUE(fs::exists(other_file));
  if (other_user) {
    EXPECT_TRUE(fs::exists(others));
  }
  close(held);
  EXPECT_TRUE(save(target, "newer").committed);
  EXPECT_FALSE(fs::exists(locked));
  host_lock_file_release(&lock_file);
}

namespace {

// From now on, in this process and its children, open() with O_TMPFILE fails
// as on a file system without it (EOPNOTSUPP), so that a replacement by
// rename writes under a named temporary file. False where the filter cannot
// be set (an architecture it does not know).
bool refuse_unnamed_temporaries() {
#if defined(__x86_64__) || defined(__aarch64__)
#if defined(__x86_64__)
  constexpr uint32_t kArch = AUDIT_ARCH_X86_64;
#else
  constexpr uint32_t kArch = AUDIT_ARCH_AARCH64;
#endif
  // The flags are openat's third argument; their low half is enough.
  constexpr uint32_t kTmpfileBit = O_TMPFILE & ~O_DIRECTORY;
  struct sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kTmpfileBit, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  struct sock_fprog program = {static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
#else
  return false;
#endif
}

}  // namespace

// A replacement by rename open under a named temporary file, and a signal
// that ends the program: the handlers take the temporary file with them, the
// target stays as it was. One signal of each kind the handlers take: an
// ending one, a fault, a real-time one.
TEST(FileReplace, AnEndingSignalTakesTheNamedTemporaryFileAway) {
  struct SignalCase {
    const char* name;
    int signal_number;
  };
  const SignalCase cases[] = {{"SIGUSR1", SIGUSR1}, {"SIGABRT", SIGABRT}, {"SIGRTMIN + 1", SIGRTMIN + 1}};
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string target = dir.at("BOOK.QAD");
    write_text(target, "old");
    const auto temporaries = [&] {
      Names names = directory_names(dir.path());
      const std::string prefix = temp_file_prefix(target);
      names.erase(std::remove_if(names.begin(), names.end(),
                                 [&](const std::string& n) { return n.compare(0, prefix.size(), prefix) != 0; }),
                  names.end());
      return names;
    };
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      const struct rlimit no_core = {0, 0};
      setrlimit(RLIMIT_CORE, &no_core);  // the fault signal dumps no core
      const bool filtered = refuse_unnamed_temporaries();
      if (filtered) host_install_exit_cleanup();
      HostReplace replace;
      // 's': no filter, so the test is skipped; 'y': the replacement is open.
      const char answer = !filtered ? 's'
                          : replace.open(target.c_str()) && !replace.in_place() && !replace.direct() &&
                                  replace.write("new", 3)
                              ? 'y'
                              : 'n';
      (void)!write(ready[1], &answer, 1);
      while (answer == 'y') pause();
      _exit(1);
    }
    close(ready[1]);
    char answer = 0;
    const bool told = read(ready[0], &answer, 1) == 1;
    close(ready[0]);
    if (told && answer == 's') {
      waitpid(pid, nullptr, 0);
      GTEST_SKIP() << "O_TMPFILE cannot be refused here (no seccomp filter for this machine)";
    }
    if (told && answer == 'y') {
      EXPECT_EQ(temporaries().size(), 1u) << "the replacement wrote under no named temporary file";
      kill(pid, c.signal_number);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(told && answer == 'y') << "the child could not open the replacement under a named temporary file";
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), c.signal_number);
    EXPECT_EQ(temporaries(), Names{});
    EXPECT_EQ(read_text(target), "old");
  }
}

// Names another user planted beside the target cannot make the save fail:
// the temporary name is not predictable.
TEST(FileReplace, PlantedTemporaryNamesDoNotStopTheSave) {
  TempDir dir;
  const std::string target = dir.at("BOOK.QAD");
  const std::string prefix = dir.path().string() + "/" + temp_file_prefix(target);
  for (int i = 0; i < 50; ++i) {
    const std::string planted = prefix + std::string(10, static_cast<char>('a' + i % 26)) + std::to_string(i) + ".tmp";
    write_text(planted, "");
  }
  write_text(target, "old");
  EXPECT_TRUE(save(target, "new").committed);
  EXPECT_EQ(read_text(target), "new");
}

// The file in one read (the character-wise helper is slow on megabytes under
// the sanitizers).
std::string file_text(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return "<missing>";
  std::string text(static_cast<std::size_t>(fs::file_size(path)), '\0');
  text.resize(std::fread(text.data(), 1, text.size(), in));
  std::fclose(in);
  return text;
}

// Crash safety: the writer is killed (SIGKILL) at many points of the save of
// a large book. Each time the file the next opener reads is the old book or
// the new one, whole: by rename at once; in place (a book with a second name)
// once the opener has settled the journal. The next save (under the lock
// file) leaves no temporary file and no journal behind.
struct KillCase {
  const char* name;
  bool hard_linked;
};

class KilledAnywhere : public testing::TestWithParam<KillCase> {};

TEST_P(KilledAnywhere, TheFileIsOldOrNewWhole) {
  TempDir dir;
  const bool linked = GetParam().hard_linked;
  const std::string target = dir.at("BIG.QAD");
  const std::string old_text(3 * HOST_REPLACE_BLOCK + 123, 'o');
  const std::string new_text(2 * HOST_REPLACE_BLOCK + 456, 'n');
  const auto put_old = [&] {
    write_text(target, old_text);  // in place: the link keeps naming the same file
    if (linked && !fs::exists(dir.at("LINK.QAD"))) fs::create_hard_link(target, dir.at("LINK.QAD"));
  };
  const auto run_writer = [&] {
    const pid_t pid = fork();
    if (pid == 0) {
      HostReplace replace;
      if (!replace.open(target.c_str()) || replace.in_place() != linked) _exit(2);
      _exit(replace.write(new_text.data(), new_text.size()) && replace.commit() ? 0 : 1);
    }
    return pid;
  };
  // How long one save takes here, to spread the kills over it.
  put_old();
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  waitpid(run_writer(), &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Kills are spread over half as long again as one save (some come after
  // the rename), but over no more than 0.4 s, so that a slow machine (or a
  // sanitizer build) keeps the test to seconds.
  const auto spread = std::min<std::chrono::steady_clock::duration>((std::chrono::steady_clock::now() - start) * 3 / 2,
                                                                    std::chrono::milliseconds(400));

  constexpr int kPoints = 20;
  int old_seen = 0, new_seen = 0, restored = 0;
  const Names whole = linked ? Names{"BIG.QAD", "LINK.QAD"} : Names{"BIG.QAD"};
  for (int i = 0; i < kPoints; ++i) {
    SCOPED_TRACE(i);
    put_old();
    const pid_t pid = run_writer();
    std::this_thread::sleep_for(spread * i / kPoints);
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    const HostJournalCheck check = host_journal_recover(target.c_str());
    EXPECT_NE(check.outcome, HOST_JOURNAL_KEPT) << check.message;
    EXPECT_NE(check.outcome, HOST_JOURNAL_REFUSED) << check.message;
    restored += check.outcome == HOST_JOURNAL_RESTORED;
    const std::string now = file_text(target);
    const bool is_old = now == old_text, is_new = now == new_text;
    EXPECT_TRUE(is_old || is_new) << "a book of " << now.size() << " bytes, neither old nor new";
    old_seen += is_old;
    new_seen += is_new;
    if (linked) {
      EXPECT_TRUE(file_text(dir.at("LINK.QAD")) == now);
    }
    // Nothing of the save is left beside the book once it is settled.
    Names names = directory_names(dir.path());
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& n) { return n.compare(0, 2, ".~") == 0; }),
                names.end());
    EXPECT_EQ(names, whole);
  }
  // In place, the overwrite itself is a small part of the save: kills are
  // also sent the moment a given byte of the book has turned new, so that
  // some surely land in the middle of it.
  int watched_torn = 0;
  for (const std::size_t at : {std::size_t{0}, HOST_REPLACE_BLOCK, 2 * HOST_REPLACE_BLOCK}) {
    if (!linked) break;
    SCOPED_TRACE(at);
    put_old();
    const int watch = open(target.c_str(), O_RDONLY);
    const pid_t pid = run_writer();
    char byte = 'o';
    while (byte != 'n' && waitpid(pid, &status, WNOHANG) == 0) {
      if (pread(watch, &byte, 1, static_cast<off_t>(at)) != 1) byte = 'o';
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    close(watch);
    const bool intact = file_text(target) == old_text || file_text(target) == new_text;
    watched_torn += !intact;
    const HostJournalCheck check = host_journal_recover(target.c_str());
    // Whole: the journal is cleared (or already gone); torn: put back from it.
    if (intact) {
      EXPECT_TRUE(check.outcome == HOST_JOURNAL_CLEARED || check.outcome == HOST_JOURNAL_NONE) << check.message;
    } else {
      EXPECT_EQ(check.outcome, HOST_JOURNAL_RESTORED) << check.message;
    }
    const std::string now = file_text(target);
    EXPECT_TRUE(now == old_text || now == new_text) << "a book of " << now.size() << " bytes, neither old nor new";
    restored += check.outcome == HOST_JOURNAL_RESTORED;
  }
  std::printf(
      "killed %d times: the old book %d times (%d put back), the new one %d times; %d of the watched kills tore it\n",
      kPoints, old_seen, restored, new_seen, watched_torn);
  // The next save under the book's lock file takes the leftovers.
  HostLockFile lock_file;
  ASSERT_EQ(host_lock_file_take(target.c_str(), &lock_file, nullptr), HOST_LOCK_FILE_TAKEN);
  EXPECT_TRUE(save(target, "after").committed);
  host_lock_file_release(&lock_file);
  EXPECT_EQ(directory_names(dir.path()), whole);
}

const KillCase kKillCases[] = {{"ByRename", false}, {"InPlaceWithAHardLink", true}};
INSTANTIATE_TEST_SUITE_P(Ways, KilledAnywhere, testing::ValuesIn(kKillCases),
                         [](const testing::TestParamInfo<KillCase>& tested) { return std::string(tested.param.name); });
