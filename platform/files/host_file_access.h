// Opening files for reading that must not wait or be torn, and numbered
// copies beside a file.
#pragma once

#include <cstddef>
#include <cstdio>

// ---- Reading and copying files -----------------------------------------------
// True when the directory that holds (or would hold) `dos_name` exists.
[[nodiscard]] bool host_directory_of_exists(const char* dos_name);

// Opens `dos_name` for binary reading only when it is a regular file: a FIFO,
// a device or a directory gives null, as a missing file does, and the open
// never waits for a writer.
std::FILE* host_fopen_regular(const char* dos_name);

// True when `dos_name` is written as it stands rather than replaced: an
// inherited descriptor's name (/dev/stdout, /dev/fd/N, /proc/self/fd/N) or
// an existing file that is neither regular nor a directory (a device, a
// pipe). Such a target holds no book to keep or to refuse to replace.
[[nodiscard]] bool host_is_stream_target(const char* dos_name);

// Binary input for a program that gives its work up at a stop (booklift):
// each read waits in poll on the descriptor beside the signal handlers'
// self-pipe, so a stop request (SIGHUP, SIGINT, SIGTERM) ends a wait on a
// pipe, a FIFO, a terminal or a socket at once, and a read of a regular file
// at its next block; the read then fails (ferror, errno EINTR) and
// host_stop_pending() tells why. A FIFO's open never waits for its writer.
// Null, as host_fopen gives it, when the file cannot be opened or is a
// directory.
std::FILE* host_fopen_stoppable(const char* dos_name);
// The same over standard input; fclose leaves descriptor 0 open.
std::FILE* host_stdin_stoppable();

// Creates a new empty file beside `dos_name` under its name with the first free
// number before the extension (BOOK.QAD: BOOK-1.QAD, BOOK-2.QAD, ...), or in
// the user's home directory (HOME) when the file's own directory cannot be
// written. Its name (as a DOS name the other host_ calls take) goes to `out`.
// The base name is the host's spelling of the file's (characters code page
// 437 lacks included), shortened on a character boundary where NAME-n.EXT
// would pass the directory's name limit. False when no such file could be made.
[[nodiscard]] bool host_create_numbered(const char* dos_name, char* out, std::size_t out_size);
// The same, in HOME only (the file's own server cannot be reached).
[[nodiscard]] bool host_create_numbered_at_home(const char* dos_name, char* out, std::size_t out_size);

// Copies the regular file `dos_name` to a new file under the name
// host_create_numbered gives it, with the same permission bits, flushed to
// disk; its name goes to `out`. False (errno says why, nothing left
// behind) when the file cannot be read or no copy could be made.
[[nodiscard]] bool host_copy_numbered(const char* dos_name, char* out, std::size_t out_size);
// True when both name regular files with the same bytes.
[[nodiscard]] bool host_same_contents(const char* dos_name, const char* other);
