// The names by which a program reaches the descriptors it inherited.
#pragma once

#include <string>

// The descriptor that the host path names: /dev/stdin, /dev/stdout and
// /dev/stderr, /dev/fd/N, /proc/self/fd/N (also through thread-self or this
// process's number); -1 for any other path. Such a name is written through
// the descriptor itself: opening it anew would start a regular file over
// at its beginning, and a pipe's link leads nowhere.
int descriptor_named(const std::string& path);
