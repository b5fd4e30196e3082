// The lock file beside a shared book: what it says, who is kept out, which
// leftovers are taken over and which never are, and that it goes with its
// holder, also when a signal ends the holder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/side_files.h"
#include "platform/host.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string lock_path_of(const std::string& book) {
  std::string real;
  EXPECT_TRUE(host_real_path(book.c_str(), real));
  return host_side_path(real, HOST_SIDE_LOCK);
}

std::string first_line(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// Field 22 of /proc/PID/stat, as the lock file records it.
std::string start_of(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t at = text.rfind(')') + 2;
  for (int field = 3; field < 22; ++field) at = text.find(' ', at) + 1;
  return text.substr(at, text.find(' ', at) - at);
}

std::string lock_text(const std::string& machine, const std::string& boot, pid_t pid, const std::string& start) {
  return "Corvane lock file\nuser: colleague\nhost: elsewhere\nmachine-id: " + machine + "\nboot-id: " + boot +
         "\npid: " + std::to_string(pid) + "\nstart: " + start + "\nsince: 1798000000 2026-12-22T10:13:20Z\n";
}

// A child that takes the lock and waits; the parent is told once it holds it.
pid_t child_holding(const std::string& book, bool with_cleanup) {
  int ready[2];
  EXPECT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    if (with_cleanup) host_install_exit_cleanup();
    HostLockFile lock;
    const char answer = host_lock_file_take(book.c_str(), &lock, nullptr) == HOST_LOCK_FILE_TAKEN ? 'y' : 'n';
    (void)!write(ready[1], &answer, 1);
    for (;;) pause();
  }
  close(ready[1]);
  char answer = 0;
  EXPECT_EQ(read(ready[0], &answer, 1), 1);
  close(ready[0]);
  EXPECT_EQ(answer, 'y');
  return pid;
}

void end_child(pid_t pid, int signal_number) {
  kill(pid, signal_number);
  int status = 0;
  waitpid(pid, &status, 0);
}

TEST(LockFile, SaysWhoHoldsItAndGoesWithItsHolder) {
  TempDir dir;
  const std::string book = dir.at("KORVEL.QAD");
  write_text(book, "book");
  HostLockFile lock;
  ASSERT_EQ(host_lock_file_take(book.c_str(), &lock, nullptr), HOST_LOCK_FILE_TAKEN);
  EXPECT_EQ(lock.path, lock_path_of(book));
  const std::string text = read_text(lock.path);
  EXPECT_EQ(text.rfind("Corvane lock file\n", 0), 0u) << text;
  for (const std::string& field :
       {std::string("\nuser: "), std::string("\nhost: "), "\nmachine-id: " + first_line("/etc/machine-id"),
        "\nboot-id: " + first_line("/proc/sys/kernel/random/boot_id"), "\npid: " + std::to_string(getpid()) + "\n",
        "\nstart: " + start_of(getpid()) + "\n", std::string("\nsince: ")}) {
    EXPECT_NE(text.find(field), std::string::npos) << field << " in " << text;
  }
  // Its own lock keeps this process out of nothing; another spelling of the
  // book meets the same lock file and does not make a second one.
  EXPECT_FALSE(host_file_locked(book.c_str()));
  HostLockFile again;
  EXPECT_EQ(host_lock_file_take(dir.at("korvel.qad").c_str(), &again, nullptr), HOST_LOCK_FILE_NONE);
  EXPECT_TRUE(again.path.empty());
  host_lock_file_release(&lock);
  EXPECT_FALSE(fs::exists(lock_path_of(book)));
  EXPECT_EQ(read_text(book), "book");
}

// Another process's lock keeps everyone out, the book not yet made too, and
// says who and since when; a signal that ends the holder takes its lock
// with it, and a holder killed outright leaves one that is taken over.
TEST(LockFile, AnotherProcessIsKeptOutUntilItsHolderIsGone) {
  TempDir dir;
  const std::string book = dir.at("NEW.QAD");  // not there: a book being made is guarded too
  const pid_t holder = child_holding(book, true);
  HostLockFile lock;
  HostLockOwner owner;
  EXPECT_EQ(host_lock_file_take(book.c_str(), &lock, &owner), HOST_LOCK_FILE_BUSY);
  EXPECT_TRUE(lock.path.empty());
  EXPECT_EQ(owner.pid, holder);
  EXPECT_TRUE(owner.this_machine);
  EXPECT_TRUE(host_file_locked(book.c_str()));
  const std::string said = host_lock_owner_text(owner);
  EXPECT_NE(said.find(" on " + owner.host + " since "), std::string::npos) << said;
  EXPECT_NE(said.find("(process " + std::to_string(holder) + ")"), std::string::npos) << said;
  EXPECT_EQ(host_lock_owner_advice(owner), "");
  end_child(holder, SIGUSR1);  // an ending signal: the handlers remove it
  EXPECT_FALSE(fs::exists(lock_path_of(book)));
  EXPECT_FALSE(host_file_locked(book.c_str()));

  const pid_t killed = child_holding(book, true);
  end_child(killed, SIGKILL);
  ASSERT_TRUE(fs::exists(lock_path_of(book)));
  EXPECT_FALSE(host_file_locked(book.c_str()));
  ASSERT_EQ(host_lock_file_take(book.c_str(), &lock, &owner), HOST_LOCK_FILE_TAKEN);
  EXPECT_NE(read_text(lock.path).find("\npid: " + std::to_string(getpid()) + "\n"), std::string::npos);
  host_lock_file_release(&lock);
}

// A program that ends without releasing it (an exit on the way, before the
// screen) leaves no lock behind either.
TEST(LockFile, AnExitThatPassesByTheReleaseRemovesIt) {
  TempDir dir;
  const std::string book = dir.at("BOOK.QAD");
  const pid_t pid = fork();
  if (pid == 0) {
    HostLockFile lock;
    const bool taken = host_lock_file_take(book.c_str(), &lock, nullptr) == HOST_LOCK_FILE_TAKEN;
    std::exit(taken && fs::exists(lock_path_of(book)) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(fs::exists(lock_path_of(book)));
}

// Locks found on disk: one of this machine whose process is gone is taken
// over without a word; a live one, one of another machine and one that
// cannot be read never are, and the last two say how to remove them.
TEST(LockFile, LeftoversOfThisMachineAreTakenOverAndOthersNever) {
  const std::string machine = first_line("/etc/machine-id");
  const std::string boot = first_line("/proc/sys/kernel/random/boot_id");
  if (machine.empty()) GTEST_SKIP() << "no /etc/machine-id here";
  const struct {
    const char* what;
    std::string text;
    HostLockFileResult result;
    bool advice;
  } cases[] = {
      {"this machine, another boot", lock_text(machine, "another-boot", getppid(), start_of(getppid())),
       HOST_LOCK_FILE_TAKEN, false},
      {"this machine, no such process", lock_text(machine, boot, 0x3ffffff0, "12345"), HOST_LOCK_FILE_TAKEN, false},
      {"this machine, the number reused by a later process", lock_text(machine, boot, getppid(), "1"),
       HOST_LOCK_FILE_TAKEN, false},
      {"this machine, alive", lock_text(machine, boot, getppid(), start_of(getppid())), HOST_LOCK_FILE_BUSY, false},
      {"another machine", lock_text("0123456789abcdef0123456789abcdef", "b", 0x3ffffff0, "1"), HOST_LOCK_FILE_BUSY,
       true},
      {"not a lock file", "something else\n", HOST_LOCK_FILE_BUSY, true},
      // A power cut between a lock file's creation and its write leaves it
      // blank: nobody holds it, and the book must not stay refused.
      {"made but never written", "", HOST_LOCK_FILE_TAKEN, false},
      {"its length kept but not its bytes", std::string(300, '\0'), HOST_LOCK_FILE_TAKEN, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string book = dir.at("BOOK.QAD");
    write_text(book, "book");
    write_text(lock_path_of(book), c.text);
    HostLockFile lock;
    HostLockOwner owner;
    EXPECT_EQ(host_lock_file_take(book.c_str(), &lock, &owner), c.result);
    EXPECT_EQ(host_file_locked(book.c_str()), c.result == HOST_LOCK_FILE_BUSY);
    if (c.result == HOST_LOCK_FILE_TAKEN) {
      EXPECT_NE(read_text(lock_path_of(book)), c.text);
      host_lock_file_release(&lock);
      continue;
    }
    EXPECT_EQ(read_text(lock_path_of(book)), c.text);  // never touched
    const std::string advice = host_lock_owner_advice(owner);
    EXPECT_EQ(!advice.empty(), c.advice) << advice;
    if (c.advice) {
      EXPECT_NE(advice.find("\"" + lock_path_of(book) + "\""), std::string::npos) << advice;
      EXPECT_NE(advice.find("remove"), std::string::npos) << advice;
    }
    if (owner.known) {
      EXPECT_EQ(owner.user, "colleague");
      EXPECT_NE(host_lock_owner_text(owner).find("colleague on elsewhere since 2026-12-"), std::string::npos)
          << host_lock_owner_text(owner);
    }
  }
}

}  // namespace
