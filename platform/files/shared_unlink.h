// Removing a file that may sit on a file server's share.
#pragma once

#include <string>

// Removes `path` and closes `fd` (a descriptor of it, or -1). An SMB server
// refuses to remove a file that is still open (EBUSY), and FUSE clients of
// SMB answer EIO or EBUSY for a while after a failed call: the file is then
// closed and its removal tried again for up to 2 s. False (errno says why)
// when the file is still there.
[[nodiscard]] bool host_unlink_shared(const std::string& path, int fd);
