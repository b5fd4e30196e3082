// Files as DOS names them: names mapped onto the host, opened, renamed,
// removed, and directories searched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// ---- Files as DOS names them ---------------------------------------------
// "\" and "/" both separate directories. Names are the program's code page
// 437 text; the host spells them in UTF-8 (names found on disk come back as
// code page 437: see host_find_first). A component that does not exist under
// its exact spelling matches a directory entry of the same text in another
// case: one that differs only in ASCII case first, then in the case of the
// national letters (host_char_upcase), the first in code page 437 order among
// equals. Such a variant is taken only when it is a regular file or a
// directory that no other user could have planted (not a symbolic link, not a
// file of another user in a directory others can write); otherwise the name
// is refused (false, errno EPERM, host_name_refusal says why). For a name that
// does not exist yet, the last component is created exactly as spelled.
// A prefix "NAME:" maps to the directory in NETWARE_VOLUME_<NAME>; inside a
// volume "." and ".." are resolved on the text and nothing above the volume's
// directory can be named (refused like a missing directory). An unmapped
// prefix is a drive that is not there, unless it is longer than one letter and
// a host file of that exact name exists ("old:2020.adr"). Returns false when
// the name cannot be mapped.
[[nodiscard]] bool host_resolve_path(const char* dos_name, char* out, std::size_t out_size);
// A file name the host gave the program (a command-line argument, in the
// host's spelling) as the program's code page 437 text, which every service
// here takes.
std::string host_name_from_host(const char* host_name);
// The other way, for a message on a terminal: a DOS name as the host spells
// it, its control bytes shown as '?'.
std::string host_name_for_message(const char* dos_name);
// Why the latest name lookup refused a name that exists in another case or
// leads out of its volume, naming it; null when it refused none.
const char* host_name_refusal();
// fopen over host_resolve_path; null when the name cannot be mapped or opened.
std::FILE* host_fopen(const char* dos_name, const char* mode);
// Replaces `to` by `from` in one step (both DOS names). False on failure.
[[nodiscard]] bool host_rename(const char* from, const char* to);
[[nodiscard]] bool host_remove(const char* dos_name);
// True when the name exists and is a regular file.
[[nodiscard]] bool host_is_regular_file(const char* dos_name);
[[nodiscard]] bool host_exists(const char* dos_name);
[[nodiscard]] bool host_is_directory(const char* dos_name);
// The host directory that the prefix "NAME:" stands for: NETWARE_VOLUME_<NAME>
// (NAME in upper case) from the process environment, or null when unmapped.
// Read with std::getenv rather than host_getenv, so that programs which link
// no face (booklift) can name files too.
const char* host_volume_directory(const char* name);

// ---- Directory search -------------------------------------------------------
// Directory search (int 0x21 functions 0x4E, 0x4F). DOS wildcards: name and
// extension matched apart, "*.*" matches every name, case ignored. Finds
// directories and ordinary files; names beginning with a dot are hidden,
// except "." and ".." (which a filesystem root and a volume's root lack).
// Names are given as code page 437: a UTF-8 host name as its characters, a
// character the code page lacks as '_' (a name that would then read like
// another gets "~2", "~3", ... before its extension), a name that is not
// UTF-8 byte for byte; each opens again by the name given (the search
// remembers the host name of one listed with substitutes).
constexpr uint8_t HOST_ATTR_DIRECTORY = 0x10;
// The search in progress, known only to the search; the deleter is defined
// beside it, so that the record can own it without seeing it.
struct HostFindSearch;
struct HostFindSearchFree {
  void operator()(HostFindSearch* search) const noexcept;
};
// The record a search fills, as DOS fills the disk transfer area. It owns the
// search in progress: a record that goes away (a loop left by break, return
// or a throw) frees it, and it can be moved but not copied.
struct HostFindData {
  uint8_t attributes = 0;  // HOST_ATTR_DIRECTORY for a directory
  uint32_t size = 0;
  char name[256] = {};  // whole name in code page 437, NUL-terminated
  // Freed by the last find_next, by find_close, by a new find_first.
  std::unique_ptr<HostFindSearch, HostFindSearchFree> state;
};
// Matches are given "." and ".." first, then by name in code page 437 order. The
// search reads the directory once, at host_find_first.
// Returns true with the first match in `data`; a search still open in `data`
// is freed first.
[[nodiscard]] bool host_find_first(const char* pattern, uint16_t attributes, HostFindData* data);
// Returns true with the next match; false (and the search freed) at the end.
[[nodiscard]] bool host_find_next(HostFindData* data);
// Ends a search early.
void host_find_close(HostFindData* data);
// The DOS wildcard test the search applies to one name: name and extension
// (after the last dot) are matched apart; "?" takes one character, or none at
// the end of the part; "*" takes the rest of the part (pattern characters after
// it in that part are ignored, as DOS ignores them); letters match regardless
// of case (the national letters folded by host_char_upcase). "." and ".." have no extension.
[[nodiscard]] bool host_dos_name_matches(const char* pattern, const char* name);
