// What a replacement must keep of the file it replaces: owner, group,
// permission bits, extended attributes and the POSIX ACL.
#pragma once

#include <sys/stat.h>

// Gives the new file `fd` what the file at `target` (a host path, not a
// link) has: fchown, then fchmod, then the extended attributes, the access
// ACL last (it sets the group bits from its mask). An ACL or attribute the
// new file inherited from its directory and the target lacks is taken away.
// security.* and trusted.* are copied where permitted; everything else must
// take. True when all that must be kept was given and reads back the same;
// false (errno set) when the target's metadata cannot be kept this way.
// ENOTSUP from listing the attributes means there are none to keep; EIO
// means the same only where the new file answers EIO too and the target's
// ACL cannot be read either (a file system that cannot list attributes at
// all, as some FUSE clients of SMB). Any other EIO sets `failed`: whether
// the attributes could be kept in any way cannot be told, so the save fails.
[[nodiscard]] bool file_metadata_copy(const char* target, const struct stat& target_stat, int fd, bool* failed);
