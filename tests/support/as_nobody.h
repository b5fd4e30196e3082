// Running a piece of a test as another user, for what a user other than the
// book's owner may and may not do (the tests run as root on CI).
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

inline const struct passwd* nobody() { return getpwnam("nobody"); }

// Runs `body` in a child process as the user nobody; its exit status, or -1
// when the child could not become nobody (not root, or no such user).
inline int as_nobody(const std::function<int()>& body) {
  const struct passwd* user = nobody();
  if (geteuid() != 0 || !user) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(user->pw_gid) != 0 || setuid(user->pw_uid) != 0) _exit(200);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 200) return -1;
  return WEXITSTATUS(status);
}
