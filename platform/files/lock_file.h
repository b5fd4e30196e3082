// What the host layer's own file services need to know of the lock files this
// process holds (host.h: HostLockFile).
#pragma once

#include <string>

// True when this process holds the lock file of the file at host path
// `host_path` (any spelling that leads to the same real file).
[[nodiscard]] bool lock_file_held_for(const std::string& host_path);
