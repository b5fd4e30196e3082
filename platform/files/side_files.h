// The files that sit beside a book or a layout for its sake: the lock that
// every client of a file server sees, and the journal of a save that
// rewrites the file in place. Their names follow from the file's name as
// found on disk with links followed, so that every opener meets the same one
// whatever case, link or path it came by.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum HostSideKind {
  HOST_SIDE_LOCK,
  HOST_SIDE_JOURNAL,
};

// The host path of `dos_name` with every link followed: the file's own
// real path when it exists, else its real directory and the last component
// as given (a file about to be created). False when neither can be found.
[[nodiscard]] bool host_real_path(const char* dos_name, std::string& out);

// The name (no directory) of the side file of kind `kind` for the file at
// real host path `real`: ".<name>.corvane-lock" or ".<name>.corvane-journal";
// where that would pass `name_max` bytes, ".corvane-<digest>.lock" or
// ".corvane-<digest>.journal" with the digest of the name. Never a name that
// the clean-up of stale temporary files takes (".~" names).
std::string host_side_name(const std::string& real, HostSideKind kind, std::size_t name_max);

// The side file's host path beside the file at `real`, its name fitted to
// the directory's name limit (pathconf, 255 where unknown).
std::string host_side_path(const std::string& real, HostSideKind kind);

// A 64-bit FNV-1a digest of a text, as the side names use it (also for a
// side file kept away from its book, named after the book's whole path).
uint64_t host_name_digest(std::string_view text);
