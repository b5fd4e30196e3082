// Names that another user plants in a shared directory beside a name a user
// is about to create, differing from it only in case.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

// Makes `dir`/shared, writable by all, holding BOOK.QAD, a symbolic link to
// `victim`, and (when the test runs as root, who alone can give a file to
// another user) OPEN.QAD, an empty file of user 65534 open to all. Returns
// the names, below `dir`, that a user would create in their place.
inline std::vector<std::string> plant_case_variants(const TempDir& dir, const std::string& victim) {
  namespace fs = std::filesystem;
  const fs::path shared = dir.path() / "shared";
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms::all);
  fs::create_symlink(victim, shared / "BOOK.QAD");
  std::vector<std::string> names = {"shared/book.qad"};
  if (geteuid() != 0) {
    std::printf("[ note ] a file of another user needs root to plant: only the link is tested\n");
    return names;
  }
  write_text((shared / "OPEN.QAD").string(), "");
  if (chown((shared / "OPEN.QAD").c_str(), 65534, 65534) != 0) ADD_FAILURE() << "chown failed";
  fs::permissions(shared / "OPEN.QAD", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                           fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
  names.push_back("shared/open.qad");
  return names;
}
